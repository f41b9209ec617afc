/*
 * Keeps a Box2D world in step with the scene's transforms, in both directions. Adding or changing
 * a collider only marks it dirty; SyncTransforms later builds its fixtures, on the nearest body
 * above it or on a static body of its own. FixedStep syncs, steps Box2D and writes the moved poses
 * back, while queries sync first so that they see moves made since the last step. Hash stamps of
 * the transform chain tell whether anything was moved from outside, so each write made here must
 * refresh the stamp. Box2D fixtures point back to their collider through user data.
 */
#include "engine/PhysicsWorld2D.h"

#include "engine/Collider2D.h"
#include "engine/PhysicsSync.h"
#include "engine/Rigidbody2D.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>

namespace Engine {

using namespace PhysicsSync;

// Replaces Box2D's own category and group filtering with the layer table. It reads the cached
// layer_, so a layer change takes effect only after SyncCollider has copied it. A fixture without
// a collider collides with everything.
class PhysicsWorld2D::Filter : public b2ContactFilter {
public:
    explicit Filter(const PhysicsWorld2D& w) : w_(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        auto* ca = reinterpret_cast<const Collider2D*>(a->GetUserData().pointer);
        auto* cb = reinterpret_cast<const Collider2D*>(b->GetUserData().pointer);
        return !ca || !cb || w_.LayersCollide(ca->layer_, cb->layer_);
    }

private:
    const PhysicsWorld2D& w_;
};

namespace {

// Places a collider's shapes in the frame of the Box2D body it joins.
class Sink final : public Collider2D::ShapeSink {
public:
    Sink(const Transform& t, b2Body& body, Collider2D& c, std::vector<b2Fixture*>& out, const b2FixtureDef& def)
        : t_(t), body_(body), xf_(body.GetTransform()), c_(c), out_(out), def_(def) {
        Vector3 s = t.lossyScale();
        // One factor has to serve for lengths such as a radius, so the larger axis wins: a scale
        // of (2, -3) turns 0.5 into 1.5.
        scale_ = std::max(std::fabs(s.x), std::fabs(s.y));
    }
    Vector2 ToBody(Vector2 local) const override {
        Vector3 w = t_.TransformPoint(Vector3(local.x, local.y, 0));
        // Goes through world space: for an unrotated body at (3, 0), a point at world (5, 1)
        // becomes (2, 1) in the body's frame.
        b2Vec2 l = b2MulT(xf_, b2Vec2(w.x, w.y));
        return {l.x, l.y};
    }
    float ScaleLength(float local) const override { return local * scale_; }
    void Add(const b2Shape& shape) override {
        b2FixtureDef d = def_;
        d.shape = &shape;
        d.userData.pointer = reinterpret_cast<uintptr_t>(&c_);
        // CreateFixture clones the shape, so the caller may pass a temporary.
        out_.push_back(body_.CreateFixture(&d));
    }

private:
    const Transform& t_;
    b2Body& body_;
    b2Transform xf_;
    Collider2D& c_;
    std::vector<b2Fixture*>& out_;
    const b2FixtureDef& def_;
    float scale_ = 1;
};

// Exact distance from a point to a fixture's shape, ignoring Box2D's polygon
// skin (a box must not reach further than its size says).
float DistanceToFixture(const b2Fixture& f, b2Vec2 p) {
    const b2Shape* s = f.GetShape();
    const b2Transform& xf = f.GetBody()->GetTransform();
    if (s->GetType() == b2Shape::e_circle) {
        auto* c = static_cast<const b2CircleShape*>(s);
        // A point inside the circle would give a negative value, so it is raised to 0.
        return std::max(0.0f, b2Distance(b2Mul(xf, c->m_p), p) - c->m_radius);
    }
    if (s->GetType() == b2Shape::e_polygon && static_cast<const b2PolygonShape*>(s)->TestPoint(xf, p)) return 0;
    b2DistanceInput in;
    in.proxyA.Set(s, 0);
    in.proxyB.Set(&p, 1, 0);
    in.transformA = xf;
    in.transformB.SetIdentity();
    in.useRadii = false;
    b2SimplexCache cache;
    // b2Distance reads the cache as input; a count of zero makes it start without an earlier
    // result.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance;
}

bool FixtureContains(const b2Fixture& f, b2Vec2 p) {
    const b2Shape* s = f.GetShape();
    const b2Transform& xf = f.GetBody()->GetTransform();
    if (s->GetType() == b2Shape::e_circle) {
        auto* c = static_cast<const b2CircleShape*>(s);
        return b2DistanceSquared(b2Mul(xf, c->m_p), p) <= c->m_radius * c->m_radius;
    }
    if (s->GetType() == b2Shape::e_polygon) return static_cast<const b2PolygonShape*>(s)->TestPoint(xf, p);
    return false;  // lines have no inside
}

struct Candidates : b2QueryCallback {
    std::vector<b2Fixture*> found;
    // Returning true keeps the search going. A shape with several children can be reported more
    // than once; Query drops the repeats.
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

struct Waker : b2QueryCallback {
    bool ReportFixture(b2Fixture* f) override {
        if (f->GetBody()->GetType() == b2_dynamicBody) f->GetBody()->SetAwake(true);
        return true;
    }
};

}  // namespace

// --- life ---------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D() : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    filter_ = std::make_unique<Filter>(*this);
    // Box2D keeps only the raw pointer, so filter_ must stay alive for as long as the world may
    // use it.
    world_->SetContactFilter(filter_.get());
    collides_.fill(0xFFFFFFFFu);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Components that outlive the world forget it instead of touching freed memory.
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->fixtures_.clear();
        c->owner_ = nullptr;
        c->ownBody_ = nullptr;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
        rb->attached_.clear();
    }
}

PhysicsWorld2D* PhysicsWorld2D::Current() {
    return Runtime::HasInstance() ? Runtime::Instance().GetSystem<PhysicsWorld2D>() : nullptr;
}

PhysicsWorld2D& PhysicsWorld2D::Get() {
    if (PhysicsWorld2D* w = Current()) return *w;
    // The world belongs with the systems added at start-up, where its place in
    // the frame order is fixed; one made on first use would step out of order.
    assert(!"no physics world: add it with the runtime's systems first");
    return Runtime::Instance().AddSystem<PhysicsWorld2D>();
}

Vector2 PhysicsWorld2D::gravity() const {
    b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld2D::SetGravity(Vector2 g) {
    world_->SetGravity({g.x, g.y});
    // Sleeping bodies are not integrated, so without this a resting body would ignore the new
    // gravity.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void PhysicsWorld2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // The table is kept symmetric: ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row
    // 5.
    auto set = [&](int x, int y) {
        if (ignore)
            collides_[x] &= ~(1u << y);
        else
            collides_[x] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    // Existing contacts are re-judged on the next step.
    for (Collider2D* c : colliders_)
        if (c->layer_ == a || c->layer_ == b)
            for (b2Fixture* f : c->fixtures_) f->Refilter();
}

bool PhysicsWorld2D::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !LayersCollide(a, b);
}

// --- registration -------------------------------------------------------------

void PhysicsWorld2D::AddBody(Rigidbody2D& rb) {
    rb.world_ = this;
    rb.slot_ = bodies_.size();
    bodies_.push_back(&rb);
    rb.CreateBody();
    rb.nested_ = HasBodyAbove(rb.transform());
    // FixedStep skips its extra write-back passes while this count is zero, so it must match the
    // number of bodies with nested_ set.
    if (rb.nested_) ++nestedCount_;
    // Colliders below may have belonged to a body further up, or been walls.
    MarkSubtreeDirty(rb.transform());
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D& rb) {
    if (rb.world_ != this) return;
    rb.DestroyBody();
    if (rb.nested_) --nestedCount_;
    rb.nested_ = false;
    // Fills the gap with the last body, which makes removal constant time but changes the order of
    // the list. The moved body's slot_ has to follow; removing the last one works too, as it is
    // copied onto itself.
    size_t i = rb.slot_;
    bodies_[i] = bodies_.back();
    bodies_[i]->slot_ = i;
    bodies_.pop_back();
    rb.world_ = nullptr;
}

void PhysicsWorld2D::AddCollider(Collider2D& c) {
    c.world_ = this;
    c.slot_ = colliders_.size();
    // Serials only rise, so they record the order of registration even after removals have
    // shuffled the list. Query sorts by them.
    c.serial_ = ++nextSerial_;
    c.layer_ = c.gameObject().layer();
    c.dirty_ = true;
    colliders_.push_back(&c);
}

void PhysicsWorld2D::RemoveCollider(Collider2D& c) {
    if (c.world_ != this) return;
    // Must come before world_ is cleared and the slot is reused, while the fixtures and the owner
    // are still known.
    Detach(c);
    size_t i = c.slot_;
    colliders_[i] = colliders_.back();
    colliders_[i]->slot_ = i;
    colliders_.pop_back();
    c.world_ = nullptr;
    c.dirty_ = false;
}

void PhysicsWorld2D::MarkDirty(Collider2D& c) {
    if (c.world_ == this) c.dirty_ = true;
}

void PhysicsWorld2D::MarkSubtreeDirty(Transform& root) {
    for (Collider2D* c : root.gameObject().GetComponentsInChildren<Collider2D>()) MarkDirty(*c);
}

void PhysicsWorld2D::Detach(Collider2D& c) {
    // Fixtures go before the collider's own body, because destroying that body would free them and
    // leave these pointers dangling.
    for (b2Fixture* f : c.fixtures_) f->GetBody()->DestroyFixture(f);
    c.fixtures_.clear();
    if (Rigidbody2D* o = c.owner_) {
        std::erase(o->attached_, &c);
        // Only flagged here, so that a body losing or gaining several colliders gets its mass
        // worked out once, at the end of SyncTransforms.
        o->massDirty_ = true;
        anyMassDirty_ = true;
        c.owner_ = nullptr;
    }
    if (c.ownBody_) {
        world_->DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    }
}

void PhysicsWorld2D::Rebuild(Collider2D& c) {
    Detach(c);
    c.dirty_ = false;
    Transform& t = c.transform();
    Rigidbody2D* owner = NearestBody(t);
    b2Body* body;
    if (owner) {
        body = owner->body_;
        // The stamp stops below the owner, so moving the body itself does not force its colliders
        // to be rebuilt.
        c.stamp_ = Stamp(&t, &owner->transform());
    } else {
        Pose pose = ReadPose(t);
        b2BodyDef d;
        d.type = b2_staticBody;
        d.position.Set(pose.x, pose.y);
        d.angle = pose.angle;
        body = c.ownBody_ = world_->CreateBody(&d);
        // A Box2D body has a position and an angle but no scale. The scale is baked into the
        // shapes, so it is remembered to detect when they must be built again.
        c.staticScale_ = t.lossyScale();
        c.stamp_ = Stamp(&t, nullptr);
    }
    c.layer_ = c.gameObject().layer();
    b2FixtureDef def;
    def.density = c.density_;
    def.friction = c.material_.friction;
    def.restitution = c.material_.bounciness;
    def.isSensor = c.isTrigger_;
    Sink sink(t, *body, c, c.fixtures_, def);
    c.BuildShapes(sink);
    if (owner) {
        c.owner_ = owner;
        owner->attached_.push_back(&c);
        owner->massDirty_ = true;
        anyMassDirty_ = true;
        if (body->GetType() != b2_staticBody) body->SetAwake(true);
    } else {
        // Box2D does not wake sleeping bodies when a static one appears among them.
        WakeOverlapping(*body);
    }
}

// --- keeping objects and bodies in step ----------------------------------------

void PhysicsWorld2D::SyncBody(Rigidbody2D& rb) {
    if (!rb.body_) return;
    Transform& t = rb.transform();
    uint64_t s = Stamp(&t, nullptr);
    if (s == rb.stamp_) return;
    rb.stamp_ = s;
    Vector3 scale = t.lossyScale();
    if (!(scale == rb.scale_)) {
        rb.scale_ = scale;
        // Fixtures hold scaled sizes, so they must be rebuilt. SyncTransforms handles colliders
        // after bodies, so this happens in the same pass.
        for (Collider2D* c : rb.attached_) c->dirty_ = true;
    }
    bool nested = HasBodyAbove(t);
    if (nested != rb.nested_) {
        nestedCount_ += nested ? 1 : -1;
        rb.nested_ = nested;
    }
    Pose pose = ReadPose(t);
    rb.tilted_ = pose.tilted;
    rb.tiltX_ = pose.tiltX;
    rb.tiltY_ = pose.tiltY;
    b2Body& b = *rb.body_;
    // Takes the shortest turn from the body's current angle, which may hold several full turns. A
    // body at 7.0 rad with a transform reading 0.8 goes to about 7.083, not back to 0.8.
    float angle = b.GetAngle() + WrapAngle(pose.angle - b.GetAngle());
    b2Vec2 p = b.GetPosition();
    // Moving a body also wakes it or its neighbours, so differences within rounding are ignored
    // and resting bodies stay asleep.
    if (std::fabs(p.x - pose.x) > 1e-6f || std::fabs(p.y - pose.y) > 1e-6f || std::fabs(angle - b.GetAngle()) > 1e-6f) {
        b.SetTransform({pose.x, pose.y}, angle);
        if (b.GetType() == b2_dynamicBody)
            b.SetAwake(true);
        else
            WakeOverlapping(b);
    }
    rb.writtenX_ = pose.x;
    rb.writtenY_ = pose.y;
    rb.writtenAngle_ = b.GetAngle();
}

void PhysicsWorld2D::SyncCollider(Collider2D& c) {
    if (c.dirty_) {
        Rebuild(c);
        return;
    }
    Transform& t = c.transform();
    if (c.owner_) {
        // Only the transforms between the collider and its body place it;
        // the body's own pose is the body's business.
        uint64_t s;
        // StampBelow fails when the collider has been moved out from under its owner. In that case
        // s is not set, and the short circuit avoids reading it.
        if (!StampBelow(&t, &c.owner_->transform(), s) || s != c.stamp_) {
            Rebuild(c);
            return;
        }
    } else if (c.ownBody_) {
        uint64_t s = Stamp(&t, nullptr);
        if (s != c.stamp_) {
            // A wall that moved; it may also have been put under a body.
            if (!(t.lossyScale() == c.staticScale_) || NearestBody(t)) {
                Rebuild(c);
                return;
            }
            // With the scale unchanged the shapes still fit, so the static body is moved instead
            // of being rebuilt.
            Pose pose = ReadPose(t);
            c.ownBody_->SetTransform({pose.x, pose.y}, pose.angle);
            WakeOverlapping(*c.ownBody_);
            c.stamp_ = s;
        }
    }
    // Checked apart from the stamps, which cover transforms only.
    int layer = c.gameObject().layer();
    if (layer != c.layer_) {
        c.layer_ = layer;
        for (b2Fixture* f : c.fixtures_) f->Refilter();
    }
}

void PhysicsWorld2D::SyncTransforms() {
    // Bodies come first because a changed scale marks their colliders dirty, colliders next
    // because rebuilding them flags masses, and masses last.
    for (Rigidbody2D* rb : bodies_) SyncBody(*rb);
    for (Collider2D* c : colliders_) SyncCollider(*c);
    if (anyMassDirty_) {
        anyMassDirty_ = false;
        for (Rigidbody2D* rb : bodies_)
            if (rb->massDirty_) rb->ApplyMass();
    }
}

void PhysicsWorld2D::WriteBack(Rigidbody2D& rb, bool force) {
    b2Body* b = rb.body_;
    if (!b || !b->IsEnabled()) return;
    b2Vec2 p = b->GetPosition();
    float a = b->GetAngle();
    // An exact comparison is intended: a body that did not move reports the same values, and its
    // transform is left untouched.
    if (!force && p.x == rb.writtenX_ && p.y == rb.writtenY_ && a == rb.writtenAngle_) return;
    Transform& t = rb.transform();
    WritePose(t, p.x, p.y, a, rb.tilted_, rb.tiltX_, rb.tiltY_);
    rb.writtenX_ = p.x;
    rb.writtenY_ = p.y;
    rb.writtenAngle_ = a;
    // Without the new stamp, the next SyncBody would take this write for a move made by the game.
    rb.stamp_ = Stamp(&t, nullptr);
}

void PhysicsWorld2D::WakeOverlapping(b2Body& body) {
    // The contact list covers bodies that were near the old place, which may have lost their
    // support; the box queries below find those at the new one.
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) e->other->SetAwake(true);
    Waker w;
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, body.GetTransform(), i);
            world_->QueryAABB(&w, box);
        }
    }
}

void PhysicsWorld2D::FixedStep(float dt) {
    if (dt <= 0) return;
    // Moves made by the game must reach Box2D before the step, or WriteBack would overwrite them
    // with the old simulated pose.
    SyncTransforms();
    for (Rigidbody2D* rb : bodies_)
        if (rb->hasMovePosition_ || rb->hasMoveRotation_ || rb->freezesPosition()) rb->ApplyPendingMoves(dt);
    world_->Step(dt, velocityIterations, positionIterations);
    for (Rigidbody2D* rb : bodies_) {
        // Runs before WriteBack, so the transform receives the pose left after the pending move
        // has been finished.
        if (rb->hasMovePosition_ || rb->hasMoveRotation_ || rb->freezesPosition()) rb->FinishPendingMoves();
        WriteBack(*rb, false);
    }
    if (nestedCount_ > 0) {
        // A body below another keeps its own world pose: writing the parent's
        // pose moved it in the hierarchy, so write it back again (deepest
        // chains need one more pass per level).
        for (int pass = 0; pass < 8; ++pass) {
            bool again = false;
            for (Rigidbody2D* rb : bodies_) {
                if (!rb->nested_ || !rb->body_ || !rb->body_->IsEnabled()) continue;
                // For a chain A > B > C listed as C, B, A, the first pass writes C and then B,
                // which moves C again. The second pass writes C, and the third finds nothing to do
                // and ends the loop.
                if (Stamp(&rb->transform(), nullptr) == rb->stamp_) continue;
                WriteBack(*rb, true);
                again = true;
            }
            if (!again) break;
        }
    }
}

// --- queries ------------------------------------------------------------------

template <class Test>
void PhysicsWorld2D::Query(Vector2 lo, Vector2 hi, uint32_t mask, Test&& test, std::vector<Collider2D*>& out) {
    SyncTransforms();
    Candidates cands;
    b2AABB box;
    box.lowerBound.Set(lo.x, lo.y);
    box.upperBound.Set(hi.x, hi.y);
    world_->QueryAABB(&cands, box);
    // Fat boxes only say "maybe": every candidate gets an exact test.
    for (b2Fixture* f : cands.found) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (!c || !(mask & LayerBit(c->gameObject().layer()))) continue;
        if (c->isTrigger_ && !queriesHitTriggers) continue;
        // A collider may own several fixtures but is listed once.
        if (std::find(out.begin(), out.end(), c) != out.end()) continue;
        if (test(*f)) out.push_back(c);
    }
    // Box2D reports fixtures in tree order, which shifts as things move; sorting by serial makes
    // the results repeatable.
    std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) { return a->serial_ < b->serial_; });
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapCircleAll(Vector2 centre, float radius, uint32_t mask) {
    std::vector<Collider2D*> out;
    // A negative radius counts as 0. That can still match a line passing through the centre, which
    // OverlapPointAll does not report.
    radius = std::max(radius, 0.0f);
    b2Vec2 c(centre.x, centre.y);
    Query(centre - Vector2(radius, radius), centre + Vector2(radius, radius), mask,
          [&](const b2Fixture& f) { return DistanceToFixture(f, c) <= radius; }, out);
    return out;
}

Collider2D* PhysicsWorld2D::OverlapCircle(Vector2 centre, float radius, uint32_t mask) {
    auto all = OverlapCircleAll(centre, radius, mask);
    // The first entry is the collider registered earliest, not the one nearest to the centre.
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapPointAll(Vector2 point, uint32_t mask) {
    std::vector<Collider2D*> out;
    b2Vec2 p(point.x, point.y);
    // The box has no extent, since it only has to find the candidates whose bounds contain the
    // point.
    Query(point, point, mask, [&](const b2Fixture& f) { return FixtureContains(f, p); }, out);
    return out;
}

Collider2D* PhysicsWorld2D::OverlapPoint(Vector2 point, uint32_t mask) {
    auto all = OverlapPointAll(point, mask);
    return all.empty() ? nullptr : all.front();
}

}  // namespace Engine
