#include "engine/PickShape.h"

#include "engine/PhysicsSync.h"
#include "engine/PickingWorld.h"

namespace Engine {

PickShape::~PickShape() {
    if (world_) world_->Remove(*this);
}

void PickShape::OnEnable() { PickingWorld::Get().Add(*this); }

void PickShape::OnDisable() {
    if (world_) world_->Remove(*this);
}

void PickShape::OnDestroy() {
    if (world_) world_->Remove(*this);
}

void PickShape::Refresh() {
    const Transform& t = transform();
    uint64_t s = PhysicsSync::Stamp(&t, nullptr);
    if (placedValid_ && s == stamp_) return;
    stamp_ = s;
    placedValid_ = true;
    // One walk up the chain for point, rotation and scale together; a board
    // that is settling moves every shape between two taps.
    Vector3 p = center_;
    Quaternion q;
    Vector3 sc{1, 1, 1};
    for (const Transform* at = &t; at; at = at->parent()) {
        Quaternion r = at->localRotation();
        Vector3 ls = at->localScale();
        p = Vector3::Scale(ls, p);
        // Boards are full of unturned holders (level, controller): skip them.
        if (r.w != 1) {
            p = r * p;
            q = r * q;
        }
        p += at->localPosition();
        sc = Vector3::Scale(ls, sc);
    }
    placed_.centre = p;
    placed_.rotation = q;  // a product of unit quaternions, kept unit by Transform
    placed_.scale = sc;
    bound_ = BoundingRadius(placed_);
}

bool PickShape::MayHit(Vector3 o, Vector3 d, float radius, float maxDistance) const {
    float reach = bound_ + radius;
    Vector3 v = placed_.centre - o;
    float along = Vector3::Dot(v, d);
    if (along < -reach || along > maxDistance + reach) return false;
    return v.SqrMagnitude() - along * along <= reach * reach;
}

bool PickShape::Sweep(Vector3 origin, Vector3 direction, float radius, float maxDistance, PickContact& hit) {
    Vector3 d = direction.Normalized();
    if (d.SqrMagnitude() == 0) return false;
    Refresh();
    if (!MayHit(origin, d, radius, maxDistance)) return false;
    return SweepPlaced(placed_, origin, d, std::max(radius, 0.0f), maxDistance, hit);
}

}  // namespace Engine
