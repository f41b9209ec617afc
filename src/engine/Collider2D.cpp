/*
 * Ties a collider to the physics world while it is enabled. Changes of offset, trigger state,
 * density or shape only mark it dirty there, and the geometric queries call SyncTransforms before
 * they read its fixtures. While world_ is null, changes are just stored and queries return empty
 * answers.
 */
#include "engine/Collider2D.h"

#include "engine/GameObject.h"
#include "engine/PhysicsSync.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace Engine {

Collider2D::~Collider2D() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::OnEnable() { PhysicsWorld2D::Get().AddCollider(*this); }

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::OnDestroy() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::ShapeChanged() {
    if (world_) world_->MarkDirty(*this);
}

void Collider2D::SetOffset(Vector2 o) {
    offset_ = o;
    ShapeChanged();
}

void Collider2D::SetIsTrigger(bool value) {
    if (value == isTrigger_) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider2D::SetDensity(float value) {
    density_ = std::max(value, 0.0f);
    ShapeChanged();
}

void Collider2D::SetSharedMaterial(const PhysicsMaterial2D& m) {
    material_ = m;
    // Box2D lets live fixtures change these values, so nothing is marked dirty. Contacts that
    // already exist keep the values they were made with.
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(m.friction);
        f->SetRestitution(m.bounciness);
    }
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (!world_) return nullptr;
    // Not yet placed (enabled this frame): answer from the hierarchy.
    if (dirty_) return PhysicsSync::NearestBody(transform());
    return owner_;
}

bool Collider2D::OverlapPoint(Vector2 p) const {
    if (!world_) return false;
    world_->SyncTransforms();
    for (const b2Fixture* f : fixtures_) {
        if (!f->GetBody()->IsEnabled()) return false;
        // An edge has no interior for a point to lie in.
        if (f->GetShape()->GetType() != b2Shape::e_edge && f->TestPoint({p.x, p.y})) return true;
    }
    return false;
}

Rect Collider2D::bounds() const {
    if (!world_) return {};
    world_->SyncTransforms();
    // A default b2AABB is uninitialised, so the first box has to start the union instead of being
    // combined into it.
    bool any = false;
    b2AABB all;
    for (const b2Fixture* f : fixtures_) {
        // A chain shape has one child per segment, each with its own box.
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), i);
            if (any)
                all.Combine(box);
            else
                all = box;
            any = true;
        }
    }
    if (!any) return {};
    // Corners (1, 2) and (4, 6) become position (1, 2) and size 3 by 4.
    return {all.lowerBound.x, all.lowerBound.y, all.upperBound.x - all.lowerBound.x, all.upperBound.y - all.lowerBound.y};
}

}  // namespace Engine
