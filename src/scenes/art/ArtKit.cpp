/*
 * Helpers for drawing art in code: colour arithmetic, outlines as point lists, soft shadows and
 * whole-image recolouring. The outline and image functions return new values, while the painting
 * ones draw straight onto the given Painter, so the order of calls is the order of layers.
 * DropShadow reduces a layer to its alpha, softens it with repeated BoxBlur passes and paints the
 * result as a mask; PutGlyph then lays the glyph over it. SoftRect and SoftCircle borrow the
 * painter's feather setting and put it back. Nothing is kept between calls.
 */
#include "scenes/art/ArtKit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace Mintfall {

using namespace ArtNames;
using Engine::Color32;

Color ArtKit::Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Color ArtKit::Lighten(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }

Color ArtKit::WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// The loop stops before the full turn, so the first point is not repeated at the end and the
// outline has to be closed by whoever draws it. Rotation, in radians, is applied after the radii,
// which turns the ellipse's own axes.
ArtKit::Points ArtKit::Ellipse(Vector2 centre, Vector2 radii, float rotation, int segments) {
    Points pts;
    pts.reserve(segments);
    const float cr = std::cos(rotation), sr = std::sin(rotation);
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * Engine::Pi * i / segments;
        const float x = std::cos(a) * radii.x, y = std::sin(a) * radii.y;
        pts.push_back({centre.x + x * cr - y * sr, centre.y + x * sr + y * cr});
    }
    return pts;
}

// Even steps lie on the outer radius and odd ones on the inner, half a point's angle apart: 5
// points give 10 vertices, 36 degrees from each other. The quarter turn taken off puts the first
// tip at the centre's smaller-y side when rotation is 0.
ArtKit::Points ArtKit::Star(Vector2 centre, float outer, float inner, int points, float rotation) {
    Points pts;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = rotation - Engine::Pi / 2 + Engine::Pi * i / points;
        pts.push_back({centre.x + std::cos(a) * r, centre.y + std::sin(a) * r});
    }
    return pts;
}

// Both ends are included, so the result has segments + 1 points. At least one segment is needed,
// as zero would divide by zero. With `to` below `from` the points run the other way.
ArtKit::Points ArtKit::Arc(Vector2 centre, float radius, float from, float to, int segments) {
    Points pts;
    for (int i = 0; i <= segments; ++i) {
        const float a = from + (to - from) * i / segments;
        pts.push_back({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius});
    }
    return pts;
}

// The three weights sum to 1 and the curve starts on a and ends on b; c only pulls it. Halfway,
// the weights are 0.25, 0.5 and 0.25.
ArtKit::Points ArtKit::Quadratic(Vector2 a, Vector2 c, Vector2 b, int segments) {
    Points pts;
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / segments, u = 1 - t;
        pts.push_back(a * (u * u) + c * (2 * u * t) + b * (t * t));
    }
    return pts;
}

ArtKit::Points ArtKit::Cubic(Vector2 a, Vector2 c1, Vector2 c2, Vector2 b, int segments) {
    Points pts;
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / segments, u = 1 - t;
        pts.push_back(a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t));
    }
    return pts;
}

// Scales, then rotates about the unit shape's own origin, then moves. The point (1, 0) with scale
// 10, a quarter turn and offset (5, 5) lands on (5, 15).
ArtKit::Points ArtKit::Place(const Points& unit, Vector2 offset, float scale, float rotation) {
    Points pts;
    pts.reserve(unit.size());
    const float cr = std::cos(rotation), sr = std::sin(rotation);
    for (const Vector2& p : unit) {
        const float x = p.x * scale, y = p.y * scale;
        pts.push_back({offset.x + x * cr - y * sr, offset.y + x * sr + y * cr});
    }
    return pts;
}

// The two lists must be different objects, since inserting a vector's own range into itself is not
// allowed.
void ArtKit::Append(Points& to, const Points& more) { to.insert(to.end(), more.begin(), more.end()); }

void ArtKit::Composite(Painter& target, const Image& layer, Vector2 offset, Color tint) {
    target.DrawImage(layer, {offset.x, offset.y, static_cast<float>(layer.width), static_cast<float>(layer.height)},
                     tint);
}

namespace {

// Box blur of a float mask, outside counted as empty. Rows use a running sum;
// columns are done for a whole row at a time so memory is read in order.
void BoxBlur(std::vector<float>& mask, int w, int h, int radius) {
    // Divides by the full window even near the edges, which is how the outside comes to count as
    // empty.
    const float inv = 1.0f / (2 * radius + 1);
    std::vector<float> line(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        float* row = &mask[static_cast<size_t>(y) * w];
        float sum = 0;
        for (int i = 0; i <= std::min(radius, w - 1); ++i) sum += row[i];
        // Split where the window's front runs off the row and where its back
        // enters it, so each stretch runs without tests.
        const int addEnd = std::max(0, w - radius - 1), dropFrom = std::min(w, radius);
        // With w = 10 and radius = 2, addEnd is 7 and dropFrom is 2: x 0 to 1 only adds, 2 to 6
        // adds and drops, 7 to 9 only drops. The third loop runs only when the window is wider
        // than the row can fill, where the sum stays constant. Results go to `line` because the
        // original values are still needed for dropping.
        int x = 0;
        for (; x < std::min(addEnd, dropFrom); ++x) line[x] = sum * inv, sum += row[x + radius + 1];
        for (; x < addEnd; ++x) line[x] = sum * inv, sum += row[x + radius + 1], sum -= row[x - radius];
        for (; x < dropFrom; ++x) line[x] = sum * inv;
        for (; x < w; ++x) line[x] = sum * inv, sum -= row[x - radius];
        std::copy(line.begin(), line.end(), row);
    }
    // A separate output is needed here too: rows already passed are read again when they leave the
    // window.
    std::vector<float> out(mask.size());
    std::vector<float> sums(static_cast<size_t>(w), 0.0f);
    for (int y = 0; y <= std::min(radius, h - 1); ++y) {
        const float* row = &mask[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) sums[x] += row[x];
    }
    for (int y = 0; y < h; ++y) {
        float* dst = &out[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) dst[x] = sums[x] * inv;
        if (y + radius + 1 < h) {
            const float* add = &mask[static_cast<size_t>(y + radius + 1) * w];
            for (int x = 0; x < w; ++x) sums[x] += add[x];
        }
        if (y - radius >= 0) {
            const float* drop = &mask[static_cast<size_t>(y - radius) * w];
            for (int x = 0; x < w; ++x) sums[x] -= drop[x];
        }
    }
    mask.swap(out);
}

}  // namespace

void ArtKit::DropShadow(Painter& target, const Image& layer, Vector2 offset, float blur, float opacity, Color colour) {
    // A shadow needs only the layer's alpha: blur that alone, over the layer's
    // used area plus the blur's reach, and paint it as a mask.
    int x0 = layer.width, y0 = layer.height, x1 = -1, y1 = -1;
    // Finds the box around all pixels with any alpha. Rows are visited in order, so the last one
    // that is not empty sets y1.
    for (int y = 0; y < layer.height; ++y) {
        const Color32* row = &layer.At(0, y);
        int first = 0;
        while (first < layer.width && row[first].a == 0) ++first;
        if (first == layer.width) continue;
        // The backward scan needs no bounds test, because `first` is known to hold a visible
        // pixel.
        int last = layer.width - 1;
        while (row[last].a == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    // x1 is still -1 when the layer is fully transparent, and then there is nothing to shadow.
    if (x1 < 0) return;
    const float sigma = std::max(blur, 0.0f) * 0.5f;
    // Three box passes of radius r have a variance of ((2r + 1)^2 - 1) / 4; solving that for sigma
    // squared gives this radius. Blur 3 means sigma 1.5, then (sqrt(10) - 1) / 2 = 1.08, so 1. A
    // positive blur gets at least radius 1, and zero or less skips blurring.
    const int box = blur > 0 ? std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) * 0.5f))) : 0;
    // Each pass spreads the alpha by `box` pixels, so three reach 3 * box; one more keeps an empty
    // border. Without this room the shadow would be cut off.
    const int margin = 3 * box + 1;
    x0 -= margin;
    y0 -= margin;
    x1 += margin;
    y1 += margin;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<float> mask(static_cast<size_t>(w) * h, 0.0f);
    // The margin may reach past the layer, so reading is clamped to it and the rest of the mask
    // stays 0.
    for (int y = std::max(0, y0); y <= std::min(layer.height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(layer.width - 1, x1); ++x)
            mask[static_cast<size_t>(y - y0) * w + (x - x0)] = layer.At(x, y).a / 255.0f;
    if (box > 0)
        for (int pass = 0; pass < 3; ++pass) BoxBlur(mask, w, h, box);
    // The offset is rounded to whole pixels, and opacity multiplies the colour's own alpha.
    target.FillMask(x0 + static_cast<int>(std::lround(offset.x)), y0 + static_cast<int>(std::lround(offset.y)), w, h,
                    mask, WithAlpha(colour, colour.a * opacity));
}

void ArtKit::SoftRect(Painter& target, Engine::Rect rect, float radius, float softness, Color colour, float visibleBand) {
    const float before = target.Feather();
    target.SetFeather(softness);
    // A band is a stroke whose outer edge is the shape's edge; the inner edge
    // fades out under the art that will cover it.
    const float band = visibleBand + softness;
    // A band too wide for the shape would meet itself in the middle, so the shape is filled
    // instead. Otherwise the stroke's centre line sits half a band inside: a 100 by 60 rect with
    // band 20 strokes an 80 by 40 one, whose outer edge falls back on the original.
    if (visibleBand > 0 && band * 2 < std::min(rect.width, rect.height)) {
        const float h = band * 0.5f;
        target.StrokeRoundedRect({rect.x + h, rect.y + h, rect.width - band, rect.height - band}, std::max(0.0f, radius - h),
                                 band, colour);
    } else {
        target.FillRoundedRect(rect, radius, colour);
    }
    target.SetFeather(before);
}

void ArtKit::SoftCircle(Painter& target, Vector2 centre, float radius, float softness, Color colour, float visibleBand) {
    const float before = target.Feather();
    target.SetFeather(softness);
    const float band = visibleBand + softness;
    // Radius 50 with band 23 strokes at 38.5, covering 27 to 50; radius 20 would be filled.
    if (visibleBand > 0 && band < radius) target.StrokeCircle(centre, radius - band * 0.5f, band, colour);
    else target.FillCircle(centre, radius, colour);
    target.SetFeather(before);
}

Image ArtKit::GradientMap(const Image& grey, std::vector<Engine::GradientStop> stops) {
    const Engine::Paint lut = Engine::Paint::Linear({0, 0}, {255, 0}, std::move(stops));
    // Each pixel takes the gradient's colour bytes and keeps its own alpha
    // byte: one mask and one or on the whole word, rather than byte by byte.
    static_assert(offsetof(Color32, a) == 3 && std::endian::native == std::endian::little);
    // The word's top byte is alpha, so the gradient's own alpha is dropped from the table.
    constexpr uint32_t AlphaBits = 0xFF000000u;
    uint32_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = std::bit_cast<uint32_t>(Color32::From(lut.At(static_cast<float>(i), 0))) & ~AlphaBits;
    Image out;
    out.width = grey.width;
    out.height = grey.height;
    out.pixels.resize(grey.pixels.size());  // every pixel is written below
    // Masters are mostly runs of equal pixels (flat fills, empty margins).
    uint32_t lastIn = 0, lastOut = table[0];
    for (size_t i = 0; i < grey.pixels.size(); ++i) {
        const Color32 p = grey.pixels[i];
        const uint32_t in = std::bit_cast<uint32_t>(p);
        if (in != lastIn) {
            // The weights add up to 256, so the shift keeps the result within 0 to 255 and inside
            // the table. For (200, 100, 50) the sum is 30050, giving 117.
            const int lum = (p.r * 54 + p.g * 183 + p.b * 19) >> 8;
            lastIn = in;
            lastOut = table[lum] | (in & AlphaBits);
        }
        out.pixels[i] = std::bit_cast<Color32>(lastOut);
    }
    return out;
}

Image ArtKit::MirrorX(const Image& image) {
    Image out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.reserve(image.pixels.size());
    for (int y = 0; y < image.height; ++y) {
        const Color32* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
        // Rows keep their order; only the pixels within each are appended last to first.
        out.pixels.insert(out.pixels.end(), std::reverse_iterator(row + image.width), std::reverse_iterator(row));
    }
    return out;
}

Image ArtKit::Greyscale(const Image& image, float brightness) {
    Image out = image;
    for (Color32& p : out.pixels) {
        const float lum = (p.r * 0.2126f + p.g * 0.7152f + p.b * 0.0722f) * brightness;
        // Clamped before the cast because brightness above 1 can pass 255, which a byte cannot
        // hold. Alpha is kept.
        const uint8_t v = static_cast<uint8_t>(std::clamp(lum, 0.0f, 255.0f));
        p.r = p.g = p.b = v;
    }
    return out;
}

// Painted from back to front: shadow, the lower disc shifted by depth.drop with its rim, then the
// face with its own rim. The lower disc shows only where the shift uncovers it, which reads as
// thickness.
void ArtKit::RoundBadge(Painter& p, Vector2 c, float r, Color colour, const BadgeDepth& depth) {
    const Color outline = Shade(colour, 0.38f);
    SoftCircle(p, {c.x, c.y + (depth.drop + 2)}, r, depth.drop + 3, Color(0, 0, 0, depth.shadowAlpha), 12);
    p.FillCircle({c.x, c.y + depth.drop}, r + depth.rim, outline);
    p.FillCircle({c.x, c.y + depth.drop}, r, Shade(colour, depth.baseShade));
    p.FillCircle(c, r + depth.rim, outline);
    p.FillCircle(c, r,
                 Paint::Linear({0, c.y - r}, {0, c.y + r},
                               {{0, Lighten(colour, 0.35f)}, {0.55f, colour}, {1, Shade(colour, 0.85f)}}));
    // Atop limits the gloss to pixels already painted. The mode is left at Over afterwards,
    // whatever it was on entry.
    p.SetBlendMode(BlendMode::Atop);
    p.FillEllipse({c.x, c.y - r * 0.45f}, {r * 0.78f, r * depth.glossHeight},
                  Paint::Linear({0, c.y - r * depth.glossReach}, {0, c.y},
                                {{0, Color(1, 1, 1, 0.55f)}, {1, Color(1, 1, 1, 0.05f)}}));
    p.SetBlendMode(BlendMode::Over);
}

// The glyph is drawn at the target's origin, so its image must already have it in the right place.
void ArtKit::PutGlyph(Painter& p, const Image& glyph, Color shadowColour, float shadowOpacity) {
    DropShadow(p, glyph, {0, 4}, 3, shadowOpacity, shadowColour);
    Composite(p, glyph);
}

}  // namespace Mintfall
