/*
 * Samples one CurveObject curve into a list. Offset, height and side are drawn once per call, so
 * all points of a list lie on the same curve, while two calls with equal arguments can differ.
 */
#include "core/Curve.h"

#include "core/CurveObject.h"
#include "engine/Random.h"

#include <algorithm>

namespace Mintfall {

using namespace Engine;

std::vector<Vector3> Curve::GeneratePositions(Vector3 origin, Vector3 target) const {
    std::vector<Vector3> points;
    if (poinCounts <= 0) return points;
    // One point has no step between points (t would divide by zero).
    if (poinCounts == 1) return {origin};
    const float offset = Random::Range(offsetMin, offsetMax);
    const float height = Random::Range(heightMin, heightMax);
    const auto side = Random::Range(0, 2) == 0 ? CurveObject::Side::Left : CurveObject::Side::Right;
    const Vector3 p1 = CurveObject::SideControlPoint(origin, target, offset, height, side);
    points.reserve(static_cast<size_t>(poinCounts));
    for (int i = 0; i < poinCounts; ++i) {
        // Dividing by poinCounts - 1 includes both ends: 5 points give t = 0, 0.25, 0.5, 0.75 and
        // 1.
        const float t = static_cast<float>(i) / static_cast<float>(poinCounts - 1);
        points.push_back(CurveObject::CalculateCurve(t, origin, p1, target));
    }
    return points;
}

void Curve::OnValidate() {
    offsetMax = std::max(offsetMax, offsetMin);
    heightMax = std::max(heightMax, heightMin);
}

}  // namespace Mintfall
