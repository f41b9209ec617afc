/*
 * Draws a sprite, or a plain tinted area when it has no image, in pieces chosen by the type. Draw
 * settles the tint, texture, source and target rectangles first; simple, sliced and straight fills
 * then share one piece helper, while a partial radial fill builds its own triangle fan. Image rows
 * run down and local y runs up, so vertical mappings are flipped. Measuring and drawing first run
 * any pending painter, which supplies the sprite's image on demand.
 */
#include "engine/ui/Image.h"

#include "engine/VisualHash.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace Engine::UI {

namespace {

// The weights add up to 1, so greys keep their value whether channels run to 1 or to 255.
float Luminance(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

struct GreyEntry {
    // Weak, so the cache does not keep the source image alive.
    std::weak_ptr<const Engine::Image> source;
    std::shared_ptr<const Engine::Image> grey;
};

std::unordered_map<const Engine::Image*, GreyEntry>& GreyCache() {
    static std::unordered_map<const Engine::Image*, GreyEntry> cache;
    return cache;
}

Vector2 Lerp2(Rect r, float u, float v) { return {r.x + r.width * u, r.y + r.height * v}; }

}  // namespace

std::shared_ptr<const Engine::Image> Image::GreyscaleOf(const std::shared_ptr<const Engine::Image>& image) {
    if (!image) return nullptr;
    auto& cache = GreyCache();
    if (auto it = cache.find(image.get()); it != cache.end()) {
        // The address may have been reused by a new image since.
        if (it->second.source.lock() == image) return it->second.grey;
        cache.erase(it);
    }
    // Stale copies are dropped only on a miss, when a full image copy is being made anyway.
    std::erase_if(cache, [](const auto& e) { return e.second.source.expired(); });
    auto grey = std::make_shared<Engine::Image>(*image);
    for (Color32& p : grey->pixels) {
        // Pure red, {255, 0, 0}, gives 76.245 and so 76.
        auto l = static_cast<uint8_t>(std::lround(std::clamp(Luminance(p.r, p.g, p.b), 0.0f, 255.0f)));
        p = {l, l, l, p.a};
    }
    cache[image.get()] = {image, grey};
    return grey;
}

void Image::PaintPending() const {
    if (!paintImage) return;
    auto& self = const_cast<Image&>(*this);
    // Moved out and cleared before the call, so the painter runs at most once even if it asks for
    // this image's size. If the sprite already has an image, the painter is dropped without
    // running.
    auto paint = std::move(self.paintImage);
    self.paintImage = nullptr;
    if (!sprite.image) self.sprite.image = paint();
}

const Sprite& Image::paintedSprite() const {
    PaintPending();
    return sprite;
}

float Image::PixelsPerCanvasUnit() const {
    Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
    // A sprite of 200 pixels per unit on a canvas with reference 100 gives 2, so 64 pixels measure
    // 32 canvas units.
    return sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit / reference : 1.0f;
}

Vector2 Image::preferredSize() const {
    PaintPending();
    if (!sprite) return {};
    const float p = PixelsPerCanvasUnit();
    return {sprite.WidthPixels() / p, sprite.HeightPixels() / p};
}

void Image::SetNativeSize() {
    PaintPending();
    if (!sprite) return;
    RectTransform& rt = rectTransform();
    // Stretched anchors would add their span to the size delta; bringing them together makes the
    // delta the full size.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta(preferredSize());
}

void Image::Draw(Graphics& g, const ScreenFrame& frame, float groupAlpha) {
    Color tint = DrawColor(groupAlpha);
    // Leaving before PaintPending spares a fully transparent image the cost of painting.
    if (tint.a <= 0) return;
    PaintPending();
    std::shared_ptr<const Engine::Image> image = sprite ? sprite.image : nullptr;
    if (greyscale) {
        image = GreyscaleOf(image);
        // The tint turns grey too, or a coloured tint would colour the grey pixels again.
        const float l = Luminance(tint.r, tint.g, tint.b);
        tint = {l, l, l, tint.a};
    }
    Rect r = rectTransform().rect();
    const Rect src = sprite.rect.width > 0 && sprite.rect.height > 0
                         ? sprite.rect
                         : (image ? Rect{0, 0, float(image->width), float(image->height)} : Rect{});

    if (preserveAspect && image && type != Type::Sliced && src.width > 0 && src.height > 0 && r.height > 0) {
        const float aspect = src.width / src.height;
        const Vector2 pivot = rectTransform().pivot();
        float w = r.width, h = r.height;
        // A square source in a 200x100 rectangle has 2 > 1, so w becomes 100; a pivot of 0.5 then
        // moves it 50 to the right.
        if (w / h > aspect)
            w = h * aspect;
        else
            h = w / aspect;
        r = {r.x + (r.width - w) * pivot.x, r.y + (r.height - h) * pivot.y, w, h};
    }

    auto piece = [&](Rect s, Rect local) {
        if (image)
            DrawPiece(g, frame, image, s, local, tint);
        else
            FillPiece(g, frame, local, tint);
    };

    switch (type) {
    case Type::Simple:
        piece(src, r);
        return;
    case Type::Sliced: {
        // Without an image there are no borders to cut, so the whole rectangle counts as the
        // centre.
        if (!image) {
            if (fillCenter) piece(src, r);
            return;
        }
        // Borders in canvas units, shrunk together when the rectangle is
        // smaller than the two borders of an axis.
        const float p = PixelsPerCanvasUnit();
        float l = sprite.border.left / p, rr = sprite.border.right / p;
        float b = sprite.border.bottom / p, t = sprite.border.top / p;
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the
        // middle column vanishes. The source borders stay whole, so corners are squeezed, not
        // cropped.
        if (l + rr > r.width && l + rr > 0) {
            const float k = r.width / (l + rr);
            l *= k;
            rr *= k;
        }
        if (b + t > r.height && b + t > 0) {
            const float k = r.height / (b + t);
            b *= k;
            t *= k;
        }
        const float sx[4] = {src.x, src.x + sprite.border.left, src.x + src.width - sprite.border.right,
                             src.x + src.width};
        // Image rows run top down: the top border comes first.
        const float sy[4] = {src.y, src.y + sprite.border.top, src.y + src.height - sprite.border.bottom,
                             src.y + src.height};
        const float lx[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
        const float ly[4] = {r.y + r.height, r.y + r.height - t, r.y + b, r.y};  // top down
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                if (row == 1 && col == 1 && !fillCenter) continue;
                Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
                Rect local{lx[col], ly[row + 1], lx[col + 1] - lx[col], ly[row] - ly[row + 1]};
                // DrawPiece can take an empty source for the whole image, so the strip of a zero
                // border must not reach it.
                if (s.width <= 0 || s.height <= 0) continue;
                piece(s, local);
            }
        return;
    }
    case Type::Filled: {
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            const bool fromRight = fillOrigin == 1;
            // Source and target are cut by the same fraction, so the image is revealed rather than
            // squeezed. At f = 0.25 from the right, a width of 100 starts at 75 and is 25 wide.
            Rect local{fromRight ? r.x + r.width * (1 - f) : r.x, r.y, r.width * f, r.height};
            Rect s{fromRight ? src.x + src.width * (1 - f) : src.x, src.y, src.width * f, src.height};
            piece(s, local);
        } else if (fillMethod == FillMethod::Vertical) {
            const bool fromTop = fillOrigin == 1;
            Rect local{r.x, fromTop ? r.y + r.height * (1 - f) : r.y, r.width, r.height * f};
            // Filling from the bottom needs the last rows: at f = 0.25, 64 rows start at row 48.
            Rect s{src.x, fromTop ? src.y : src.y + src.height * (1 - f), src.width, src.height * f};
            piece(s, local);
        } else if (f >= 1) {
            // A full circle covers the whole rectangle, so no fan is needed.
            piece(src, r);
        } else {
            DrawRadial(g, frame, image, src, r, tint, f);
        }
        return;
    }
    }
}

void Image::DrawRadial(Graphics& g, const ScreenFrame& frame, const std::shared_ptr<const Engine::Image>& image,
                       Rect src, Rect local, Color tint, float amount) const {
    // The swept sector of the unit square around its centre, as a fan: the
    // start and end of the sweep and every corner passed in between.
    static constexpr float originAngles[4] = {-90, 0, 90, 180};
    // Angles grow anticlockwise from the right, so origins 0 to 3 are bottom, right, top and left.
    const float start = originAngles[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 360 * (fillClockwise ? -1.0f : 1.0f);
    auto boundary = [](float degrees) {
        const float a = degrees * Deg2Rad;
        Vector2 d{std::cos(a), std::sin(a)};
        // Stretches the direction until its larger component is 0.5, which lands on the square's
        // edge: 45 degrees gives the corner (1, 1).
        const float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
        return Vector2{0.5f + d.x * t, 0.5f + d.y * t};
    };
    std::vector<Vector2> rim{boundary(start)};
    // Corners sit at 45 + 90k degrees; visit those strictly inside the sweep.
    const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    std::vector<float> corners;
    // Half a clockwise turn from the top has lo = -90 and hi = 90: the loop starts at -45 and
    // finds -45 and 45.
    for (float c = std::ceil((lo - 45) / 90) * 90 + 45; c < hi; c += 90)
        if (c > lo) corners.push_back(c);
    // The rim must follow the sweep, so a clockwise one visits 45 before -45.
    if (sweep < 0) std::reverse(corners.begin(), corners.end());
    for (float c : corners) rim.push_back(boundary(c));
    rim.push_back(boundary(start + sweep));

    const float H = static_cast<float>(g.Height());
    auto vertex = [&](Vector2 n) {
        Vector2 s = frame.Map(Lerp2(local, n.x, n.y));
        GraphicsVertex v;
        v.position = {s.x, H - s.y};
        v.color = tint;
        if (image) v.uv = {(src.x + src.width * n.x) / image->width, (src.y + src.height * (1 - n.y)) / image->height};
        return v;
    };
    std::vector<GraphicsVertex> vertices{vertex({0.5f, 0.5f})};
    for (Vector2 n : rim) vertices.push_back(vertex(n));
    std::vector<int> indices;
    // Each triangle joins the centre, vertex 0, to two neighbouring rim points; four rim points
    // make three triangles.
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    g.DrawGeometry(image, vertices, indices);
}

// A new field that changes what Draw shows must be added here, or changing it leaves the digest as
// it was.
void Image::AddVisualState(VisualHash& hash) const {
    hash.Add(sprite);
    hash.Add(static_cast<int>(type)), hash.Add(static_cast<int>(fillMethod));
    hash.Add(fillAmount), hash.Add(fillOrigin), hash.Add(fillClockwise), hash.Add(fillCenter);
    hash.Add(preserveAspect), hash.Add(greyscale);
}

}  // namespace Engine::UI
