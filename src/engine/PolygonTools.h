#pragma once
#include "engine/Math.h"

#include <array>
#include <vector>

class b2PolygonShape;

namespace Engine::PolygonTools {

/// Fills `out` with the convex hull of `points` when Box2D can take it (at
/// least three points that are not all on one line, at most eight after
/// merging points closer than its tolerance). False leaves `out` untouched:
/// Box2D itself would replace a bad hull with a unit box.
bool MakeConvex(const std::vector<Vector2>& points, b2PolygonShape& out);

/// True when the closed outline is convex (either winding).
bool IsConvex(const std::vector<Vector2>& outline);

/// Ear-clipping triangulation of a simple closed outline (either winding).
std::vector<std::array<Vector2, 3>> Triangulate(const std::vector<Vector2>& outline);

}  // namespace Engine::PolygonTools
