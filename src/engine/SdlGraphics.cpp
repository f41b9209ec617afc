/*
 * Draws pictures, filled rectangles and triangles through an SDL renderer, picking a route for
 * each picture. DrawImage sends turned pictures on the software renderer to DrawGeometry, flat
 * colours and vertical gradients to FillRows, and the rest to a baked copy, a direct blit of the
 * image's pixels or a cached texture, in that order. The direct routes write to the output surface
 * behind the renderer's back, so they flush its queue first and work out the clip from the state
 * that BeginFrame and ApplyClip record. BeginFrame has to run before a frame's drawing, since it
 * refreshes the size and viewport and drops the old clips.
 */
#include "engine/SdlGraphics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Clamped before scaling so that values outside 0 to 1 cannot wrap around in a byte; 0.5 gives
// 127.5, which rounds to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Rect ToSdl(Rect r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width)), y1 = static_cast<int>(std::ceil(r.y + r.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// An absent rectangle means no limit, so the other one is returned as it is. Rectangles that do
// not meet give a present one of zero size, which lets ApplyClip tell "show nothing" from "no
// clip".
std::optional<Rect> Intersect(std::optional<Rect> a, std::optional<Rect> b) {
    if (!a) return b;
    if (!b) return a;
    const float x0 = std::max(a->x, b->x), y0 = std::max(a->y, b->y);
    const float x1 = std::min(a->x + a->width, b->x + b->width), y1 = std::min(a->y + a->height, b->y + b->height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

SdlGraphics::SdlGraphics(SDL_Renderer* renderer, bool software, SDL_Surface* offscreen)
    : renderer_(renderer), software_(software), offscreen_(offscreen), textures_(renderer, software) {
    // Fills in the size and viewport at once, so drawing and Width() work before the first
    // explicit BeginFrame.
    BeginFrame();
}

void SdlGraphics::BeginFrame() {
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    // Kept because renderer commands are relative to the viewport, while direct writes need
    // positions on the output surface.
    SDL_RenderGetViewport(renderer_, &viewport_);
    textures_.BeginFrame(width_, height_);
    baseClip_.reset();
    clip_.reset();
    ApplyClip();
}

void SdlGraphics::SetBaseClip(std::optional<Rect> clip) {
    baseClip_ = clip;
    // A new base area drops the caller's clip, so SetClip has to come after SetBaseClip to have an
    // effect.
    clip_.reset();
    ApplyClip();
}

void SdlGraphics::SetClip(std::optional<Rect> clip) {
    clip_ = clip;
    ApplyClip();
}

void SdlGraphics::ApplyClip() {
    std::optional<Rect> c = Intersect(baseClip_, clip_);
    if (!c) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        sdlClip_.reset();
        return;
    }
    SDL_Rect r = ToSdl(*c);
    if (r.w == 0 || r.h == 0) r = {-1, -1, 0, 0};  // an empty clip must still clip everything
    SDL_RenderSetClipRect(renderer_, &r);
    // Remembered for OutputClip, which applies the same limit to pixels written without the
    // renderer.
    sdlClip_ = r;
}

void SdlGraphics::Clear(Color color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Alpha is written as 255 whatever the colour carries, so the cleared area ends up opaque.
    SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), 255);
    if (baseClip_) {
        SDL_Rect r = ToSdl(*baseClip_);
        SDL_RenderFillRect(renderer_, &r);
    } else {
        SDL_RenderFillRect(renderer_, nullptr);
    }
}

void SdlGraphics::FillRect(Rect dst, Color color) {
    // Negative sizes draw nothing here, whereas DrawImage takes them as mirroring.
    if (color.a <= 0 || dst.width <= 0 || dst.height <= 0) return;
    // A fully opaque fill replaces what is there, so the cost of blending is saved.
    SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_FRect r{dst.x, dst.y, dst.width, dst.height};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlGraphics::DrawImage(const std::shared_ptr<const Image>& image, Rect src, Rect dst, Color tint,
                            float angleDegrees, Vector2 pivot) {
    // Only sizes of exactly zero are turned away; negative ones go on and mirror the picture.
    if (!image || image->Empty() || tint.a <= 0 || dst.width == 0 || dst.height == 0) return;
    // A source without area stands for the whole image.
    if (src.width <= 0 || src.height <= 0)
        src = {0, 0, static_cast<float>(image->width), static_cast<float>(image->height)};
    // fmod keeps the sign, so -90 stays -90 and the next line makes it 270.
    float angle = std::fmod(angleDegrees, 360.0f);
    if (angle < 0) angle += 360.0f;
    // Angles within about a hundredth of a degree of upright count as unrotated, which keeps the
    // whole-pixel routes open to them.
    const bool rotated = angle > 0.01f && angle < 359.99f;

    if (rotated && software_) {
        // SDL's software rotation builds a rotated surface per call; mapping
        // the image onto two triangles is far cheaper.
        const float px = dst.x + pivot.x * dst.width, py = dst.y + pivot.y * dst.height;
        const float c = std::cos(angle * Deg2Rad), s = std::sin(angle * Deg2Rad);
        // Turns a corner about the pivot. With y pointing down a positive angle is clockwise: at
        // 90 degrees a point to the right of the pivot moves below it.
        auto corner = [&](float x, float y) {
            const float dx = x - px, dy = y - py;
            return Vector2{px + dx * c - dy * s, py + dx * s + dy * c};
        };
        const float u0 = src.x / image->width, v0 = src.y / image->height;
        const float u1 = (src.x + src.width) / image->width, v1 = (src.y + src.height) / image->height;
        // A negative width or height puts x1 left of x0 or y1 above y0, which mirrors the picture
        // without a flip flag.
        const float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.width, y1 = dst.y + dst.height;
        GraphicsVertex q[4] = {{corner(x0, y0), tint, {u0, v0}},
                               {corner(x1, y0), tint, {u1, v0}},
                               {corner(x1, y1), tint, {u1, v1}},
                               {corner(x0, y1), tint, {u0, v1}}};
        // This corner order and index pattern is the one BlitQuad recognises; changing either
        // would send turned pictures through a texture instead.
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        DrawGeometry(image, q, indices);
        return;
    }

    // Colour and alpha are kept apart: the colour is part of the request for a baked copy, while
    // alpha is applied at draw time, so a fade does not ask for a new copy at each step.
    const Color32 rgb = Color32::From({tint.r, tint.g, tint.b, 1});
    const Uint8 alpha = Byte(tint.a);
    const TextureCache::Texture* tex = nullptr;
    bool baked = false;
    int bakedX = 0, bakedY = 0;
    // Whole-pixel placement rounds the edges, not the origin and size, so
    // pieces that meet (nine slices) meet on screen too at any scale.
    const int px0 = static_cast<int>(std::lround(dst.x)), py0 = static_cast<int>(std::lround(dst.y));
    // For example, x 10.4 with width 10.4 covers 10 to 21, and a neighbour starting at 20.8 also
    // starts at 21. Rounding the width to 10 by itself would leave a gap at pixel 20.
    const int px1 = static_cast<int>(std::lround(dst.x + dst.width)), py1 = static_cast<int>(std::lround(dst.y + dst.height));
    // Mirrored pictures and those that round to no pixels at all skip the fills.
    if (!rotated && px1 > px0 && py1 > py0) {
        // Flat colours and vertical gradients (dimmers, fades, backdrops) are
        // filled directly: no screen-sized copy to bake and keep per size.
        const TextureCache::Fill fill = textures_.FillOf(image);
        if (fill != TextureCache::Fill::Picture) {
            FillRows(*image, src, px0, py0, px1, py1, tint, fill == TextureCache::Fill::Flat);
            return;
        }
    }
    if (!rotated && dst.width > 0 && dst.height > 0) {
        const int w = px1 - px0, h = py1 - py0;
        // Untinted and at its source size, a baked copy would only repeat the picture, so none is
        // asked for and a later route draws it.
        const bool plain = rgb == Color32{255, 255, 255, 255} && std::fabs(w - src.width) < 0.01f &&
                           std::fabs(h - src.height) < 0.01f;
        std::optional<TextureCache::Part> part;
        if (w > width_ || h > height_) {
            // Larger than the output (a glow or a backdrop stretched far past
            // the edges): only what lands on the output is worth a copy.
            const int x0 = std::max(px0, 0), y0 = std::max(py0, 0);
            const int x1 = std::min(px1, width_), y1 = std::min(py1, height_);
            if (x1 <= x0 || y1 <= y0) return;
            // Measured from the picture's own top left corner: on an output 1000 wide, a picture
            // spanning -200 to 1300 gives a part starting at 200 and 1000 wide.
            part = TextureCache::Part{x0 - px0, y0 - py0, x1 - x0, y1 - y0};
        }
        // A null result is no failure; tex stays null and the routes below take over.
        if (!plain && (tex = textures_.GetVariant(image, src, rgb, w, h, part))) {
            baked = true;
            if (part) bakedX = part->x, bakedY = part->y;
        }
    }
    SDL_Rect s{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
               static_cast<int>(std::lround(src.width)), static_cast<int>(std::lround(src.height))};
    // True means the picture is dealt with, even if nothing of it was visible; false leads on to
    // the texture.
    if (!tex && software_ && !rotated && dst.width > 0 && dst.height > 0 &&
        Blit(image, s, {px0, py0, px1 - px0, py1 - py0}, rgb, alpha))
        return;
    if (!tex) tex = textures_.Get(image);
    if (!tex) return;

    SDL_Texture* t = tex->texture;
    // Blending is skipped only if both the texture and this draw are opaque; either one being
    // translucent needs it.
    SDL_SetTextureBlendMode(t, tex->opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, alpha);
    if (baked) {
        // The tint is already in the baked pixels, so modulating again would apply it twice.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        // Whole pixels, so the software renderer takes its unscaled blit.
        SDL_Rect d{px0 + bakedX, py0 + bakedY, tex->width, tex->height};
        SDL_RenderCopy(renderer_, t, nullptr, &d);
        return;
    }
    // Modulation stays on a texture after the draw, and the cache may hand out the same texture
    // again, so it is set every time.
    SDL_SetTextureColorMod(t, rgb.r, rgb.g, rgb.b);
    if (!rotated && dst.width > 0 && dst.height > 0) {
        // The software renderer gets the rounded edges computed above, while other renderers keep
        // the fractional position.
        if (software_) {
            SDL_Rect d{px0, py0, px1 - px0, py1 - py0};
            SDL_RenderCopy(renderer_, t, &s, &d);
        } else {
            SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
            SDL_RenderCopyF(renderer_, t, &s, &d);
        }
        return;
    }
    // Negative sizes mirror the picture.
    int flip = SDL_FLIP_NONE;
    // SDL wants a positive size plus a flip flag: x 100 with width -40 becomes x 60, width 40,
    // flipped.
    if (dst.width < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
        dst.x += dst.width;
        dst.width = -dst.width;
    }
    if (dst.height < 0) {
        flip |= SDL_FLIP_VERTICAL;
        dst.y += dst.height;
        dst.height = -dst.height;
    }
    SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
    SDL_FPoint centre{pivot.x * dst.width, pivot.y * dst.height};
    SDL_RenderCopyExF(renderer_, t, &s, &d, angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

// Null when there is neither an offscreen surface nor a window surface; Blit and BlitQuad then
// decline and a texture is used.
SDL_Surface* SdlGraphics::Target() const {
    if (offscreen_) return offscreen_;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

// Moves the recorded clip from viewport to output coordinates and cuts it to the viewport: with
// the viewport at y 100, a clip at y 20 lands at y 120. Without a clip the whole viewport is
// allowed, and a clip that misses it gives an empty rectangle.
SDL_Rect SdlGraphics::OutputClip() const {
    if (!sdlClip_) return viewport_;
    const SDL_Rect c{sdlClip_->x + viewport_.x, sdlClip_->y + viewport_.y, sdlClip_->w, sdlClip_->h};
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&viewport_, &c, &out)) return {0, 0, 0, 0};
    return out;
}

// These settings stay on the surface between blits, so all three are set for each draw rather than
// only when they differ from the defaults.
void SdlGraphics::Modulate(SDL_Surface* picture, Color32 rgb, Uint8 alpha, bool opaque) {
    SDL_SetSurfaceColorMod(picture, rgb.r, rgb.g, rgb.b);
    SDL_SetSurfaceAlphaMod(picture, alpha);
    SDL_SetSurfaceBlendMode(picture, opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

bool SdlGraphics::Blit(const std::shared_ptr<const Image>& image, SDL_Rect s, SDL_Rect d, Color32 rgb, Uint8 alpha) {
    // With a render target set, drawing belongs in that texture and not on the output surface, so
    // the renderer has to do it.
    if (SDL_GetRenderTarget(renderer_)) return false;
    SDL_Surface* target = Target();
    const TextureCache::View* view = target ? textures_.ViewOf(image) : nullptr;
    if (!view) return false;
    // What the software renderer does with a copy, step for step, so the
    // pixels are the ones its own texture would give: the source is cut to
    // the picture (the destination is not adjusted), and a copy that misses
    // the viewport is dropped.
    const SDL_Rect whole{0, 0, image->width, image->height};
    if (!SDL_IntersectRect(&s, &whole, &s)) return true;
    // Starts at 0, 0 because d is still relative to the viewport here; the viewport's offset is
    // added only after this test.
    const SDL_FRect port{0, 0, static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)};
    const SDL_FRect to{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.w),
                       static_cast<float>(d.h)};
    if (!SDL_HasIntersectionF(&to, &port)) return true;
    // Everything queued before this picture lands first.
    SDL_RenderFlush(renderer_);
    // The renderer sets its own clip again before its next command.
    const SDL_Rect clip = OutputClip();
    SDL_SetClipRect(target, &clip);
    d.x += viewport_.x;
    d.y += viewport_.y;
    SDL_Surface* picture = view->surface;
    Modulate(picture, rgb, alpha, view->opaque);
    // With equal sizes no scaling is needed, and SDL cuts the blit to the target's clip by itself.
    if (s.w == d.w && s.h == d.h) {
        SDL_BlitSurface(picture, &s, target, &d);
    } else if (d.x < 0 || d.y < 0 || d.x + d.w > target->w || d.y + d.h > target->h) {
        // Scaled across the output's edge. SDL scales the whole picture into
        // a temporary first, so clipping cannot shift the scaling, and then
        // blends what lands; a glow stretched past a full screen made a
        // temporary of many megabytes each frame. The same nearest source
        // pixels are picked here a landing row at a time.
        SDL_Rect shown;
        if (!SDL_IntersectRect(&d, &target->clip_rect, &shown)) return true;
        // Kept between calls to reuse its memory. It must have its final size before the strip is
        // made, since the strip points straight into it.
        static thread_local std::vector<Uint32> row;
        row.resize(static_cast<size_t>(shown.w));
        SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormatFrom(row.data(), shown.w, 1, 32, shown.w * 4,
                                                                picture->format->format);
        if (!strip) return true;
        Modulate(strip, rgb, alpha, view->opaque);
        // Steps are 16.16 fixed point, in source pixels per output pixel: 100 pixels stretched to
        // 200 give 32768, or half a pixel. Sampling starts half a step in, so output pixel 3 reads
        // (16384 + 3 * 32768) >> 16 = 1.
        const Uint32 stepX = (static_cast<Uint32>(s.w) << 16) / static_cast<Uint32>(d.w);
        const Uint32 stepY = (static_cast<Uint32>(s.h) << 16) / static_cast<Uint32>(d.h);
        const auto* pixels = static_cast<const Uint8*>(picture->pixels);
        for (int y = shown.y; y < shown.y + shown.h; ++y) {
            const Uint32 sy = (stepY / 2 + static_cast<Uint32>(y - d.y) * stepY) >> 16;
            const auto* from = reinterpret_cast<const Uint32*>(pixels + static_cast<ptrdiff_t>(s.y + sy) * picture->pitch) + s.x;
            // Counts from the picture's left edge and not from the visible one, so cutting off the
            // left side does not shift which source pixels are picked.
            Uint32 posX = stepX / 2 + static_cast<Uint32>(shown.x - d.x) * stepX;
            for (Uint32& px : row) {
                px = from[posX >> 16];
                posX += stepX;
            }
            SDL_Rect at{shown.x, y, shown.w, 1};
            // The row holds unmodified source pixels; tint, alpha and blending set on the strip
            // are applied by this blit.
            SDL_BlitSurface(strip, nullptr, target, &at);
        }
        // Frees only the surface; the pixels belong to the row vector.
        SDL_FreeSurface(strip);
    } else {
        SDL_BlitScaled(picture, &s, target, &d);
    }
    return true;
}

// False means that the shape or the surfaces do not suit and nothing was drawn, so DrawGeometry
// goes on with a texture. True means finished, including when no pixel could be seen.
bool SdlGraphics::BlitQuad(const std::shared_ptr<const Image>& image, std::span<const GraphicsVertex> v,
                           std::span<const int> indices) {
    // Only a parallelogram of one colour whose picture runs straight along
    // its sides, as two triangles 0-1-2 and 0-2-3: a turned or sheared picture.
    static constexpr int quad[6] = {0, 1, 2, 0, 2, 3};
    if (v.size() != 4 || indices.size() != 6 || !std::equal(indices.begin(), indices.end(), quad)) return false;
    const auto near = [](Vector2 a, Vector2 b, float eps) { return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps; };
    // Colours are compared as bytes, so differences too small to show do not rule out the quad.
    for (int i = 1; i < 4; ++i)
        if (!(Color32::From(v[i].color) == Color32::From(v[0].color))) return false;
    // In a parallelogram both pairs of opposite corners have the same sum: (0,0), (10,0), (12,5),
    // (2,5) give (12,5) twice. The same test on the texture coordinates lets one linear formula
    // map the whole quad, so the two triangles need no separate handling.
    if (!near(v[0].position + v[2].position, v[1].position + v[3].position, 0.01f) ||
        !near(v[0].uv + v[2].uv, v[1].uv + v[3].uv, 1e-6f))
        return false;
    if (SDL_GetRenderTarget(renderer_)) return false;
    SDL_Surface* target = Target();
    const TextureCache::View* view = target ? textures_.ViewOf(image) : nullptr;
    if (!view) return false;
    const SDL_PixelFormat* in = view->surface->format;
    const SDL_PixelFormat* out = target->format;
    // Pixels are written as whole 32-bit words with the channels in the picture's order, so the
    // output has to place red, green and blue alike.
    if (out->BytesPerPixel != 4 || in->Rmask != out->Rmask || in->Gmask != out->Gmask || in->Bmask != out->Bmask)
        return false;

    // Output point p = p0 + a (p1 - p0) + b (p3 - p0), 0 <= a, b < 1.
    const Vector2 o{static_cast<float>(viewport_.x), static_cast<float>(viewport_.y)};
    // The sides are differences between corners, so the viewport offset cancels out and is added
    // to p0 alone.
    const Vector2 p0 = v[0].position + o, e1 = v[1].position - v[0].position, e2 = v[3].position - v[0].position;
    // The signed area of the parallelogram, which the inverse further down divides by. Mirrored
    // quads make it negative and still work.
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-6f) return true;  // edge on: nothing to see

    SDL_Rect area = OutputClip();
    if (area.w <= 0 || area.h <= 0) return true;
    // Rows are written straight to memory, so the area must also lie within the surface itself,
    // whatever the clip and viewport say.
    const SDL_Rect output{0, 0, target->w, target->h};
    if (!SDL_IntersectRect(&area, &output, &area)) return true;
    float minX = p0.x, maxX = p0.x, minY = p0.y, maxY = p0.y;
    for (int i = 1; i < 4; ++i) {
        const Vector2 q = v[i].position + o;
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x), minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    const int x0 = std::max(area.x, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(area.y, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(maxY)));
    if (x1 <= x0 || y1 <= y0) return true;
    // Commands still queued would otherwise run later and paint over this picture. It comes after
    // the early returns, so a quad that shows nothing forces no flush.
    SDL_RenderFlush(renderer_);

    // Texels of the picture's part, and how a step along each side moves in them.
    const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    const float u0 = v[0].uv.x * w, v0 = v[0].uv.y * h;
    const float du1 = (v[1].uv.x - v[0].uv.x) * w, dv1 = (v[1].uv.y - v[0].uv.y) * h;
    const float du2 = (v[3].uv.x - v[0].uv.x) * w, dv2 = (v[3].uv.y - v[0].uv.y) * h;
    // Corners 0 and 2 lie opposite each other, so for a rectangular part of the picture three
    // corners already give its full extent.
    const float uMin = std::min({v[0].uv.x, v[1].uv.x, v[2].uv.x}) * w, vMin = std::min({v[0].uv.y, v[1].uv.y, v[2].uv.y}) * h;
    const float uMax = std::max({v[0].uv.x, v[1].uv.x, v[2].uv.x}) * w, vMax = std::max({v[0].uv.y, v[1].uv.y, v[2].uv.y}) * h;
    const int tx0 = std::clamp(static_cast<int>(std::floor(uMin)), 0, image->width - 1);
    const int ty0 = std::clamp(static_cast<int>(std::floor(vMin)), 0, image->height - 1);
    // The last texel the part touches: an edge at 32.0 gives 31, one at 32.5 gives 32. Limiting
    // reads to this range keeps rounding from picking up texels of a neighbouring part of the
    // image.
    const int tx1 = std::clamp(static_cast<int>(std::ceil(uMax)) - 1, tx0, image->width - 1);
    const int ty1 = std::clamp(static_cast<int>(std::ceil(vMax)) - 1, ty0, image->height - 1);

    // Each output pixel's centre taken back onto the picture, nearest texel,
    // blended with the arithmetic of SDL's own textured triangles.
    const Color32 tint = Color32::From(v[0].color);
    const Uint32 mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
    // The bitwise AND is 255 only if all three channels are 255, so an untinted picture skips the
    // multiplications.
    const bool modulate = (mr & mg & mb) != 255, fade = ma != 255;
    const auto* pixels = static_cast<const Uint8*>(view->surface->pixels);
    const int pitch = view->surface->pitch;
    // The inverse of the matrix of the two sides: moving one pixel right adds ax to a and bx to b.
    // For sides (10, 0) and (0, 20) the determinant is 200, ax is 0.1 and by is 0.05, with the
    // other two zero.
    const float ax = e2.y / det, ay = -e2.x / det, bx = -e1.y / det, by = e1.x / det;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch);
        const float dy = static_cast<float>(y) + 0.5f - p0.y;
        const float dx = static_cast<float>(x0) + 0.5f - p0.x;
        // Computed afresh for each row, so the rounding errors of the repeated additions do not
        // carry over from one row to the next.
        float a = dx * ax + dy * ay, b = dx * bx + dy * by;
        for (int x = x0; x < x1; ++x, a += ax, b += bx) {
            // The sides through corner 0 count as inside and the opposite ones as outside, so
            // quads laid side by side in the same orientation do not both claim their common edge.
            if (a < 0 || b < 0 || a >= 1 || b >= 1) continue;
            const int tu = std::clamp(static_cast<int>(std::floor(u0 + a * du1 + b * du2)), tx0, tx1);
            const int tv = std::clamp(static_cast<int>(std::floor(v0 + a * dv1 + b * dv2)), ty0, ty1);
            const Uint32 texel = reinterpret_cast<const Uint32*>(pixels + static_cast<ptrdiff_t>(tv) * pitch)[tu];
            Uint32 r = (texel >> 16) & 255, g = (texel >> 8) & 255, bl = texel & 255, al = texel >> 24;
            if (modulate) r = r * mr / 255, g = g * mg / 255, bl = bl * mb / 255;
            if (fade) al = al * ma / 255;
            // A fully transparent texel leaves the output pixel as it was.
            if (al == 0) continue;
            Uint32& d = row[x];
            if (al < 255) {
                // Each channel is weighted by alpha and the rest comes from the output: red 200 at
                // alpha 128 over red 100 gives 100 + 49 = 149, with both divisions rounding down.
                r = r * al / 255, g = g * al / 255, bl = bl * al / 255;
                const Uint32 keep = 255 - al;
                r += keep * ((d >> 16) & 255) / 255;
                g += keep * ((d >> 8) & 255) / 255;
                bl += keep * (d & 255) / 255;
                al += keep * (d >> 24) / 255;
            }
            d = al << 24 | r << 16 | g << 8 | bl;
        }
    }
    return true;
}

// Reads only column 0 of the image, so it relies on the caller to pass pictures whose rows are
// each of one colour.
void SdlGraphics::FillRows(const Image& image, Rect src, int x0, int y0, int x1, int y1, Color tint, bool flat) {
    auto colourAt = [&](float row) {
        const int top = std::clamp(static_cast<int>(std::floor(row)), 0, image.height - 1);
        // The last row is paired with itself, so sampling past the bottom repeats its colour.
        const int bottom = std::min(top + 1, image.height - 1);
        // Rows above the first give a negative distance, which the clamp turns into the plain
        // colour of row 0.
        const float t = std::clamp(row - static_cast<float>(top), 0.0f, 1.0f);
        const Color a = image.At(0, top).ToColor(), b = image.At(0, bottom).ToColor();
        return Color::Lerp(a, b, t) * tint;
    };
    // One colour everywhere, so neither src nor the position matters and a single fill is enough.
    if (flat) {
        FillRect({static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)},
                 colourAt(0));
        return;
    }
    // One fill per output row, sampled like a bilinear stretch of the column.
    const float rowsPerPixel = src.height / static_cast<float>(y1 - y0);
    // Rows outside the output are skipped, but the sampling below still counts from y0, so a
    // gradient that begins off screen keeps its place.
    const int from = std::max(y0, 0), to = std::min(y1, height_);
    for (int y = from; y < to; ++y) {
        // Maps pixel centres to row centres: two rows stretched over four pixels sample at -0.25,
        // 0.25, 0.75 and 1.25, so the ends are solid and the middle blends.
        const float row = src.y + (static_cast<float>(y - y0) + 0.5f) * rowsPerPixel - 0.5f;
        FillRect({static_cast<float>(x0), static_cast<float>(y), static_cast<float>(x1 - x0), 1}, colourAt(row));
    }
}

void SdlGraphics::DrawGeometry(const std::shared_ptr<const Image>& image, std::span<const GraphicsVertex> vertices,
                               std::span<const int> indices) {
    if (vertices.empty()) return;
    // Stays null without a picture, and SDL then fills the triangles with the vertex colours
    // alone.
    SDL_Texture* t = nullptr;
    if (image && !image->Empty()) {
        if (software_ && BlitQuad(image, vertices, indices)) return;
        const TextureCache::Texture* tex = textures_.Get(image);
        if (!tex) return;
        t = tex->texture;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // The tint travels in the vertex colours, so modulation left by an earlier DrawImage on
        // the same texture has to be cleared.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    // Keeps its memory between calls, so repeated draws do not allocate each time.
    static thread_local std::vector<SDL_Vertex> converted;
    converted.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const GraphicsVertex& v = vertices[i];
        converted[i] = {{v.position.x, v.position.y},
                        {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                        {v.uv.x, v.uv.y}};
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Without indices, SDL takes the vertices three at a time in the order given.
    SDL_RenderGeometry(renderer_, t, converted.data(), static_cast<int>(converted.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

}  // namespace Engine
