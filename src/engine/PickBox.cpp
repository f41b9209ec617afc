#include "engine/PickBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();

float Axis(Vector3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
void SetAxis(Vector3& v, int i, float x) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = x; }

// Entry time of a ray into the sphere (o outside it), or Inf.
float RaySphere(Vector3 o, Vector3 d, Vector3 c, float r) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float cc = m.SqrMagnitude() - r * r;
    if (cc > 0 && b > 0) return Inf;
    float disc = b * b - cc;
    if (disc < 0) return Inf;
    return std::max(0.0f, -b - std::sqrt(disc));
}

// Entry time of a ray into the capsule around segment a-b, or Inf.
float RayCapsule(Vector3 o, Vector3 d, Vector3 a, Vector3 b, float r) {
    float best = std::min(RaySphere(o, d, a, r), RaySphere(o, d, b, r));
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    if (len2 <= 1e-12f) return best;
    Vector3 ao = o - a;
    Vector3 dp = d - ab * (Vector3::Dot(d, ab) / len2);
    Vector3 op = ao - ab * (Vector3::Dot(ao, ab) / len2);
    float qa = dp.SqrMagnitude();
    if (qa <= 1e-12f) return best;  // parallel to the axis: only the caps count
    float qb = 2 * Vector3::Dot(dp, op);
    float qc = op.SqrMagnitude() - r * r;
    float disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return best;
    float t = (-qb - std::sqrt(disc)) / (2 * qa);
    if (t < 0) return best;
    float s = Vector3::Dot(ao + d * t, ab) / len2;
    if (s >= 0 && s <= 1) best = std::min(best, t);
    return best;
}

}  // namespace

void PickBox::SetSize(Vector3 s) {
    size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    SizeChanged();
}

float PickBox::BoundingRadius(const Placement& p) const {
    return (Vector3::Scale(size_, {std::fabs(p.scale.x), std::fabs(p.scale.y), std::fabs(p.scale.z)}) / 2).Magnitude();
}

// The sweep of a sphere against a box is a ray against the box rounded by
// the sphere's radius: enter the box grown by the radius, then, when the
// entry lies beside an edge or corner, against that edge's capsule instead.
bool PickBox::SweepPlaced(const Placement& p, Vector3 origin, Vector3 direction, float r, float maxDistance,
                          PickContact& hit) const {
    Quaternion inv = p.rotation.Inverse();
    Vector3 o = inv * (origin - p.centre);
    Vector3 d = inv * direction;
    Vector3 e = Vector3::Scale(size_, {std::fabs(p.scale.x), std::fabs(p.scale.y), std::fabs(p.scale.z)}) / 2;

    auto clampToBox = [&](Vector3 q) {
        return Vector3{std::clamp(q.x, -e.x, e.x), std::clamp(q.y, -e.y, e.y), std::clamp(q.z, -e.z, e.z)};
    };
    if ((o - clampToBox(o)).SqrMagnitude() <= r * r) {
        hit = {0, Vector3::Zero(), -direction};
        return true;
    }

    // Slabs of the grown box.
    float tmin = 0, tmax = maxDistance;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        float oi = Axis(o, i), di = Axis(d, i), ei = Axis(e, i) + r;
        if (std::fabs(di) < 1e-9f) {
            if (oi < -ei || oi > ei) return false;
            continue;
        }
        float t1 = (-ei - oi) / di, t2 = (ei - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            enterAxis = i;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    float t = tmin;
    if (r > 0) {
        Vector3 q = o + d * t;
        int outside = 0, outMask = 0;
        const float tol = 1e-5f;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(Axis(q, i)) > Axis(e, i) + tol) {
                ++outside;
                outMask |= 1 << i;
            }
        }
        if (outside >= 2) {
            // Beside an edge (two axes out) or a corner (three).
            Vector3 corner;
            for (int i = 0; i < 3; ++i) SetAxis(corner, i, Axis(q, i) < 0 ? -Axis(e, i) : Axis(e, i));
            float best = Inf;
            for (int i = 0; i < 3; ++i) {
                if (outside == 2 && (outMask & (1 << i))) continue;  // the edge runs along the axis still inside
                Vector3 other = corner;
                SetAxis(other, i, -Axis(corner, i));
                best = std::min(best, RayCapsule(o, d, corner, other, r));
            }
            if (best > maxDistance) return false;
            t = best;
        }
    }
    Vector3 q = o + d * t;
    Vector3 onBox = clampToBox(q);
    Vector3 n = q - onBox;
    if (n.SqrMagnitude() > 1e-12f) {
        n = n.Normalized();
    } else {
        n = Vector3::Zero();
        int axis = enterAxis >= 0 ? enterAxis : 0;
        SetAxis(n, axis, Axis(d, axis) > 0 ? -1.0f : 1.0f);
    }
    hit = {t, p.centre + p.rotation * onBox, p.rotation * n};
    return true;
}

}  // namespace Engine
