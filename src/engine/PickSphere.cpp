/*
 * Sweeps a sphere against a ball by growing the ball by the swept radius and casting a plain ray
 * at the result.
 */
#include "engine/PickSphere.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void PickSphere::SetRadius(float r) {
    radius_ = std::max(r, 0.0f);
    SizeChanged();
}

float PickSphere::BoundingRadius(const Placement& p) const {
    return radius_ * std::max({std::fabs(p.scale.x), std::fabs(p.scale.y), std::fabs(p.scale.z)});
}

bool PickSphere::SweepPlaced(const Placement& p, Vector3 o, Vector3 d, float radius, float maxDistance,
                             PickContact& hit) const {
    float own = BoundingRadius(p);
    float reach = own + radius;
    Vector3 m = o - p.centre;
    float b = Vector3::Dot(m, d);
    float c = m.SqrMagnitude() - reach * reach;
    if (c <= 0) {
        hit = {0, Vector3::Zero(), -d};
        return true;
    }
    if (b > 0) return false;  // outside and moving away
    float disc = b * b - c;
    if (disc < 0) return false;
    // Works because d has unit length: starting 5 away, heading at the centre with reach 1, b =
    // -5, c = 24 and disc = 1, so t = 4.
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    Vector3 n = reach > 0 ? (o + d * t - p.centre) / reach : -d;
    hit = {t, p.centre + n * own, n};
    return true;
}

}  // namespace Engine
