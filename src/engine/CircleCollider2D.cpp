#include "engine/CircleCollider2D.h"

#include <box2d/b2_circle_shape.h>

#include <algorithm>

namespace Engine {

void CircleCollider2D::SetRadius(float r) {
    radius_ = std::max(r, 0.0f);
    ShapeChanged();
}

void CircleCollider2D::BuildShapes(ShapeSink& sink) const {
    b2CircleShape c;
    Vector2 p = sink.ToBody(offset());
    c.m_p.Set(p.x, p.y);
    // Box2D rejects degenerate discs; a zero radius still makes a point-like probe.
    c.m_radius = std::max(sink.ScaleLength(radius_), 1e-4f);
    sink.Add(c);
}

}  // namespace Engine
