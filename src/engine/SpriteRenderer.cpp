/*
 * Draws a sprite as a quad: its corners are laid out around the pivot in world units, scaled,
 * rotated and moved by the transform, then projected to the target. Quads outside the viewport are
 * dropped, upright ones go out as a plain image, and the rest as textured triangles. Render
 * returns true only when it has drawn.
 */
#include "engine/SpriteRenderer.h"

#include "engine/GameObject.h"
#include "engine/VisualHash.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Vector2 SpriteRenderer::size() const {
    // A zero size makes Render stop early; otherwise 64 pixels at 32 per unit give 2 units.
    if (!sprite || sprite.pixelsPerUnit <= 0) return {};
    return {sprite.WidthPixels() / sprite.pixelsPerUnit, sprite.HeightPixels() / sprite.pixelsPerUnit};
}

bool SpriteRenderer::Render(const RenderContext& ctx) {
    if (!sprite || color.a <= 0) return false;
    const Vector2 sz = size();
    if (sz.x <= 0 || sz.y <= 0) return false;
    const Transform& t = transform();
    const Vector3 pos = t.position(), scale = t.lossyScale();
    const Quaternion rot = t.rotation();
    // The pivot is a fraction of the size: 0.5 on a 2 unit width puts the edges at -1 and 1.
    const float x0 = -sprite.pivot.x * sz.x, y0 = -sprite.pivot.y * sz.y;
    const float x1 = x0 + sz.x, y1 = y0 + sz.y;
    auto project = [&](float x, float y) {
        return ctx.ToTarget(pos + rot * Vector3{x * scale.x, y * scale.y, 0});
    };
    // Corners bottom left, bottom right, top right, top left.
    const Vector3 p[4] = {project(x0, y0), project(x1, y0), project(x1, y1), project(x0, y1)};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vector3& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    const Rect& vp = ctx.viewport;
    if (maxX < vp.x || minX > vp.x + vp.width || maxY < vp.y || minY > vp.y + vp.height) return false;

    const float iw = static_cast<float>(sprite.image->width), ih = static_cast<float>(sprite.image->height);
    Rect src = sprite.rect.width > 0 && sprite.rect.height > 0 ? sprite.rect : Rect{0, 0, iw, ih};
    constexpr float Eps = 0.01f;
    // Target y runs down, so an upright top edge has the smaller y. A negative scale mirrors the
    // corners, fails this test and takes the triangle path.
    const bool upright = std::fabs(p[0].y - p[1].y) < Eps && std::fabs(p[0].x - p[3].x) < Eps && p[1].x > p[0].x &&
                         p[3].y < p[0].y;
    if (upright && !flipX && !flipY) {
        ctx.graphics.DrawImage(sprite.image, src, {p[3].x, p[3].y, p[1].x - p[0].x, p[0].y - p[3].y}, color);
        return true;
    }
    float u0 = src.x / iw, u1 = (src.x + src.width) / iw;
    float v0 = (src.y + src.height) / ih, v1 = src.y / ih;  // bottom, top (image rows run down)
    // Flipping swaps texture coordinates, not corners, so the sprite keeps its place around the
    // pivot.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const GraphicsVertex v[4] = {{p[0].xy(), color, {u0, v0}},
                                 {p[1].xy(), color, {u1, v0}},
                                 {p[2].xy(), color, {u1, v1}},
                                 {p[3].xy(), color, {u0, v1}}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    ctx.graphics.DrawGeometry(sprite.image, v, indices);
    return true;
}

void SpriteRenderer::AddVisualState(VisualHash& hash) const {
    hash.Add(sprite);
    hash.Add(color);
    hash.Add(flipX), hash.Add(flipY);
}

}  // namespace Engine
