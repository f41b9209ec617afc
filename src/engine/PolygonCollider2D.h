#pragma once
#include "engine/Collider2D.h"

#include <vector>

namespace Engine {

/// A closed outline in the object's space. Convex outlines of up to eight
/// corners are one Box2D polygon; others are cut into triangles.
class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(ShapeSink& sink) const override;

private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace Engine
