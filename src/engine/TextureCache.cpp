/*
 * Keeps what the renderer needs to draw shared images: an uploaded base texture, a surface view
 * over the image's own pixels, and variants baked at their drawn size and tint. One record per
 * image address holds them, with an owner reference that shows whether the image still lives.
 * BeginFrame advances the frame count, lookups stamp what they use with it, and MakeRoom and Sweep
 * evict by those stamps. The byte totals grow after an upload and shrink by the same amount on
 * release, so textures must be released through the Free methods.
 */
#include "engine/TextureCache.h"

#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr int MaxBakedTextureSide = 4096;
constexpr long MaxBakedPixels = 4L * 1024 * 1024;

bool Opaque(const Image& image) {
    return std::all_of(image.pixels.begin(), image.pixels.end(), [](const Color32& c) { return c.a == 255; });
}

// There is no bounds check: the caller has to pass a rectangle that lies inside the image.
Image Crop(const Image& image, int x, int y, int w, int h) {
    Image out(w, h);
    for (int row = 0; row < h; ++row)
        std::copy_n(&image.At(x, y + row), w, &out.At(0, row));
    return out;
}
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, bool bakeVariants)
    : renderer_(renderer), bakeVariants_(bakeVariants) {}

// Textures belong to the SDL renderer, so it has to outlive this cache.
TextureCache::~TextureCache() {
    for (auto& [key, r] : records_) Free(r);
}

// A failure gives an empty Texture of zero size, so callers test its pointer and their byte counts
// add nothing.
TextureCache::Texture TextureCache::Upload(const Image& image) {
    Texture t;
    if (image.Empty()) return t;
    // The software renderer's streaming textures lock straight onto their own
    // pixels, so the picture is converted in place, without a second copy of
    // it on the way; other renderers keep a copy of a streaming texture for
    // good, so they get a static one and a passing converted copy.
    const bool inPlace = bakeVariants_;  // variants are baked for the software renderer only
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         inPlace ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, image.width,
                                         image.height);
    if (!tex) {
        Log::Errorf("Renderer: cannot create a {}x{} texture: {}", image.width, image.height, SDL_GetError());
        return t;
    }
    // Upload in the output's own format so blits need no conversion.
    void* pixels = nullptr;
    // The lock reports the real row length in bytes, which may be more than width * 4.
    int pitch = 0;
    if (inPlace && SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
        SDL_ConvertPixels(image.width, image.height, Image::SdlFormat(), image.pixels.data(), image.width * 4,
                          SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
        SDL_UnlockTexture(tex);
    } else {
        // Static textures come here, and so does a streaming one whose lock failed.
        std::vector<Uint32> converted(static_cast<size_t>(image.width) * image.height);
        SDL_ConvertPixels(image.width, image.height, Image::SdlFormat(), image.pixels.data(), image.width * 4,
                          SDL_PIXELFORMAT_ARGB8888, converted.data(), image.width * 4);
        SDL_UpdateTexture(tex, nullptr, converted.data(), image.width * 4);
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    t.texture = tex;
    t.width = image.width;
    t.height = image.height;
    t.opaque = Opaque(image);
    return t;
}

void TextureCache::FreeBase(Record& r) {
    if (!r.base.texture) return;
    SDL_DestroyTexture(r.base.texture);
    baseBytes_ -= static_cast<size_t>(r.base.width) * r.base.height * 4;
    r.base = {};
}

void TextureCache::FreeView(Record& r) {
    if (r.view.surface) SDL_FreeSurface(r.view.surface);  // the pixels stay with the image
    r.view = {};
}

void TextureCache::Free(Record& r) {
    FreeBase(r);
    FreeView(r);
    for (auto& v : r.variants) FreeVariant(v);
    r.variants.clear();
}

// Frees the pixels but leaves the entry with its key and last use, so the same request on a later
// frame can be baked again at once.
void TextureCache::FreeVariant(Variant& v) {
    if (!v.texture.texture) return;
    SDL_DestroyTexture(v.texture.texture);
    variantBytes_ -= static_cast<size_t>(v.texture.width) * v.texture.height * 4;
    v.texture = {};
}

void TextureCache::BeginFrame(int outputWidth, int outputHeight) {
    // Must come before the frame's lookups: a stamp below this count is what marks a use as
    // earlier.
    ++frame_;
    if (outputWidth != outputWidth_ || outputHeight != outputHeight_) {
        // Every variant was sized for the old output; the new one bakes its own.
        for (auto& [key, r] : records_) {
            for (auto& v : r.variants) FreeVariant(v);
            r.variants.clear();
        }
        outputWidth_ = outputWidth;
        outputHeight_ = outputHeight;
    }
}

size_t TextureCache::VariantBudget() const {
    // Three screens' worth: room for the backdrops and panels drawn at screen
    // size plus the many small pieces, without a variant per size ever seen.
    const size_t screen = static_cast<size_t>(std::max(outputWidth_, 1)) * std::max(outputHeight_, 1) * 4;
    // At 1920x1080 a screen is 8,294,400 bytes and the budget 24,883,200. At 640x360 three screens
    // are only 2,764,800, so the 4 MiB floor applies.
    return std::max<size_t>(3 * screen, 4u << 20);
}

// Frees the least recently used variants over all images until the new one fits. Those used in
// this frame are spared, as they may still be drawn from. A false result can come after some have
// already been freed.
bool TextureCache::MakeRoom(size_t bytes) {
    const size_t budget = VariantBudget();
    if (bytes > budget) return false;
    while (variantBytes_ + bytes > budget) {
        Variant* oldest = nullptr;
        for (auto& [key, r] : records_)
            for (auto& v : r.variants)
                if (v.texture.texture && v.lastUsed < frame_ && (!oldest || v.lastUsed < oldest->lastUsed)) oldest = &v;
        if (!oldest) return false;  // everything baked is on screen this frame
        // The entry is not erased, which keeps valid the reference that GetVariant holds into a
        // variant list during this call.
        FreeVariant(*oldest);
    }
    return true;
}

// Sorts a picture by its rows: one colour throughout is Flat, one colour within each row is Rows,
// anything else is Picture. Two red pixels above two blue ones give Rows; red beside blue gives
// Picture. The scan is done once and its answer kept in the record.
TextureCache::Fill TextureCache::FillOf(const std::shared_ptr<const Image>& image) {
    if (!image || image->Empty()) return Fill::Picture;
    Record* r = Find(image);
    if (r->fill) return *r->fill;
    const Image& img = *image;
    bool rows = true, flat = true;
    for (int y = 0; y < img.height && rows; ++y) {
        const Color32 first = img.At(0, y);
        for (int x = 1; x < img.width; ++x)
            if (!(img.At(x, y) == first)) {
                rows = false;
                break;
            }
        if (flat && !(first == img.At(0, 0))) flat = false;
    }
    r->fill = !rows ? Fill::Picture : flat ? Fill::Flat : Fill::Rows;
    return *r->fill;
}

// Never returns null: an unknown image gets a fresh record with nothing uploaded yet.
TextureCache::Record* TextureCache::Find(const std::shared_ptr<const Image>& image) {
    auto it = records_.find(image.get());
    if (it != records_.end()) {
        // Same address, different object: the old image died and a new one
        // was allocated in its place.
        if (!it->second.owner.expired()) return &it->second;
        Free(it->second);
        records_.erase(it);
    }
    Record& r = records_[image.get()];
    r.owner = image;
    return &r;
}

const TextureCache::Texture* TextureCache::Get(const std::shared_ptr<const Image>& image) {
    if (!image || image->Empty()) return nullptr;
    Record* r = Find(image);
    r->baseUsed = frame_;
    // A failed upload leaves this empty, so the next call tries again.
    if (!r->base.texture) {
        r->base = Upload(*image);
        baseBytes_ += static_cast<size_t>(r->base.width) * r->base.height * 4;
    }
    return r->base.texture ? &r->base : nullptr;
}

// Gives a surface that borrows the image's pixels without copying them, so it is usable only while
// the image lives and its pixel buffer stays in place.
const TextureCache::View* TextureCache::ViewOf(const std::shared_ptr<const Image>& image) {
    if (!image || image->Empty()) return nullptr;
    Record* r = Find(image);
    r->baseUsed = frame_;
    SDL_Surface* s = r->view.surface;
    // A picture repainted at another size has moved its pixels.
    if (s && (s->pixels != image->pixels.data() || s->w != image->width || s->h != image->height)) FreeView(*r);
    if (!r->view.surface) {
        // SDL only reads through the pointer: the surface is a blit source, never a target.
        r->view.surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(image->pixels.data()), image->width,
                                                             image->height, 32, image->width * 4, Image::SdlFormat());
        if (!r->view.surface) {
            Log::Errorf("Renderer: cannot draw a {}x{} picture: {}", image->width, image->height, SDL_GetError());
            return nullptr;
        }
        r->view.opaque = Opaque(*image);
    }
    return &r->view;
}

// Gives a texture that already has the wanted size and tint, or null when the caller must draw
// another way. A request first seen in frame 5 is only noted, and a repeat in frame 5 still gets
// null; in frame 6 it is baked and returned.
const TextureCache::Texture* TextureCache::GetVariant(const std::shared_ptr<const Image>& image, Rect source,
                                                      Color32 tint, int width, int height, std::optional<Part> part) {
    if (!bakeVariants_ || !image || image->Empty() || width < 1 || height < 1) return nullptr;
    const Part all{0, 0, width, height};
    const Part p = part.value_or(all);
    // The part must lie within the full drawn size. The limits apply to the part alone, so a large
    // picture can be baked in pieces: 4096x1024 is just allowed, 2049x2048 is too many pixels.
    if (p.width < 1 || p.height < 1 || p.x < 0 || p.y < 0 || p.x + p.width > width || p.y + p.height > height ||
        p.width > MaxBakedTextureSide || p.height > MaxBakedTextureSide || static_cast<long>(p.width) * p.height > MaxBakedPixels)
        return nullptr;
    // Alpha is left out of the key and the baked pixels, so draws that differ only in fade share
    // one variant.
    tint.a = 255;
    Record* r = Find(image);
    for (Variant& v : r->variants) {
        if (!(v.source == source && v.tint == tint && v.width == width && v.height == height && v.part == p)) continue;
        // Read before the stamp is renewed, or the request would always look new.
        const bool seenEarlier = v.lastUsed < frame_;
        v.lastUsed = frame_;
        // This points into the image's variant list, which a later request may grow and move, so
        // it should be used before the next call for the same image.
        if (v.texture.texture) return &v.texture;
        // Only what is drawn the same way on a second frame is worth baking;
        // a size that changes every frame (a scale tween) is left to SDL.
        if (!seenEarlier) return nullptr;
        if (!MakeRoom(static_cast<size_t>(p.width) * p.height * 4)) return nullptr;
        // Rounds the source to whole pixels and keeps at least one inside the image: in a 64 pixel
        // wide image, x 60.4 and width 10 become 60 and 4.
        const int sx = std::clamp(static_cast<int>(std::lround(source.x)), 0, image->width - 1);
        const int sy = std::clamp(static_cast<int>(std::lround(source.y)), 0, image->height - 1);
        const int sw = std::clamp(static_cast<int>(std::lround(source.width)), 1, image->width - sx);
        const int sh = std::clamp(static_cast<int>(std::lround(source.height)), 1, image->height - sy);
        const bool whole = sx == 0 && sy == 0 && sw == image->width && sh == image->height;
        Image cropped = whole ? Image() : Crop(*image, sx, sy, sw, sh);
        const Image& src = whole ? *image : cropped;
        Image baked;
        // At the same size no scaling is needed, so part coordinates are also source pixels and
        // only the tint is applied.
        if (sw == width && sh == height) {
            baked = p == all ? src : Crop(src, p.x, p.y, p.width, p.height);
            for (Color32& px : baked.pixels) {
                // Adding 127 rounds to nearest: 3 * 128 / 255 is about 1.5 and gives 2, where
                // plain division would give 1.
                px.r = static_cast<uint8_t>((px.r * tint.r + 127) / 255);
                px.g = static_cast<uint8_t>((px.g * tint.g + 127) / 255);
                px.b = static_cast<uint8_t>((px.b * tint.b + 127) / 255);
            }
        } else {
            baked = Image(p.width, p.height);
            // The full picture is drawn shifted back by the part's corner: for a part at x 100,
            // column 100 lands on column 0 and what lies outside is cut off.
            Painter(baked).DrawImage(src,
                                     {static_cast<float>(-p.x), static_cast<float>(-p.y), static_cast<float>(width),
                                      static_cast<float>(height)},
                                     tint.ToColor());
        }
        v.texture = Upload(baked);
        variantBytes_ += static_cast<size_t>(v.texture.width) * v.texture.height * 4;
        return v.texture.texture ? &v.texture : nullptr;
    }
    if (static_cast<int>(r->variants.size()) >= MaxVariantsPerImage) {
        auto oldest = std::min_element(r->variants.begin(), r->variants.end(),
                                       [](const Variant& a, const Variant& b) { return a.lastUsed < b.lastUsed; });
        // In frame 10 an entry last used in frame 9 blocks the new request, while one from frame 8
        // gives way.
        if (oldest->lastUsed >= frame_ - 1) return nullptr;  // all in use: this image animates
        FreeVariant(*oldest);
        r->variants.erase(oldest);
    }
    Variant v;
    v.source = source;
    v.tint = tint;
    v.width = width;
    v.height = height;
    v.part = p;
    v.lastUsed = frame_;
    r->variants.push_back(v);
    return nullptr;
}

void TextureCache::ReleaseDead() {
    for (auto it = records_.begin(); it != records_.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        // The view's surface points at pixels that died with the image, so it is released along
        // with the textures.
        Free(it->second);
        it = records_.erase(it);
    }
}

void TextureCache::Sweep(bool allVariants) {
    ReleaseDead();
    for (auto& [key, r] : records_) {
        // The base and the view share one stamp, so using either keeps both.
        if (frame_ - r.baseUsed > TextureLifetimeFrames) {
            FreeBase(r);
            FreeView(r);
        }
        std::erase_if(r.variants, [&](Variant& v) {
            // An age equal to the limit is still kept. With allVariants set, even variants used in
            // this frame go.
            if (!allVariants && frame_ - v.lastUsed <= VariantLifetimeFrames) return false;
            FreeVariant(v);
            return true;
        });
    }
}

// Counts live textures and surfaces; a variant only noted, or freed by MakeRoom, does not count.
size_t TextureCache::Count() const {
    size_t n = 0;
    for (auto& [key, r] : records_) {
        if (r.base.texture) ++n;
        if (r.view.surface) ++n;
        for (auto& v : r.variants)
            if (v.texture.texture) ++n;
    }
    return n;
}

}  // namespace Engine
