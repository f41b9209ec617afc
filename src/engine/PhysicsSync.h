#pragma once
// Helpers shared by the 2D physics and picking for telling whether an
// object's placement changed, and for moving poses between transforms and
// bodies. Internal to the engine.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"

#include <cmath>
#include <cstdint>

namespace Engine {
class Rigidbody2D;
}

namespace Engine::PhysicsSync {

inline uint64_t Mix(uint64_t h, const Transform* t) {
    uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t)) * 0x9E3779B97F4A7C15ull +
                 t->version() * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ x) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
}

/// Changes whenever `t` or anything above it (up to `stop`, exclusive) is
/// moved, scaled or re-parented.
inline uint64_t Stamp(const Transform* t, const Transform* stop) {
    uint64_t h = 0x51ED27;
    for (; t && t != stop; t = t->parent()) h = Mix(h, t);
    return h;
}

/// Like Stamp, but false when `stop` is not above `t` any more.
inline bool StampBelow(const Transform* t, const Transform* stop, uint64_t& out) {
    uint64_t h = 0x51ED27;
    for (; t != stop; t = t->parent()) {
        if (!t) return false;
        h = Mix(h, t);
    }
    out = h;
    return true;
}

inline float WrapAngle(float a) {
    a = std::remainder(a, 2 * Pi);
    return a;
}

constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

/// An object's placement as the 2D physics sees it: x, y and the angle about
/// z in radians, plus the tilt about x and y that the object keeps.
struct Pose {
    float x = 0, y = 0, angle = 0;
    bool tilted = false;
    float tiltX = 0, tiltY = 0;  // Euler degrees
};

inline Pose ReadPose(const Transform& t) {
    Pose p;
    Vector3 w = t.position();
    p.x = w.x;
    p.y = w.y;
    Quaternion q = t.rotation();
    if (std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f) {
        p.angle = 2 * std::atan2(q.z, q.w);
    } else {
        Vector3 e = q.EulerAngles();
        p.tilted = true;
        p.tiltX = e.x;
        p.tiltY = e.y;
        p.angle = e.z * Deg2Rad;
    }
    p.angle = WrapAngle(p.angle);
    return p;
}

inline void WritePose(Transform& t, float x, float y, float angle, bool tilted, float tiltX, float tiltY) {
    Vector3 w = t.position();
    t.SetPosition({x, y, w.z});
    if (!tilted)
        t.SetRotation(Quaternion(0, 0, std::sin(angle / 2), std::cos(angle / 2)));
    else
        t.SetRotation(Quaternion::Euler(tiltX, tiltY, angle * Rad2Deg));
}

/// The nearest Rigidbody2D on `t` or above it that has a live body.
Rigidbody2D* NearestBody(const Transform& t);
/// True when some object strictly above `t` carries a live body.
bool HasBodyAbove(const Transform& t);

}  // namespace Engine::PhysicsSync
