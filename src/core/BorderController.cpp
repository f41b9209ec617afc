#include "core/BorderController.h"

#include "engine/EdgeCollider2D.h"
#include "engine/Log.h"
#include "util/VectorExtension.h"

#include <cmath>

namespace Mintfall {

using namespace Engine;

void BorderController::Start() { RememberDefaults(); }

// Also run by the first update or reset, so a call before the scene started
// still works from the authored points. False (logged) when the funnels
// cannot be stretched: a collider missing or too few points to index.
bool BorderController::RememberDefaults() {
    if (remembered_) return true;
    if (!funnelLeftCollider || !funnelRightCollider) {
        Log::Warning("BorderController: funnel colliders are not set");
        return false;
    }
    defaultFunnelLeftPoints = funnelLeftCollider->points();
    defaultFunnelRightPoints = funnelRightCollider->points();
    if (defaultFunnelLeftPoints.size() < 2 || defaultFunnelRightPoints.size() < 3) {
        Log::Warningf("BorderController: funnels need at least 3 points (left {}, right {})",
                      defaultFunnelLeftPoints.size(), defaultFunnelRightPoints.size());
        return false;
    }
    const Vector2 r1 = defaultFunnelRightPoints[1], r2 = defaultFunnelRightPoints[2];
    const float rise = std::fabs(r2.y - r1.y);
    // A level wall has no length per height; keep it as long as it is then.
    distanceMultiplier = rise > 0.00001f ? Vector2::Distance(r2, r1) / rise : 1.0f;
    remembered_ = true;
    return true;
}

void BorderController::UpdateFunnelPoints(float maxYPosition) {
    if (!RememberDefaults()) return;
    const float k = (maxYPosition - defaultFunnelRightPoints[1].y) * distanceMultiplier;

    std::vector<Vector2> left = defaultFunnelLeftPoints;
    left[0] = left[1] + VectorExtension::DirectionTo(left[1], left[0]) * k;
    std::vector<Vector2> right = defaultFunnelRightPoints;
    right[2] = right[1] + VectorExtension::DirectionTo(right[1], right[2]) * k;

    funnelLeftCollider->SetPoints(std::move(left));
    funnelRightCollider->SetPoints(std::move(right));
}

void BorderController::ResetFunnelPoints() {
    if (!RememberDefaults()) return;
    funnelLeftCollider->SetPoints(defaultFunnelLeftPoints);
    funnelRightCollider->SetPoints(defaultFunnelRightPoints);
}

void BorderController::SetBorderColliderEnabled(bool isEnabled) {
    if (borderCollider) borderCollider->SetEnabled(isEnabled);
}

}  // namespace Mintfall
