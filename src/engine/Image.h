#pragma once
#include "engine/Math.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

/// An 8-bit-per-channel picture with alpha, rows top to bottom, straight (not
/// premultiplied) alpha. The bytes of `pixels` are laid out B, G, R, A (see
/// Color32): SDL's format `SdlFormat()`, so a renderer can use them as they stand.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;

    Image() = default;
    Image(int w, int h, Color32 fill = {0, 0, 0, 0});

    bool Empty() const { return width <= 0 || height <= 0; }
    /// SDL's pixel format name for the bytes of `pixels`.
    static uint32_t SdlFormat();
    Color32& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Color32& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    /// The PNG file bytes; nothing (logged) on failure.
    std::optional<std::string> EncodePng() const;
    /// Writes a PNG through the files facility's output writer; false on
    /// failure, described in `error` when given, else logged.
    bool SavePng(const std::string& path, std::string* error = nullptr) const;
    /// Reads any format SDL_image knows, converted to the image's own; nothing (logged) on failure.
    static std::optional<Image> LoadPng(const std::string& path);
};

struct GradientStop {
    float t = 0;
    Color color;
};

/// What a painter fills a shape with: a flat colour or a gradient. Gradients are
/// baked into a lookup table on construction, so sampling is cheap per pixel.
class Paint {
public:
    /// Implicit on purpose: most shapes are filled with a plain colour.
    Paint(Color solid = Color::White());
    static Paint Linear(Vector2 from, Vector2 to, std::vector<GradientStop> stops);
    static Paint Radial(Vector2 centre, float radius, std::vector<GradientStop> stops);

    /// What sampling a paint reads, as a plain value. Pixel loops keep their
    /// own copy: the compiler can hold a local copy in registers, where the
    /// paint itself might alias the pixels being written and be read again
    /// after every store.
    class Sampler {
    public:
        /// Straight-alpha colour at a point in target pixel coordinates.
        [[gnu::always_inline]] Color operator()(float x, float y) const {
            return kind_ == Kind::Solid ? Flat() : Entry(Index(x, y));
        }
        /// A gradient's baked colours, numbered 0 to TableSize - 1.
        static constexpr int TableSize = 256;
        /// Which baked colour a gradient gives a point.
        [[gnu::always_inline]] int Index(float x, float y) const {
            float t;
            if (kind_ == Kind::Linear) {
                t = (x - origin_.x) * axis_.x + (y - origin_.y) * axis_.y;
            } else {
                const float dx = x - origin_.x, dy = y - origin_.y;
                t = std::sqrt(dx * dx + dy * dy) * axis_.x;
            }
            const float u = t < 0 ? 0 : (t > 1 ? 1 : t);
            return static_cast<int>(u * (TableSize - 1) + 0.5f);
        }
        /// A gradient's baked colour, as the paint gives it.
        [[gnu::always_inline]] Color Entry(int index) const {
            Color c = table_[index];
            c.a *= opacity_;
            return c;
        }

    private:
        friend class Paint;
        enum class Kind { Solid, Linear, Radial };
        Kind kind_ = Kind::Solid;
        Color solid_;
        Vector2 origin_;
        Vector2 axis_;  // linear: (to - from) / |to - from|²; radial: (1 / radius, 0)
        const Color* table_ = nullptr;  // TableSize entries, owned by the paint
        float opacity_ = 1;
        Color Flat() const {
            Color c = solid_;
            c.a *= opacity_;
            return c;
        }
    };

    /// Straight-alpha colour at a point in target pixel coordinates.
    Color At(float x, float y) const { return sampler_(x, y); }
    /// A copy of the sampling state, valid while this paint (or a copy) lives.
    const Sampler& Sampling() const { return sampler_; }
    /// The same paint with every alpha scaled.
    Paint WithOpacity(float opacity) const;
    bool IsSolid() const { return sampler_.kind_ == Kind::Solid; }
    /// True when every pixel of a row gets the same colour (flat, or a vertical gradient).
    bool IsConstantAlongRows() const;

private:
    using Kind = Sampler::Kind;
    Sampler sampler_;
    std::shared_ptr<const std::vector<Color>> lut_;
};

enum class FillRule { NonZero, EvenOdd };

/// How painted coverage combines with what is already in the target.
enum class BlendMode {
    Over,   ///< the usual "source over destination"
    Atop,   ///< paints only where the destination already has alpha, keeping it
    Erase,  ///< removes destination alpha where the shape covers
};

/// Light for FillShadedDisc: the disc is treated as a shallow dome whose
/// normals are lit by a directional light, with a soft specular spot.
struct DiscShading {
    Vector2 lightDirection{-0.45f, -0.6f};  ///< towards the light, screen axes (y down)
    float bulge = 0.6f;                     ///< 0 flat, 1 hemisphere
    float ambient = 0.55f;
    float diffuse = 0.55f;
    float specular = 0.45f;
    float shininess = 18.0f;
    /// Radius, as a share of the disc's, inside which nothing is painted: for
    /// a rim that other art will cover in the middle.
    float hollow = 0.0f;
};

/// Anti-aliased drawing onto an Image. Coordinates are in pixels with (0, 0) at
/// the top-left corner of the first pixel, so a pixel's centre is (x + 0.5, y + 0.5).
class Painter {
public:
    explicit Painter(Image& target) : target_(target) {}

    Image& Target() { return target_; }
    void SetBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode GetBlendMode() const { return blend_; }
    /// Width in pixels of the soft edge of circles, ellipses and rounded
    /// rectangles (filled or stroked); 1 is plain anti-aliasing, more gives
    /// cheap soft shadows and glows without a blur.
    void SetFeather(float pixels) { feather_ = std::max(1.0f, pixels); }
    float Feather() const { return feather_; }

    void Clear(Color color);

    void FillCircle(Vector2 centre, float radius, const Paint& paint);
    void StrokeCircle(Vector2 centre, float radius, float width, const Paint& paint);
    void FillEllipse(Vector2 centre, Vector2 radii, const Paint& paint);
    void StrokeEllipse(Vector2 centre, Vector2 radii, float width, const Paint& paint);
    void FillRoundedRect(Rect rect, float cornerRadius, const Paint& paint);
    void StrokeRoundedRect(Rect rect, float cornerRadius, float width, const Paint& paint);
    /// Any simple or self-intersecting polygon, scan-converted with sub-scanlines.
    void FillPolygon(std::span<const Vector2> points, const Paint& paint, FillRule rule = FillRule::NonZero);
    /// Several contours filled together, so holes work with either rule.
    void FillPath(const std::vector<std::vector<Vector2>>& contours, const Paint& paint,
                  FillRule rule = FillRule::NonZero);
    /// A thick line with round caps.
    void DrawLine(Vector2 a, Vector2 b, float width, const Paint& paint);
    /// A thick polyline with round joins and caps, blended once where segments overlap.
    void DrawPolyline(std::span<const Vector2> points, float width, const Paint& paint, bool closed = false);
    /// A disc shaded as a lit dome in `base` colour.
    void FillShadedDisc(Vector2 centre, float radius, Color base, const DiscShading& shading = {});
    /// Draws `source` scaled into `destination` (target pixels), bilinear when
    /// enlarging and area-averaged when shrinking; every pixel is multiplied by `tint`.
    void DrawImage(const Image& source, Rect destination, Color tint = Color::White());
    /// Paints `paint` through a coverage mask of w × h values in [0, 1] (row
    /// by row) whose first value lands on target pixel (x0, y0).
    void FillMask(int x0, int y0, int w, int h, const std::vector<float>& coverage, const Paint& paint);
    /// Softens the whole target with three box passes (close to a Gaussian of
    /// the given radius). Works on premultiplied values so edges do not darken.
    void Blur(float radius);

private:
    Image& target_;
    BlendMode blend_ = BlendMode::Over;
    float feather_ = 1.0f;

    void BlendPixel(Color32& dst, Color src, float coverage) const;
    template <class Coverage, class Skip>
    void FillBySdf(float x0, float y0, float x1, float y1, const Paint& paint, Coverage sdf, Skip skip);
};

}  // namespace Engine
