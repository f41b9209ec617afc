#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;

namespace Engine {

class PhysicsWorld2D;
class Rigidbody2D;
class Transform;

/// Surface of a collider.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0;
};

/// Base of the 2D colliders. A collider becomes part of the nearest body on
/// its object or above it; without one it is a static wall. Its placement
/// relative to that body comes from the transforms between them, scale
/// included, and is refreshed when any of them changes. The object's layer
/// decides what it collides with (Physics2D's layer matrix) and which queries
/// find it.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 o);
    /// Triggers are found by queries and take part in no collision response.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    /// Used for the body's mass only when the body has useAutoMass set; it
    /// always shapes how the mass is spread (centre of mass, inertia).
    float density() const { return density_; }
    void SetDensity(float value);
    const PhysicsMaterial2D& sharedMaterial() const { return material_; }
    void SetSharedMaterial(const PhysicsMaterial2D& m);
    float friction() const { return material_.friction; }
    float bounciness() const { return material_.bounciness; }

    /// The body this collider is part of, or nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    /// Exact test of a world point against the collider's current shape.
    bool OverlapPoint(Vector2 worldPoint) const;
    /// World bounds of the collider's shapes (empty rect when it has none).
    Rect bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Hands the collider's Box2D shapes to the world, already placed in the
    /// coordinates of the body they join.
    class ShapeSink {
    public:
        /// A point in the collider's local space (offset not yet added) in
        /// body coordinates.
        virtual Vector2 ToBody(Vector2 local) const = 0;
        /// A length in the collider's local space, scaled the way circles are
        /// (by the larger of the world x and y scales).
        virtual float ScaleLength(float local) const = 0;
        virtual void Add(const b2Shape& shape) = 0;

    protected:
        ~ShapeSink() = default;
    };

protected:
    virtual void BuildShapes(ShapeSink& sink) const = 0;
    /// Subclasses call this after any change of their shape parameters.
    void ShapeChanged();

private:
    friend class PhysicsWorld2D;
    friend class Rigidbody2D;

    Vector2 offset_{};
    bool isTrigger_ = false;
    float density_ = 1;
    PhysicsMaterial2D material_{};

    PhysicsWorld2D* world_ = nullptr;
    size_t slot_ = 0;
    bool dirty_ = false;
    std::vector<b2Fixture*> fixtures_;
    Rigidbody2D* owner_ = nullptr;  // body it joined, or nullptr
    b2Body* ownBody_ = nullptr;     // its own static body when it has no owner
    uint64_t stamp_ = 0;            // transforms between it and its body
    Vector3 staticScale_{1, 1, 1};
    int layer_ = 0;
    uint32_t serial_ = 0;  // registration order: queries report in it
};

}  // namespace Engine
