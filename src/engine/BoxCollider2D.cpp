#include "engine/BoxCollider2D.h"

#include "engine/PolygonTools.h"

#include <box2d/b2_polygon_shape.h>

#include <cmath>

namespace Engine {

void BoxCollider2D::SetSize(Vector2 s) {
    size_ = {std::fabs(s.x), std::fabs(s.y)};
    ShapeChanged();
}

void BoxCollider2D::BuildShapes(ShapeSink& sink) const {
    float hx = size_.x / 2, hy = size_.y / 2;
    if (hx <= 0 || hy <= 0) return;
    Vector2 o = offset();
    const Vector2 corners[4] = {{o.x - hx, o.y - hy}, {o.x + hx, o.y - hy}, {o.x + hx, o.y + hy}, {o.x - hx, o.y + hy}};
    std::vector<Vector2> v;
    for (Vector2 c : corners) v.push_back(sink.ToBody(c));
    // The hull is rebuilt, so a mirroring scale cannot turn it inside out; a
    // box squashed thinner than Box2D's tolerance has no shape.
    b2PolygonShape poly;
    if (PolygonTools::MakeConvex(v, poly)) sink.Add(poly);
}

}  // namespace Engine
