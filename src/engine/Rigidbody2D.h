#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

class b2Body;

namespace Engine {

class Collider2D;
class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class CollisionDetectionMode2D { Discrete, Continuous };

/// Bit flags; FreezeRotation is exact, the position freezes hold the axis
/// after every step.
enum class RigidbodyConstraints2D : uint32_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

/// A 2D physics body in the xy plane. Every enabled collider on this object
/// or below it (down to the next body) is part of its shape. The body owns
/// the object's x, y and rotation about z; the object's z and its tilt about
/// x and y are left as they are. Moving the object from game code teleports
/// the body before the next step or query.
///
/// Mass follows the `mass` field (1 by default) whatever the colliders' sizes,
/// unless `useAutoMass` is set, when it comes from the colliders' densities.
/// Angles and angular velocities are in degrees.
class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    /// A body that is not simulated neither moves nor collides, and its
    /// colliders are not found by queries; its object follows the hierarchy.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool value);

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float mass() const;
    void SetMass(float mass);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool value);
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);

    CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);
    RigidbodyConstraints2D constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints2D flags);
    bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation); }
    void SetFreezeRotation(bool value);

    Vector2 linearVelocity() const;
    void SetLinearVelocity(Vector2 v);
    /// Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// Force: spread over the next step. Impulse: an immediate change of
    /// momentum (velocity changes by impulse / mass).
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    /// World position of the body's origin (the object's x, y).
    Vector2 position() const;
    /// Teleports body and object at once.
    void SetPosition(Vector2 p);
    /// Degrees about z.
    float rotation() const;
    void SetRotation(float degrees);
    /// Moves the body to `p` during the next step, pushing what is in the way
    /// (the way to drive kinematic bodies).
    void MovePosition(Vector2 p);
    void MoveRotation(float degrees);
    Vector2 worldCenterOfMass() const;

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void Sleep();
    void WakeUp();

    /// The Box2D body while the component is enabled (benchmarks, diagnostics).
    b2Body* box2dBody() const { return body_; }
    /// The enabled colliders currently attached to this body.
    const std::vector<Collider2D*>& attachedColliders() const { return attached_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld2D;
    friend class Collider2D;

    void CreateBody();
    void DestroyBody();
    void ApplyMass();
    bool freezesPosition() const;
    void ApplyPendingMoves(float dt);
    void FinishPendingMoves();

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float gravityScale_ = 1;
    float mass_ = 1;
    bool useAutoMass_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;

    // Kept while there is no Box2D body yet (inside a template under
    // construction, or while the object is inactive).
    Vector2 velocity_{};
    float angularVelocityRad_ = 0;
    Vector2 pendingForce_{};
    float pendingTorque_ = 0;

    PhysicsWorld2D* world_ = nullptr;
    b2Body* body_ = nullptr;
    size_t slot_ = 0;
    std::vector<Collider2D*> attached_;
    bool massDirty_ = false;

    // Last pose exchanged with the transform, to tell our own writes from
    // moves made by game code.
    uint64_t stamp_ = 0;
    Vector3 scale_{1, 1, 1};
    float writtenX_ = 0, writtenY_ = 0, writtenAngle_ = 0;
    float tiltX_ = 0, tiltY_ = 0;  // Euler degrees the object keeps
    bool tilted_ = false;
    bool nested_ = false;  // has a body above it in the hierarchy

    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector2 movePosition_{};
    float moveRotationRad_ = 0;
    Vector2 savedVelocity_{};
    float savedAngularVelocity_ = 0;
    Vector2 frozenPosition_{};
};

}  // namespace Engine
