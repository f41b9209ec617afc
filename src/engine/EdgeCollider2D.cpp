#include "engine/EdgeCollider2D.h"

#include <box2d/b2_edge_shape.h>

namespace Engine {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::BuildShapes(ShapeSink& sink) const {
    // Separate two-sided segments: a chain would collide from one side only,
    // and a heap pushed through a wall's back face would pour out.
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        Vector2 a = sink.ToBody(points_[i] + offset());
        Vector2 b = sink.ToBody(points_[i + 1] + offset());
        if ((b - a).SqrMagnitude() < b2_linearSlop * b2_linearSlop) continue;  // Box2D asserts on zero-length edges
        b2EdgeShape e;
        e.SetTwoSided({a.x, a.y}, {b.x, b.y});
        sink.Add(e);
    }
}

}  // namespace Engine
