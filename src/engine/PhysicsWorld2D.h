#pragma once
#include "engine/Math.h"
#include "engine/Runtime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace Engine {

class Collider2D;
class Rigidbody2D;

/// The 2D physics of the running game: one Box2D world stepped with the
/// runtime's fixed step. Before every step (and every query) bodies and
/// shapes are brought up to date with the objects; after it the bodies'
/// poses are written back to the objects. Game code reaches it through
/// `Physics2D`; the application adds it at start-up, before objects exist.
class PhysicsWorld2D : public EngineSystem {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D() override;

    /// The running runtime's world, or nullptr.
    static PhysicsWorld2D* Current();
    /// The running runtime's world, added to the runtime when missing.
    static PhysicsWorld2D& Get();

    void FixedStep(float dt) override;

    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    int velocityIterations = 8;
    int positionIterations = 3;
    /// Whether queries report trigger colliders.
    bool queriesHitTriggers = true;

    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool LayersCollide(int a, int b) const { return (collides_[a & 31] >> (b & 31)) & 1u; }

    /// Every enabled collider on the layers of `mask` that overlaps the disc,
    /// each once, in the order the colliders were enabled.
    std::vector<Collider2D*> OverlapCircleAll(Vector2 centre, float radius, uint32_t mask);
    Collider2D* OverlapCircle(Vector2 centre, float radius, uint32_t mask);
    std::vector<Collider2D*> OverlapPointAll(Vector2 point, uint32_t mask);
    Collider2D* OverlapPoint(Vector2 point, uint32_t mask);

    /// Brings bodies and shapes up to date with the objects now (done before
    /// every step and query anyway).
    void SyncTransforms();

    /// The Box2D world, for benchmarks and diagnostics.
    b2World& box2d() { return *world_; }
    size_t BodyCount() const { return bodies_.size(); }
    size_t ColliderCount() const { return colliders_.size(); }

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    class Filter;

    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void MarkDirty(Collider2D& c);
    void MarkSubtreeDirty(Transform& root);
    void Detach(Collider2D& c);
    void Rebuild(Collider2D& c);
    void SyncBody(Rigidbody2D& rb);
    void SyncCollider(Collider2D& c);
    void WriteBack(Rigidbody2D& rb, bool force);
    void WakeOverlapping(b2Body& body);
    template <class Test>
    void Query(Vector2 lo, Vector2 hi, uint32_t mask, Test&& test, std::vector<Collider2D*>& out);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Filter> filter_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::array<uint32_t, 32> collides_;
    uint32_t nextSerial_ = 0;
    int nestedCount_ = 0;  // bodies with another body above them
    bool anyMassDirty_ = false;
};

}  // namespace Engine
