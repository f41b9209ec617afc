/*
 * Gives canvas elements their hit test, tint and drawing helpers. Hit tests bring the screen point
 * into local space, while drawing maps local corners to the screen and then flips y for Graphics.
 * Both piece helpers use a plain rectangle when the frame is axis aligned and two triangles
 * otherwise.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine::UI {

RectTransform& Graphic::rectTransform() const {
    if (auto* r = GetComponent<RectTransform>()) return *r;
    return *gameObject().AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const { return rectTransform().canvas(); }

// Called for its side effect: it adds a RectTransform when the object has none.
void Graphic::Awake() { rectTransform(); }

bool Graphic::HitTest(const ScreenFrame& frame, Vector2 screenPoint) const {
    Vector2 local;
    // Testing in local space lets a rotated element be hit by its true shape, not its bounding
    // box.
    return frame.Unmap(screenPoint, local) && rectTransform().rect().Contains(local);
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * stateTint_;
    c.a *= groupAlpha;
    return c;
}

namespace {

// Graphics draws with the origin at the top left.
Vector2 ToOutput(const Graphics& g, Vector2 screen) { return {screen.x, static_cast<float>(g.Height()) - screen.y}; }

// Two corners are enough only for an axis-aligned frame. With an output height of 100, a top at
// screen y 80 and a bottom at 30 become y 20 and height 50.
Rect OutputRect(const Graphics& g, const ScreenFrame& frame, Rect local) {
    Vector2 a = ToOutput(g, frame.Map({local.x, local.y + local.height}));  // top left
    Vector2 b = ToOutput(g, frame.Map({local.x + local.width, local.y}));   // bottom right
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void Quad(Graphics& g, const ScreenFrame& frame, const std::shared_ptr<const Image>& image, Rect uv, Rect local,
          Color tint) {
    const Vector2 corners[4] = {{local.x, local.y},
                                {local.x, local.y + local.height},
                                {local.x + local.width, local.y + local.height},
                                {local.x + local.width, local.y}};
    // uv rows run top to bottom, local y bottom to top.
    const Vector2 uvs[4] = {{uv.x, uv.y + uv.height}, {uv.x, uv.y}, {uv.x + uv.width, uv.y},
                            {uv.x + uv.width, uv.y + uv.height}};
    GraphicsVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {ToOutput(g, frame.Map(corners[i])), tint, uvs[i]};
    // Both triangles share the diagonal from bottom left to top right.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    g.DrawGeometry(image, v, idx);
}

}  // namespace

void Graphic::DrawPiece(Graphics& g, const ScreenFrame& frame, const std::shared_ptr<const Image>& image, Rect src,
                        Rect local, Color tint) {
    if (!image || image->Empty() || local.width <= 0 || local.height <= 0 || tint.a <= 0) return;
    if (frame.AxisAligned()) {
        g.DrawImage(image, src, OutputRect(g, frame, local), tint);
        return;
    }
    // An empty source stands for the whole image and is resolved here, since the uv values need
    // real extents.
    if (src.width <= 0 || src.height <= 0) src = {0, 0, float(image->width), float(image->height)};
    // The right half of a 64x64 image, {32, 0, 32, 64}, becomes {0.5, 0, 0.5, 1}.
    Rect uv{src.x / image->width, src.y / image->height, src.width / image->width, src.height / image->height};
    Quad(g, frame, image, uv, local, tint);
}

void Graphic::FillPiece(Graphics& g, const ScreenFrame& frame, Rect local, Color color) {
    if (local.width <= 0 || local.height <= 0 || color.a <= 0) return;
    if (frame.AxisAligned())
        g.FillRect(OutputRect(g, frame, local), color);
    else
        Quad(g, frame, nullptr, {}, local, color);
}

}  // namespace Engine::UI
