/*
 * Turns an outline into Box2D polygons: one when it is convex and small enough, otherwise
 * triangles.
 */
#include "engine/PolygonCollider2D.h"

#include "engine/PolygonTools.h"

#include <box2d/b2_polygon_shape.h>

namespace Engine {

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::BuildShapes(ShapeSink& sink) const {
    std::vector<Vector2> outline;
    outline.reserve(points_.size());
    for (Vector2 p : points_) outline.push_back(sink.ToBody(p + offset()));
    b2PolygonShape poly;
    if (outline.size() <= b2_maxPolygonVertices && PolygonTools::IsConvex(outline) &&
        PolygonTools::MakeConvex(outline, poly)) {
        sink.Add(poly);
        return;
    }
    // Also reached when MakeConvex refuses a convex outline; slivers it refuses are skipped, so a
    // degenerate outline can add no shape.
    for (auto& t : PolygonTools::Triangulate(outline))
        if (PolygonTools::MakeConvex({t[0], t[1], t[2]}, poly)) sink.Add(poly);
}

}  // namespace Engine
