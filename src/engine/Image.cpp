#include "engine/Image.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace Engine {

// ---------------------------------------------------------------------------
// Image

Image::Image(int w, int h, Color32 fill)
    : width(std::max(0, w)), height(std::max(0, h)), pixels(static_cast<size_t>(width) * height, fill) {}

namespace {

// An SDL stream that appends what is written to a string, so a PNG is made
// in memory and then written by the files facility like every other output.
SDL_RWops* StringWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        // Only "where am I" is answered: the encoder never goes back.
        const auto size = static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
        return (whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0 ? size : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

}  // namespace

uint32_t Image::SdlFormat() {
    static_assert(sizeof(Color32) == 4 && offsetof(Color32, b) == 0 && offsetof(Color32, a) == 3);
    return SDL_PIXELFORMAT_BGRA32;
}

std::optional<std::string> Image::EncodePng() const {
    if (Empty()) {
        Log::Error("Image: cannot encode an empty image");
        return std::nullopt;
    }
    // SDL only reads through the pointer here, the surface does not own the pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Color32*>(pixels.data()), width, height, 32, width * 4, SdlFormat());
    if (!surface) {
        Log::Errorf("Image: cannot wrap pixels: {}", SDL_GetError());
        return std::nullopt;
    }
    std::string png;
    SDL_RWops* rw = StringWriter(png);
    const int rc = rw ? IMG_SavePNG_RW(surface, rw, 1) : -1;
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log::Errorf("Image: cannot encode a PNG: {}", IMG_GetError());
        return std::nullopt;
    }
    return png;
}

bool Image::SavePng(const std::string& path, std::string* error) const {
    const auto png = EncodePng();
    if (!png) {
        if (error) *error = "Cannot write " + path + ": the image could not be encoded";
        return false;
    }
    return Files::WriteOutput(path, *png, error);
}

std::optional<Image> Image::LoadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::Errorf("Image: cannot read {}: {}", path, IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SdlFormat(), 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Errorf("Image: cannot convert {}: {}", path, SDL_GetError());
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.At(0, y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(image.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// ---------------------------------------------------------------------------
// Paint

namespace {

std::shared_ptr<const std::vector<Color>> BakeStops(std::vector<GradientStop> stops, int size) {
    auto lut = std::make_shared<std::vector<Color>>(size);
    if (stops.empty()) stops.push_back({0, Color::White()});
    std::stable_sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) { return a.t < b.t; });
    size_t k = 0;
    for (int i = 0; i < size; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(size - 1);
        while (k + 1 < stops.size() && stops[k + 1].t < t) ++k;
        if (t <= stops.front().t) {
            (*lut)[i] = stops.front().color;
        } else if (k + 1 >= stops.size()) {
            (*lut)[i] = stops.back().color;
        } else {
            const GradientStop& a = stops[k];
            const GradientStop& b = stops[k + 1];
            const float span = b.t - a.t;
            (*lut)[i] = Color::Lerp(a.color, b.color, span > 1e-6f ? (t - a.t) / span : 1.0f);
        }
    }
    return lut;
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Shapes with non-finite coordinates (a NaN from some caller's maths) are
// dropped rather than turned into wild pixel ranges.
template <class... F>
bool Finite(F... v) {
    return (std::isfinite(v) && ...);
}

}  // namespace

Paint::Paint(Color solid) { sampler_.solid_ = solid; }

Paint Paint::Linear(Vector2 from, Vector2 to, std::vector<GradientStop> stops) {
    Paint p;
    p.sampler_.kind_ = Kind::Linear;
    p.sampler_.origin_ = from;
    const Vector2 d = to - from;
    const float len2 = std::max(d.SqrMagnitude(), 1e-6f);
    p.sampler_.axis_ = d / len2;
    p.lut_ = BakeStops(std::move(stops), Sampler::TableSize);
    p.sampler_.table_ = p.lut_->data();
    return p;
}

Paint Paint::Radial(Vector2 centre, float radius, std::vector<GradientStop> stops) {
    Paint p;
    p.sampler_.kind_ = Kind::Radial;
    p.sampler_.origin_ = centre;
    p.sampler_.axis_ = {1.0f / std::max(radius, 1e-3f), 0};
    p.lut_ = BakeStops(std::move(stops), Sampler::TableSize);
    p.sampler_.table_ = p.lut_->data();
    return p;
}

bool Paint::IsConstantAlongRows() const {
    return sampler_.kind_ == Kind::Solid || (sampler_.kind_ == Kind::Linear && sampler_.axis_.x == 0.0f);
}

Paint Paint::WithOpacity(float opacity) const {
    Paint p = *this;
    p.sampler_.opacity_ *= opacity;
    return p;
}

// ---------------------------------------------------------------------------
// Painter

namespace {

inline uint8_t ToByte(float v) {
    // Clamped as an integer so it compiles without branches. Out-of-range and
    // NaN inputs convert to INT_MIN and end up 0.
    v = std::max(0.0f, std::min(v, 1.0f));
    return static_cast<uint8_t>(static_cast<int>(v * 255.0f + 0.5f));
}
constexpr float Inv255 = 1.0f / 255.0f;
// For values already known to lie in [0, 1] (a hair above 1 still gives 255).
inline uint8_t UnitToByte(float v) { return static_cast<uint8_t>(static_cast<int>(v * 255.0f + 0.5f)); }

inline float CircleSdf(float px, float py, Vector2 c, float r) {
    const float dx = px - c.x, dy = py - c.y;
    return std::sqrt(dx * dx + dy * dy) - r;
}

// Four lanes of floats; the compiler keeps the arithmetic lane by lane, so
// each lane gives exactly what the one-pixel code gives.
using Float4 = float __attribute__((vector_size(16)));

inline Float4 Sqrt4(Float4 v) {
#if defined(__SSE__)
    return __builtin_ia32_sqrtps(v);
#else
    return Float4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// x to a small whole power by squaring: much cheaper than std::pow per pixel.
// For a float or for each lane of a Float4.
template <class T>
inline T PowInt(T x, int n) {
    T result = T{} + 1.0f;
    while (n > 0) {
        if (n & 1) result *= x;
        x *= x;
        n >>= 1;
    }
    return result;
}

// What is known about one row of a shape before any distance is computed:
// pixel centres outside [outerFrom, outerTo] or inside [emptyFrom, emptyTo] (a
// stroke's hole) are uncovered, and those inside [fullFrom, fullTo] but not
// inside [ringFrom, ringTo] (a stroke's hole with its inner edge) are fully
// covered. Only the rest needs the distance field. An interval whose start
// lies past its end is empty.
struct RowPlan {
    float outerFrom = -1.0e9f, outerTo = 1.0e9f;
    float emptyFrom = 1.0f, emptyTo = 0.0f;
    float fullFrom = 1.0f, fullTo = 0.0f;
    float ringFrom = 1.0f, ringTo = 0.0f;
};

// The columns, within [lo, hi], whose pixel centres lie in [f, t]. Clamped
// as floats, so a far-off bound never overflows an int.
struct Columns {
    int from, to;
    [[gnu::always_inline]] Columns(float f, float t, int lo, int hi)
        : from(static_cast<int>(std::clamp(std::ceil(f - 0.5f), static_cast<float>(lo), static_cast<float>(hi + 1)))),
          to(static_cast<int>(std::clamp(std::floor(t - 0.5f), static_cast<float>(lo - 1), static_cast<float>(hi)))) {}
    bool Holds(int x) const { return x >= from && x <= to; }
};

struct NoSkip {
    RowPlan operator()(float) const { return {}; }
};

// Half the width of a circle of radius r at a row dy from its centre; negative
// when the row misses it.
inline float CircleHalf(float dy, float r) {
    return r > std::fabs(dy) ? std::sqrt(r * r - dy * dy) : -1.0f;
}

// Half the width at row dy of a rounded rectangle (half extents hx, hy, corner
// radius) grown by `offset` (shrunk when negative). Shrinking past the radius
// leaves sharp corners, which is where that level of the distance field lies.
inline float RoundedHalf(float dy, float hx, float hy, float radius, float offset) {
    const float h = hy + offset, w = hx + offset, r = std::max(0.0f, radius + offset);
    dy = std::fabs(dy);
    if (dy > h || w <= 0) return -1.0f;
    const float q = dy - (h - r);
    if (q <= 0) return w;
    return w - r + std::sqrt(std::max(0.0f, r * r - q * q));
}

// Circle distance with the square root skipped well inside and well outside,
// where only the sign matters for coverage.
struct FastCircle {
    Vector2 c;
    float r, in2, out2;
    FastCircle(Vector2 centre, float radius, float ramp)
        : c(centre), r(radius), in2(std::max(0.0f, radius - ramp) * std::max(0.0f, radius - ramp)),
          out2((radius + ramp) * (radius + ramp)) {}
    float operator()(float px, float py) const {
        const float dx = px - c.x, dy = py - c.y;
        const float d2 = dx * dx + dy * dy;
        if (d2 <= in2) return -1.0e6f;
        if (d2 >= out2) return 1.0e6f;
        return std::sqrt(d2) - r;
    }
};

// Close approximation of the distance to an ellipse; exact on the axes, good
// enough for a one-pixel anti-aliasing ramp everywhere else.
inline float EllipseSdf(float px, float py, Vector2 c, Vector2 r) {
    const float x = px - c.x, y = py - c.y;
    const float k0 = std::sqrt((x * x) / (r.x * r.x) + (y * y) / (r.y * r.y));
    const float k1 = std::sqrt((x * x) / (r.x * r.x * r.x * r.x) + (y * y) / (r.y * r.y * r.y * r.y));
    if (k1 < 1e-6f) return -std::min(r.x, r.y);
    return k0 * (k0 - 1.0f) / k1;
}

inline float RoundedRectSdf(float px, float py, Rect rect, float radius) {
    const float hx = rect.width * 0.5f, hy = rect.height * 0.5f;
    const float qx = std::fabs(px - (rect.x + hx)) - (hx - radius);
    const float qy = std::fabs(py - (rect.y + hy)) - (hy - radius);
    // Only the corner regions need the square root.
    if (qx <= 0.0f || qy <= 0.0f) return std::max(qx, qy) - radius;
    return std::sqrt(qx * qx + qy * qy) - radius;
}

// Squared, so that a stroke can keep the nearest of several segments without
// a square root per segment and pixel: the root of the least square is the
// least root.
inline float SegmentDistanceSquared(float px, float py, Vector2 a, Vector2 b) {
    const float bax = b.x - a.x, bay = b.y - a.y;
    const float pax = px - a.x, pay = py - a.y;
    const float len2 = bax * bax + bay * bay;
    const float h = len2 > 1e-12f ? Clamp01((pax * bax + pay * bay) / len2) : 0.0f;
    const float dx = pax - bax * h, dy = pay - bay * h;
    return dx * dx + dy * dy;
}


// SegmentDistanceSquared for the four pixels from x on one row, folded into
// their nearest distance so far: the one-pixel loop is not vectorised in the
// whole-program build, and this is the stroke's innermost loop.
inline void NearestSquared4(float* nearest, int x, float py, Vector2 a, Vector2 b) {
    const float bax = b.x - a.x, bay = b.y - a.y;
    const float pay = py - a.y;
    const float len2 = bax * bax + bay * bay;
    const Float4 px = {x + 0.5f, (x + 1) + 0.5f, (x + 2) + 0.5f, (x + 3) + 0.5f};
    const Float4 pax = px - a.x;
    const Float4 zero = {0, 0, 0, 0}, one = {1, 1, 1, 1};
    Float4 h = zero;
    if (len2 > 1e-12f) {
        const Float4 t = (pax * bax + pay * bay) / len2;
        h = t < zero ? zero : (t > one ? one : t);
    }
    const Float4 dx = pax - bax * h, dy = pay - bay * h;
    const Float4 d2 = dx * dx + dy * dy;
    Float4 d;
    std::memcpy(&d, nearest, sizeof d);
    d = d2 < d ? d2 : d;
    std::memcpy(nearest, &d, sizeof d);
}

}  // namespace

namespace {

// The hottest step of every painted picture; a whole-program link at -O2 would
// otherwise keep it out of line.
[[gnu::always_inline]] inline void Blend(BlendMode mode, Color32& dst, Color src, float coverage) {
    const float sa = std::min(src.a * coverage, 1.0f);
    if (!(sa > 0.0f)) return;
    // Clamp the source once; every result below is then a convex mix of values
    // in [0, 1] and converts without further clamping.
    const float r = std::max(0.0f, std::min(src.r, 1.0f));
    const float g = std::max(0.0f, std::min(src.g, 1.0f));
    const float b = std::max(0.0f, std::min(src.b, 1.0f));
    // Read the pixel once and write it once: byte stores would otherwise force
    // the compiler to reload the pixel after each channel.
    const Color32 d = dst;
    switch (mode) {
        case BlendMode::Over: {
            // Nothing underneath, or nothing of it left: the source as it is.
            if (d.a == 0 || sa >= 1.0f) {
                dst = {UnitToByte(r), UnitToByte(g), UnitToByte(b), UnitToByte(sa)};
                return;
            }
            // Onto an opaque pixel, the common case: a plain mix, alpha stays full.
            if (d.a == 255) {
                const float k = (1.0f - sa) * Inv255;
                dst = {UnitToByte(r * sa + d.r * k), UnitToByte(g * sa + d.g * k), UnitToByte(b * sa + d.b * k), 255};
                return;
            }
            const float keep = d.a * Inv255 * (1.0f - sa);
            const float oa = sa + keep;
            const float inv = 1.0f / oa;
            const float k = keep * Inv255;
            dst = {UnitToByte((r * sa + d.r * k) * inv), UnitToByte((g * sa + d.g * k) * inv),
                   UnitToByte((b * sa + d.b * k) * inv), UnitToByte(oa)};
            return;
        }
        case BlendMode::Atop: {
            if (d.a == 0) return;
            const float k = (1.0f - sa) * Inv255;
            dst = {UnitToByte(r * sa + d.r * k), UnitToByte(g * sa + d.g * k), UnitToByte(b * sa + d.b * k), d.a};
            return;
        }
        case BlendMode::Erase: dst.a = UnitToByte(d.a * Inv255 * (1.0f - sa)); return;
    }
}

// What the pixels of one row are painted with, by value: a loop holds its own
// copy in registers, where the painter's and the paint's fields, which the
// pixel stores might alias, would be read again for every pixel.
struct RowFill {
    BlendMode mode;
    Paint::Sampler sample;
    float py;
    bool rowConstant;
    Color colour;      // the row's colour, when it is constant
    bool opaque;       // ...and fully opaque, painted over
    Color32 colour32;  // ...as a pixel
    const Color32* opaqueEntries = nullptr;  // for a gradient painted Over, see OpaqueEntries

    RowFill(BlendMode m, const Paint& paint, float y)
        : mode(m), sample(paint.Sampling()), py(y), rowConstant(paint.IsConstantAlongRows()),
          colour(rowConstant ? sample(0, py) : Color{}), opaque(rowConstant && colour.a >= 1.0f && mode == BlendMode::Over),
          colour32(opaque ? Color32{UnitToByte(Clamp01(colour.r)), UnitToByte(Clamp01(colour.g)), UnitToByte(Clamp01(colour.b)), 255}
                          : Color32{}) {}
    [[gnu::always_inline]] Color At(float px) const { return rowConstant ? colour : sample(px, py); }
    // Paints one pixel with the given coverage, in (0, 1].
    [[gnu::always_inline]] void Put(Color32& dst, float px, float cov) const {
        if (opaque && cov >= 1.0f) dst = colour32;
        else Blend(mode, dst, At(px), cov);
    }
};

// Pixels [x, end] of a row at the shape's edge, covered as its distance field says.
template <class Sdf>
void EdgeRun(Color32* row, int x, int end, const RowFill f, const Sdf sdf, float invFeather) {
    const bool atop = f.mode == BlendMode::Atop;
    for (; x <= end; ++x) {
        if (atop && row[x].a == 0) continue;
        const float px = x + 0.5f;
        const float cov = Clamp01(0.5f - sdf(px, f.py) * invFeather);
        if (cov > 0.0f) f.Put(row[x], px, cov);
    }
}

// Pixels [x, end] of a row that the shape covers fully.
void CoveredRun(Color32* row, int x, int end, const RowFill f) {
    if (f.opaque) {
        // As whole words: the compiler copies a four-byte struct one at a time.
        uint32_t word;
        std::memcpy(&word, &f.colour32, sizeof word);
        for (; x <= end; ++x) std::memcpy(static_cast<void*>(row + x), &word, sizeof word);
        return;
    }
    if (f.opaqueEntries) {
        for (; x <= end; ++x) {
            const int i = f.sample.Index(x + 0.5f, f.py);
            const Color32 painted = f.opaqueEntries[i];
            if (painted.a == 255) row[x] = painted;
            else Blend(f.mode, row[x], f.sample.Entry(i), 1.0f);
        }
        return;
    }
    const bool atop = f.mode == BlendMode::Atop;
    for (; x <= end; ++x)
        if (!atop || row[x].a != 0) Blend(f.mode, row[x], f.At(x + 0.5f), 1.0f);
}

// A gradient's opaque baked colours as Over paints them at full coverage, the
// same whatever lies underneath; a translucent colour's slot is left clear.
// Worth its cost for a large shape, whose middle then needs no blending.
struct OpaqueEntries {
    std::array<Color32, Paint::Sampler::TableSize> pixel;
    explicit OpaqueEntries(const Paint::Sampler& s) {
        for (int i = 0; i < Paint::Sampler::TableSize; ++i) {
            const Color c = s.Entry(i);
            Color32 p{0, 0, 0, 0};
            if (c.a >= 1.0f) Blend(BlendMode::Over, p, c, 1.0f);
            pixel[i] = p;
        }
    }
};

// Mask values [i0, i1) of a row, value i landing on column x0 + i.
void MaskRun(Color32* row, const float* cov, int i0, int i1, int x0, const RowFill f) {
    const bool atop = f.mode == BlendMode::Atop;
    for (int i = i0; i < i1; ++i) {
        const float c = std::min(cov[i], 1.0f);
        const int x = x0 + i;
        if (c <= 0.0f || (atop && row[x].a == 0)) continue;
        f.Put(row[x], x + 0.5f, c);
    }
}

}  // namespace

// Kept inline for the same reason as Blend.
[[gnu::always_inline]] inline void Painter::BlendPixel(Color32& dst, Color src, float coverage) const {
    Blend(blend_, dst, src, coverage);
}

template <class Sdf, class Skip>
void Painter::FillBySdf(float x0, float y0, float x1, float y1, const Paint& paint, Sdf sdf, Skip skip) {
    if (!Finite(x0, y0, x1, y1)) return;
    // A feathered edge reaches further out than the usual one-pixel ramp.
    const float grow = feather_ * 0.5f;
    x0 -= grow;
    y0 -= grow;
    x1 += grow;
    y1 += grow;
    const float invFeather = 1.0f / feather_;
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(target_.width, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(target_.height, static_cast<int>(std::ceil(y1)));
    constexpr int LargeShape = 64 * 64;
    std::optional<OpaqueEntries> entries;
    if (!paint.IsConstantAlongRows() && blend_ == BlendMode::Over && (ix1 - ix0) * (iy1 - iy0) >= LargeShape)
        entries.emplace(paint.Sampling());
    for (int y = iy0; y < iy1; ++y) {
        const float py = y + 0.5f;
        Color32* row = &target_.At(0, y);
        RowFill fill(blend_, paint, py);
        if (entries) fill.opaqueEntries = entries->pixel.data();
        const RowPlan plan = skip(py);
        const Columns outer(plan.outerFrom, plan.outerTo, ix0, ix1 - 1);
        const Columns empty(plan.emptyFrom, plan.emptyTo, ix0, ix1 - 1);
        const Columns full(plan.fullFrom, plan.fullTo, ix0, ix1 - 1);
        const Columns ring(plan.ringFrom, plan.ringTo, ix0, ix1 - 1);
        // Walk the row in runs of one kind, each ending where the next interval
        // starts or ends. Only edge runs need the distance field: a large shape
        // is mostly its full span, a stroke mostly its full band and its hole.
        for (int x = outer.from; x <= outer.to;) {
            int end = outer.to;
            for (int bound : {empty.from, empty.to + 1, full.from, full.to + 1, ring.from, ring.to + 1})
                if (bound > x) end = std::min(end, bound - 1);
            if (empty.Holds(x)) {
            } else if (full.Holds(x) && !ring.Holds(x)) {
                CoveredRun(row, x, end, fill);
            } else {
                EdgeRun(row, x, end, fill, sdf, invFeather);
            }
            x = end + 1;
        }
    }
}

void Painter::FillMask(int x0, int y0, int w, int h, const std::vector<float>& coverage, const Paint& paint) {
    if (w <= 0 || h <= 0 || coverage.size() < static_cast<size_t>(w) * h) return;
    const int i0 = std::max(0, -x0), i1 = std::min(w, target_.width - x0);
    for (int j = std::max(0, -y0); j < std::min(h, target_.height - y0); ++j) {
        const int y = y0 + j;
        Color32* row = &target_.At(0, y);
        const float* cov = &coverage[static_cast<size_t>(j) * w];
        MaskRun(row, cov, i0, i1, x0, RowFill(blend_, paint, y + 0.5f));
    }
}

void Painter::Clear(Color color) {
    std::fill(target_.pixels.begin(), target_.pixels.end(), Color32::From(color));
}

void Painter::FillCircle(Vector2 c, float r, const Paint& paint) {
    if (r <= 0) return;
    const float g = feather_ * 0.5f + 0.01f;
    FillBySdf(c.x - r - 1, c.y - r - 1, c.x + r + 1, c.y + r + 1, paint, FastCircle(c, r, g), [c, r, g](float py) {
        RowPlan plan;
        const float outer = CircleHalf(py - c.y, r + g), inner = CircleHalf(py - c.y, r - g);
        plan.outerFrom = c.x - outer;
        plan.outerTo = c.x + outer;
        if (inner > 0) plan.fullFrom = c.x - inner, plan.fullTo = c.x + inner;
        return plan;
    });
}

void Painter::StrokeCircle(Vector2 c, float r, float width, const Paint& paint) {
    if (width <= 0) return;
    const float hw = width * 0.5f;
    const float ext = r + hw + 1;
    const float g = feather_ * 0.5f + 0.01f;
    FillBySdf(c.x - ext, c.y - ext, c.x + ext, c.y + ext, paint,
              [c, r, hw](float x, float y) { return std::fabs(CircleSdf(x, y, c, r)) - hw; },
              [c, r, hw, g](float py) {
                  RowPlan plan;
                  const float outer = CircleHalf(py - c.y, r + hw + g), inner = CircleHalf(py - c.y, r - hw - g);
                  plan.outerFrom = c.x - outer;
                  plan.outerTo = c.x + outer;
                  if (inner > 0) plan.emptyFrom = c.x - inner, plan.emptyTo = c.x + inner;
                  const float full = CircleHalf(py - c.y, r + hw - g), ring = CircleHalf(py - c.y, r - hw + g);
                  if (full > 0) plan.fullFrom = c.x - full, plan.fullTo = c.x + full;
                  if (ring > 0) plan.ringFrom = c.x - ring, plan.ringTo = c.x + ring;
                  return plan;
              });
}

void Painter::FillEllipse(Vector2 c, Vector2 radii, const Paint& paint) {
    if (radii.x <= 0 || radii.y <= 0) return;
    // The approximate distance is at least (1 - k) times the smaller radius
    // inside and (k - 1) times it outside, k being the ellipse's own scale
    // through the pixel (1 on the outline). So pixels beyond k = 1 ± g / that
    // radius are surely outside the ramp, as far as the distance itself says.
    const float g = feather_ * 0.5f + 0.01f;
    const float m = std::min(radii.x, radii.y);
    const float outerK = 1 + g / m, innerK = 1 - g / m;
    FillBySdf(c.x - radii.x - 1, c.y - radii.y - 1, c.x + radii.x + 1, c.y + radii.y + 1, paint,
              [c, radii](float x, float y) { return EllipseSdf(x, y, c, radii); },
              [=](float py) {
                  RowPlan plan;
                  const float v = (py - c.y) / radii.y;
                  const float outer = CircleHalf(v, outerK) * radii.x, inner = CircleHalf(v, innerK) * radii.x;
                  plan.outerFrom = c.x - outer;
                  plan.outerTo = c.x + outer;
                  if (inner > 0) plan.fullFrom = c.x - inner, plan.fullTo = c.x + inner;
                  return plan;
              });
}

void Painter::StrokeEllipse(Vector2 c, Vector2 radii, float width, const Paint& paint) {
    if (radii.x <= 0 || radii.y <= 0 || width <= 0) return;
    const float hw = width * 0.5f;
    FillBySdf(c.x - radii.x - hw - 1, c.y - radii.y - hw - 1, c.x + radii.x + hw + 1, c.y + radii.y + hw + 1, paint,
              [c, radii, hw](float x, float y) { return std::fabs(EllipseSdf(x, y, c, radii)) - hw; }, NoSkip{});
}

void Painter::FillRoundedRect(Rect rect, float radius, const Paint& paint) {
    if (rect.width <= 0 || rect.height <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    const float g = feather_ * 0.5f + 0.01f;
    const float cx = rect.x + rect.width * 0.5f, cy = rect.y + rect.height * 0.5f;
    const float hx = rect.width * 0.5f, hy = rect.height * 0.5f;
    FillBySdf(rect.x - 1, rect.y - 1, rect.x + rect.width + 1, rect.y + rect.height + 1, paint,
              [rect, radius](float x, float y) { return RoundedRectSdf(x, y, rect, radius); },
              [=](float py) {
                  RowPlan plan;
                  const float outer = RoundedHalf(py - cy, hx, hy, radius, g);
                  const float inner = RoundedHalf(py - cy, hx, hy, radius, -g);
                  plan.outerFrom = cx - outer;
                  plan.outerTo = cx + outer;
                  if (inner > 0) plan.fullFrom = cx - inner, plan.fullTo = cx + inner;
                  return plan;
              });
}

void Painter::StrokeRoundedRect(Rect rect, float radius, float width, const Paint& paint) {
    if (rect.width <= 0 || rect.height <= 0 || width <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    const float hw = width * 0.5f;
    const float g = feather_ * 0.5f + 0.01f;
    const float cx = rect.x + rect.width * 0.5f, cy = rect.y + rect.height * 0.5f;
    const float hx = rect.width * 0.5f, hy = rect.height * 0.5f;
    FillBySdf(rect.x - hw - 1, rect.y - hw - 1, rect.x + rect.width + hw + 1, rect.y + rect.height + hw + 1, paint,
              [rect, radius, hw](float x, float y) { return std::fabs(RoundedRectSdf(x, y, rect, radius)) - hw; },
              [=](float py) {
                  RowPlan plan;
                  const float outer = RoundedHalf(py - cy, hx, hy, radius, hw + g);
                  const float inner = RoundedHalf(py - cy, hx, hy, radius, -hw - g);
                  plan.outerFrom = cx - outer;
                  plan.outerTo = cx + outer;
                  if (inner > 0) plan.emptyFrom = cx - inner, plan.emptyTo = cx + inner;
                  const float full = RoundedHalf(py - cy, hx, hy, radius, hw - g);
                  const float ring = RoundedHalf(py - cy, hx, hy, radius, -hw + g);
                  if (full > 0) plan.fullFrom = cx - full, plan.fullTo = cx + full;
                  if (ring > 0) plan.ringFrom = cx - ring, plan.ringTo = cx + ring;
                  return plan;
              });
}

namespace {

// A stretch [from, to) of one row.
struct Span {
    int from, to;
};

// Sorts a row's stretches and joins those that overlap or meet, in place.
std::vector<Span>& MergeSpans(std::vector<Span>& spans) {
    if (spans.size() < 2) return spans;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    size_t kept = 0;
    for (const Span& s : spans) {
        if (kept > 0 && s.from <= spans[kept - 1].to) spans[kept - 1].to = std::max(spans[kept - 1].to, s.to);
        else spans[kept++] = s;
    }
    spans.resize(kept);
    return spans;
}

}  // namespace

void Painter::FillPolygon(std::span<const Vector2> points, const Paint& paint, FillRule rule) {
    FillPath({std::vector<Vector2>(points.begin(), points.end())}, paint, rule);
}

void Painter::FillPath(const std::vector<std::vector<Vector2>>& contours, const Paint& paint, FillRule rule) {
    struct Edge {
        float x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const auto& contour : contours) {
        const size_t n = contour.size();
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) {
            const Vector2 a = contour[i];
            const Vector2 b = contour[(i + 1) % n];
            if (!Finite(a.x, a.y, b.x, b.y)) continue;
            minX = std::min(minX, a.x);
            maxX = std::max(maxX, a.x);
            minY = std::min(minY, a.y);
            maxY = std::max(maxY, a.y);
            if (a.y == b.y) continue;
            if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, 1});
            else edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.empty()) return;

    const int bx0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int by0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int bx1 = std::min(target_.width, static_cast<int>(std::ceil(maxX)) + 1);
    const int by1 = std::min(target_.height, static_cast<int>(std::ceil(maxY)) + 1);
    const int w = bx1 - bx0, h = by1 - by0;
    if (w <= 0 || h <= 0) return;

    // Several sub-scanlines per row give vertical anti-aliasing; spans are
    // added with exact fractional ends, which handles the horizontal direction.
    // Rows are done one at a time, and only the stretches the spans touched
    // are handed on: the rest of the row has no coverage at all.
    constexpr int SubRows = 5;
    constexpr float Weight = 1.0f / SubRows;
    std::vector<float> row(static_cast<size_t>(w), 0.0f);
    std::vector<float> run;
    std::vector<Span> touched;
    struct Crossing {
        float x;
        int dir;
    };
    std::vector<Crossing> crossings;
    auto addSpan = [&](float xa, float xb) {
        xa = std::clamp(xa - bx0, 0.0f, static_cast<float>(w));
        xb = std::clamp(xb - bx0, 0.0f, static_cast<float>(w));
        if (xb <= xa) return;
        const int ia = static_cast<int>(xa);
        const int ib = static_cast<int>(xb);
        touched.push_back({ia, std::min(ib + 1, w)});
        if (ia == ib) {
            row[ia] += (xb - xa) * Weight;
            return;
        }
        row[ia] += (ia + 1 - xa) * Weight;
        for (int i = ia + 1; i < ib; ++i) row[i] += Weight;
        if (ib < w) row[ib] += (xb - ib) * Weight;
    };
    std::vector<const Edge*> rowEdges;
    for (int j = 0; j < h; ++j) {
        touched.clear();
        // The edges that reach this row at all, in their order, so that each
        // sub-scanline looks only at those.
        rowEdges.clear();
        const float rowTop = by0 + j + 0.5f * Weight, rowBottom = by0 + j + (SubRows - 0.5f) * Weight;
        for (const Edge& e : edges)
            if (e.y0 <= rowBottom && e.y1 > rowTop) rowEdges.push_back(&e);
        for (int s = 0; s < SubRows; ++s) {
            const float sy = by0 + j + (s + 0.5f) * Weight;
            crossings.clear();
            for (const Edge* edge : rowEdges) {
                const Edge& e = *edge;
                if (sy < e.y0 || sy >= e.y1) continue;
                const float t = (sy - e.y0) / (e.y1 - e.y0);
                crossings.push_back({e.x0 + (e.x1 - e.x0) * t, e.dir});
            }
            if (crossings.size() < 2) continue;
            std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            int winding = 0;
            for (size_t k = 0; k + 1 < crossings.size(); ++k) {
                winding += rule == FillRule::NonZero ? crossings[k].dir : 1;
                const bool inside = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
                if (inside) addSpan(crossings[k].x, crossings[k + 1].x);
            }
        }
        for (const Span& span : MergeSpans(touched)) {
            run.assign(row.begin() + span.from, row.begin() + span.to);
            FillMask(bx0 + span.from, by0 + j, span.to - span.from, 1, run, paint);
            std::fill(row.begin() + span.from, row.begin() + span.to, 0.0f);
        }
    }
}

void Painter::DrawLine(Vector2 a, Vector2 b, float width, const Paint& paint) {
    const Vector2 pts[2] = {a, b};
    DrawPolyline(pts, width, paint, false);
}

void Painter::DrawPolyline(std::span<const Vector2> input, float width, const Paint& paint, bool closed) {
    std::vector<Vector2> points;
    points.reserve(input.size());
    for (const Vector2& p : input)
        if (Finite(p.x, p.y)) points.push_back(p);
    if (points.empty() || !(width > 0) || !Finite(width)) return;
    const float hw = width * 0.5f;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const Vector2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int bx0 = std::max(0, static_cast<int>(std::floor(minX - hw - 1)));
    const int by0 = std::max(0, static_cast<int>(std::floor(minY - hw - 1)));
    const int bx1 = std::min(target_.width, static_cast<int>(std::ceil(maxX + hw + 1)));
    const int by1 = std::min(target_.height, static_cast<int>(std::ceil(maxY + hw + 1)));
    const int w = bx1 - bx0, h = by1 - by0;
    if (w <= 0 || h <= 0) return;

    // Nearest (squared) distance to any segment, each segment visiting only its own box:
    // the union is then blended once, so overlapping joins do not double up.
    // A slanted segment's box is mostly far from it. Per row, only pixels
    // within the stroke's reach of its line (plus slack) can end up covered;
    // past that its distance stays above the coverage ramp, so leaving them at
    // the others' distance changes nothing. Far-off coordinates, where float
    // error grows, keep the whole box. Rows are done one at a time, and only
    // the stretches some segment visited are handed on.
    struct Segment {
        Vector2 a, b;
        int x0, y0, x1, y1;  // its box, clipped to the stroke's
        bool slanted;
        float reach;  // across a row, from its line
    };
    std::vector<Segment> segs;
    const size_t n = points.size();
    const size_t count = n == 1 ? 1 : (closed ? n : n - 1);
    for (size_t s = 0; s < count; ++s) {
        Segment seg;
        seg.a = points[s];
        seg.b = points[(s + 1) % n];
        const Vector2 a = seg.a, b = seg.b;
        seg.x0 = std::max(bx0, static_cast<int>(std::floor(std::min(a.x, b.x) - hw - 1)));
        seg.y0 = std::max(by0, static_cast<int>(std::floor(std::min(a.y, b.y) - hw - 1)));
        seg.x1 = std::min(bx1, static_cast<int>(std::ceil(std::max(a.x, b.x) + hw + 1)));
        seg.y1 = std::min(by1, static_cast<int>(std::ceil(std::max(a.y, b.y) + hw + 1)));
        const float bax = b.x - a.x, bay = b.y - a.y;
        seg.slanted = std::fabs(bay) > 1e-3f &&
                      std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)}) < 65536.0f;
        seg.reach = seg.slanted ? (hw + 1.0f) * std::sqrt(bax * bax + bay * bay) / std::fabs(bay) : 0.0f;
        segs.push_back(seg);
    }
    constexpr float Untouched = std::numeric_limits<float>::max();
    // The root is needed only on the anti-aliasing ramp: a good way past its
    // outer end the coverage is surely 0, and as far inside it surely 1.
    const float none2 = (hw + 1.5f) * (hw + 1.5f);
    const float full2 = hw > 0.6f ? (hw - 0.6f) * (hw - 0.6f) : -1.0f;
    std::vector<float> row(static_cast<size_t>(w), Untouched);
    std::vector<float> run;
    std::vector<Span> touched;
    for (int y = by0; y < by1; ++y) {
        touched.clear();
        for (const Segment& seg : segs) {
            if (y < seg.y0 || y >= seg.y1) continue;
            const Vector2 a = seg.a, b = seg.b;
            int from = seg.x0, to = seg.x1;
            if (seg.slanted) {
                const float across = a.x + (b.x - a.x) * (y + 0.5f - a.y) / (b.y - a.y);
                const float lo = static_cast<float>(seg.x0), hi = static_cast<float>(seg.x1);
                from = static_cast<int>(std::floor(std::clamp(across - seg.reach - 0.5f, lo, hi)));
                to = static_cast<int>(std::ceil(std::clamp(across + seg.reach + 0.5f, lo, hi)));
            }
            if (from >= to) continue;
            touched.push_back({from - bx0, to - bx0});
            int x = from;
            for (; x + 4 <= to; x += 4) NearestSquared4(&row[x - bx0], x, y + 0.5f, a, b);
            for (; x < to; ++x) {
                float& d = row[x - bx0];
                d = std::min(d, SegmentDistanceSquared(x + 0.5f, y + 0.5f, a, b));
            }
        }
        for (const Span& span : MergeSpans(touched)) {
            run.resize(static_cast<size_t>(span.to - span.from));
            for (int i = span.from; i < span.to; ++i) {
                const float d2 = row[i];
                run[i - span.from] = d2 >= none2 ? 0.0f : d2 <= full2 ? 1.0f : Clamp01(hw - std::sqrt(d2) + 0.5f);
            }
            FillMask(bx0 + span.from, y, span.to - span.from, 1, run, paint);
            std::fill(row.begin() + span.from, row.begin() + span.to, Untouched);
        }
    }
}

void Painter::FillShadedDisc(Vector2 c, float r, Color base, const DiscShading& shading) {
    if (!(r > 0) || !Finite(c.x, c.y, r)) return;
    const float lz = 0.9f;
    const float llen = std::sqrt(shading.lightDirection.x * shading.lightDirection.x +
                                 shading.lightDirection.y * shading.lightDirection.y + lz * lz);
    const float lx = shading.lightDirection.x / llen, ly = shading.lightDirection.y / llen, lzn = lz / llen;
    // Half vector between the light and a viewer looking straight down.
    float hx = lx, hy = ly, hz = lzn + 1.0f;
    const float hlen = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hlen;
    hy /= hlen;
    hz /= hlen;
    const float bulge = Clamp01(shading.bulge);
    const int shine = static_cast<int>(shading.shininess);
    const bool integerShine = shading.shininess == static_cast<float>(shine) && shine >= 0 && shine <= 256;
    const int ix0 = std::max(0, static_cast<int>(std::floor(c.x - r - 1)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(c.y - r - 1)));
    const int ix1 = std::min(target_.width, static_cast<int>(std::ceil(c.x + r + 1)));
    const int iy1 = std::min(target_.height, static_cast<int>(std::ceil(c.y + r + 1)));
    const FastCircle edge(c, r, 0.51f);
    const float invR = 1.0f / r;
    const float hollow2 = shading.hollow > 0 ? shading.hollow * shading.hollow : -1.0f;
    // Each row visits only the pixels the edge can reach, and jumps over those
    // deep in the hollow. Both bounds leave a pixel of slack, so the tests per
    // pixel below still decide everything near them.
    const float reach = r + 0.51f + 1.0f;
    const float hole = shading.hollow > 0 ? shading.hollow * r - 1.0f : -1.0f;
    for (int y = iy0; y < iy1; ++y) {
        const float outer = CircleHalf(y + 0.5f - c.y, reach);
        if (outer < 0) continue;
        const int from = std::max(ix0, static_cast<int>(std::floor(c.x - outer - 0.5f)));
        const int to = std::min(ix1 - 1, static_cast<int>(std::ceil(c.x + outer - 0.5f)));
        const float inner = CircleHalf(y + 0.5f - c.y, hole);
        const int in0 = inner > 0 ? static_cast<int>(std::ceil(c.x - inner - 0.5f)) : 1;
        const int in1 = inner > 0 ? static_cast<int>(std::floor(c.x + inner - 0.5f)) : 0;
        Color32* row = &target_.At(0, y);
        const float py = y + 0.5f;
        const float uy = (py - c.y) * invR, ny = uy * bulge;
        // The lighting is worked out for four neighbouring pixels at once, each
        // lane by the one-pixel formulas; which of them are painted, and how
        // much, is then decided pixel by pixel.
        for (int x = from; x <= to;) {
            if (x >= in0 && x <= in1) {
                x = in1 + 1;
                continue;
            }
            const Float4 zero = {0, 0, 0, 0}, one = {1, 1, 1, 1};
            const Float4 px = {x + 0.5f, (x + 1) + 0.5f, (x + 2) + 0.5f, (x + 3) + 0.5f};
            const Float4 ux = (px - c.x) * invR;
            const Float4 sum2 = ux * ux + uy * uy;
            const Float4 d2 = one < sum2 ? one : sum2;
            const Float4 nx = ux * bulge;
            const Float4 nz = (1.0f - bulge) + bulge * Sqrt4(one - d2);
            const Float4 inv = one / Sqrt4(nx * nx + ny * ny + nz * nz);
            const Float4 dl = (nx * lx + ny * ly + nz * lzn) * inv;
            const Float4 dh = (nx * hx + ny * hy + nz * hz) * inv;
            const Float4 ndl = zero < dl ? dl : zero;
            const Float4 ndh = zero < dh ? dh : zero;
            const Float4 light = shading.ambient + shading.diffuse * ndl;
            Float4 power;
            if (integerShine) power = PowInt(ndh, shine);
            else
                for (int i = 0; i < 4; ++i) power[i] = std::pow(ndh[i], shading.shininess);
            const Float4 glint = shading.specular * power;
            int next = x + 4;
            for (int i = 0; i < 4 && x + i <= to; ++i) {
                if (x + i >= in0 && x + i <= in1) {
                    next = in1 + 1;
                    break;
                }
                const float cov = Clamp01(0.5f - edge(px[i], py));
                if (cov <= 0 || d2[i] < hollow2) continue;
                const Color col{base.r * light[i] + glint[i], base.g * light[i] + glint[i], base.b * light[i] + glint[i],
                                base.a};
                BlendPixel(row[x + i], col, cov);
            }
            x = next;
        }
    }
}

namespace {

// The columns of a source row that hold any alpha, kept as one range.
struct SourceSpan {
    int from = std::numeric_limits<int>::max(), to = -1;
    bool Empty() const { return to < from; }
    void Add(int x) {
        from = std::min(from, x);
        to = std::max(to, x);
    }
    void Add(const SourceSpan& other) {
        from = std::min(from, other.from);
        to = std::max(to, other.to);
    }
};

}  // namespace

void Painter::DrawImage(const Image& source, Rect dst, Color tint) {
    if (source.Empty() || !(dst.width > 0) || !(dst.height > 0) || !Finite(dst.x, dst.y, dst.width, dst.height)) return;
    const int ix0 = std::max(0, static_cast<int>(std::floor(dst.x)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(dst.y)));
    const int ix1 = std::min(target_.width, static_cast<int>(std::ceil(dst.x + dst.width)));
    const int iy1 = std::min(target_.height, static_cast<int>(std::ceil(dst.y + dst.height)));
    // Same size at a whole-pixel offset, the common compositing case: no filtering.
    if (dst.width == source.width && dst.height == source.height && dst.x == std::floor(dst.x) &&
        dst.y == std::floor(dst.y)) {
        const int ox = static_cast<int>(dst.x), oy = static_cast<int>(dst.y);
        // Decided once: the pixel stores below might alias the painter's fields.
        const bool copyOpaque = tint == Color::White() && blend_ == BlendMode::Over;
        for (int y = iy0; y < iy1; ++y) {
            const Color32* srow = &source.At(0, y - oy);
            Color32* drow = &target_.At(0, y);
            for (int x = ix0; x < ix1; ++x) {
                const Color32 s = srow[x - ox];
                if (s.a == 0) continue;
                if (copyOpaque && s.a == 255) {
                    drow[x] = s;
                    continue;
                }
                const Color col{s.r * Inv255 * tint.r, s.g * Inv255 * tint.g, s.b * Inv255 * tint.b, s.a * Inv255 * tint.a};
                BlendPixel(drow[x], col, 1.0f);
            }
        }
        return;
    }
    const float sx = source.width / dst.width, sy = source.height / dst.height;
    // Shrinking averages a grid of bilinear taps over each pixel's footprint.
    // Bilinear alone is fine down to about two thirds of the size.
    const int tapsX = std::max(1, static_cast<int>(std::lround(sx)));
    const int tapsY = std::max(1, static_cast<int>(std::lround(sy)));
    const float invTaps = 1.0f / (tapsX * tapsY);

    // Source rows premultiplied once each, so the taps below are plain loads.
    // Only the rows under the output row being drawn are kept: a whole large
    // picture in floats would be four times its own size, all at once. The
    // rows one output row reads span fewer than `slots` consecutive rows, so
    // none of them pushes out another still in use. Each kept row remembers
    // which of its pixels have any alpha, so that fully transparent stretches
    // of the source (a round picture's corners) are not filtered at all.
    const int slots = static_cast<int>(std::ceil(sy)) + 4;
    std::vector<float> pm(static_cast<size_t>(slots) * source.width * 4);
    std::vector<int> rowInSlot(static_cast<size_t>(slots), -1);
    std::vector<SourceSpan> spanInSlot(static_cast<size_t>(slots));
    auto premultipliedRow = [&](int y, SourceSpan& used) -> const float* {
        const int slot = y % slots;
        float* row = &pm[static_cast<size_t>(slot) * source.width * 4];
        SourceSpan& span = spanInSlot[static_cast<size_t>(slot)];
        if (rowInSlot[static_cast<size_t>(slot)] != y) {
            rowInSlot[static_cast<size_t>(slot)] = y;
            span = {};
            const Color32* src = &source.At(0, y);
            for (int x = 0; x < source.width; ++x) {
                const Color32 p = src[x];
                const float a = p.a * Inv255;
                row[x * 4 + 0] = p.r * Inv255 * a;
                row[x * 4 + 1] = p.g * Inv255 * a;
                row[x * 4 + 2] = p.b * Inv255 * a;
                row[x * 4 + 3] = a;
                if (p.a != 0) span.Add(x);
            }
        }
        used.Add(span);
        return row;
    };

    // A tap's two neighbours and its weight depend on one axis only, so they
    // are found once per output column (and once per output row below), not
    // once per pixel. Neighbours past the edge repeat the edge pixel.
    struct Tap {
        int near, far;  // the two neighbouring pixels
        float weight;   // of the far one
    };
    auto tapAt = [](float t, int size) {
        t -= 0.5f;
        const int i = static_cast<int>(std::floor(t));
        return Tap{std::clamp(i, 0, size - 1), std::clamp(i + 1, 0, size - 1), t - i};
    };
    const int columns = ix1 - ix0;
    std::vector<Tap> columnTaps(static_cast<size_t>(std::max(0, columns)) * tapsX);
    std::vector<float> columnCover(static_cast<size_t>(std::max(0, columns)));
    for (int x = ix0; x < ix1; ++x) {
        columnCover[static_cast<size_t>(x - ix0)] = std::min<float>(x + 1, dst.x + dst.width) - std::max<float>(x, dst.x);
        for (int tx = 0; tx < tapsX; ++tx)
            columnTaps[static_cast<size_t>(x - ix0) * tapsX + tx] =
                tapAt((x + (tx + 0.5f) / tapsX - dst.x) * sx, source.width);
    }
    struct RowTap {
        const float* top;
        const float* bottom;
        float weight;  // of the bottom row
    };
    std::vector<RowTap> rowTaps(static_cast<size_t>(tapsY));
    // A premultiplied pixel's four channels are the four lanes.
    auto pixel = [](const float* premultiplied, int at) {
        Float4 v;
        std::memcpy(&v, premultiplied + static_cast<size_t>(at) * 4, sizeof v);
        return v;
    };

    for (int y = iy0; y < iy1; ++y) {
        const float covY = std::min<float>(y + 1, dst.y + dst.height) - std::max<float>(y, dst.y);
        if (covY <= 0) continue;
        SourceSpan used;
        for (int ty = 0; ty < tapsY; ++ty) {
            const Tap t = tapAt((y + (ty + 0.5f) / tapsY - dst.y) * sy, source.height);
            rowTaps[static_cast<size_t>(ty)] = {premultipliedRow(t.near, used), premultipliedRow(t.far, used),
                                                t.weight};
        }
        if (used.Empty()) continue;
        for (int x = ix0; x < ix1; ++x) {
            const float covX = columnCover[static_cast<size_t>(x - ix0)];
            if (covX <= 0) continue;
            const Tap* taps = &columnTaps[static_cast<size_t>(x - ix0) * tapsX];
            // Taps that read only transparent source pixels add exact zeros.
            if (taps[tapsX - 1].far < used.from || taps[0].near > used.to) continue;
            Float4 acc = {0, 0, 0, 0};
            for (const RowTap& r : rowTaps) {
                for (int tx = 0; tx < tapsX; ++tx) {
                    const Tap& t = taps[tx];
                    const Float4 c00 = pixel(r.top, t.near), c10 = pixel(r.top, t.far);
                    const Float4 c01 = pixel(r.bottom, t.near), c11 = pixel(r.bottom, t.far);
                    const Float4 top = c00 + (c10 - c00) * t.weight;
                    const Float4 bottom = c01 + (c11 - c01) * t.weight;
                    acc += top + (bottom - top) * r.weight;
                }
            }
            const float a = acc[3] * invTaps;
            if (a <= 1e-5f) continue;
            const Color col{acc[0] * invTaps / a * tint.r, acc[1] * invTaps / a * tint.g, acc[2] * invTaps / a * tint.b,
                            a * tint.a};
            BlendPixel(target_.At(x, y), col, Clamp01(covX) * Clamp01(covY));
        }
    }
}

namespace {

// One box pass along a row of premultiplied values; outside the image counts
// as transparent, which is what soft shadows near an edge want.
void BoxPass(float* data, int count, int radius, std::vector<float>& scratch) {
    scratch.resize(static_cast<size_t>(count) * 4);
    const float inv = 1.0f / (2 * radius + 1);
    float sum[4] = {0, 0, 0, 0};
    for (int i = 0; i <= std::min(radius, count - 1); ++i)
        for (int k = 0; k < 4; ++k) sum[k] += data[static_cast<size_t>(i) * 4 + k];
    auto emit = [&](int i) {
        for (int k = 0; k < 4; ++k) scratch[static_cast<size_t>(i) * 4 + k] = sum[k] * inv;
    };
    auto add = [&](int i) {
        for (int k = 0; k < 4; ++k) sum[k] += data[static_cast<size_t>(i + radius + 1) * 4 + k];
    };
    auto drop = [&](int i) {
        for (int k = 0; k < 4; ++k) sum[k] -= data[static_cast<size_t>(i - radius) * 4 + k];
    };
    // The window's front runs off the line at addEnd and its back enters it at
    // dropFrom: split there, each stretch of the line runs without tests.
    const int addEnd = std::max(0, count - radius - 1), dropFrom = std::min(count, radius);
    int i = 0;
    for (; i < std::min(addEnd, dropFrom); ++i) emit(i), add(i);
    for (; i < addEnd; ++i) emit(i), add(i), drop(i);
    for (; i < dropFrom; ++i) emit(i);
    for (; i < count; ++i) emit(i), drop(i);
    std::copy(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(count) * 4, data);
}

// The same pass down every column at once, a row at a time, so memory is
// read in order and each step works on a whole row of sums.
void BoxPassColumns(std::vector<float>& data, int w, int h, int radius, std::vector<float>& scratch) {
    const size_t line = static_cast<size_t>(w) * 4;
    scratch.resize(data.size());
    std::vector<float> sum(line, 0.0f);
    auto at = [&](int y) -> const float* { return &data[static_cast<size_t>(y) * line]; };
    for (int y = 0; y <= std::min(radius, h - 1); ++y) {
        const float* row = at(y);
        for (size_t k = 0; k < line; ++k) sum[k] += row[k];
    }
    const float inv = 1.0f / (2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        float* out = &scratch[static_cast<size_t>(y) * line];
        for (size_t k = 0; k < line; ++k) out[k] = sum[k] * inv;
        const int add = y + radius + 1, drop = y - radius;
        if (add < h) {
            const float* row = at(add);
            for (size_t k = 0; k < line; ++k) sum[k] += row[k];
        }
        if (drop >= 0) {
            const float* row = at(drop);
            for (size_t k = 0; k < line; ++k) sum[k] -= row[k];
        }
    }
    data.swap(scratch);
}

}  // namespace

void Painter::Blur(float radius) {
    if (radius <= 0.0f || target_.Empty()) return;
    const int w = target_.width, h = target_.height;
    std::vector<float> buf(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < target_.pixels.size(); ++i) {
        const Color32 p = target_.pixels[i];
        const float a = p.a * Inv255;
        buf[i * 4 + 0] = p.r * Inv255 * a;
        buf[i * 4 + 1] = p.g * Inv255 * a;
        buf[i * 4 + 2] = p.b * Inv255 * a;
        buf[i * 4 + 3] = a;
    }
    // Three box passes of this width have about the variance of a Gaussian with sigma = radius / 2.
    const float sigma = radius * 0.5f;
    const int box = std::max(1, static_cast<int>(std::lround((std::sqrt(4.0f * sigma * sigma + 1.0f) - 1.0f) * 0.5f)));
    std::vector<float> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) BoxPass(&buf[static_cast<size_t>(y) * w * 4], w, box, scratch);
        BoxPassColumns(buf, w, h, box, scratch);
    }
    for (size_t i = 0; i < target_.pixels.size(); ++i) {
        const float a = buf[i * 4 + 3];
        Color32& p = target_.pixels[i];
        if (a <= 1e-5f) {
            p = {0, 0, 0, 0};
            continue;
        }
        p = {ToByte(buf[i * 4 + 0] / a), ToByte(buf[i * 4 + 1] / a), ToByte(buf[i * 4 + 2] / a), ToByte(a)};
    }
}

}  // namespace Engine
