/*
 * Ties a component's settings and motion to a Box2D body that lives from CreateBody to
 * DestroyBody. Settings stay in members and are forwarded while there is a body, so a new one can
 * be built from them. Velocities live in the body while it exists and in members otherwise.
 * Requested moves are carried out around a physics step: ApplyPendingMoves before it turns targets
 * into velocities, FinishPendingMoves after it sets the exact pose and puts the earlier velocities
 * back.
 */
#include "engine/Rigidbody2D.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/PhysicsSync.h"
#include "engine/PhysicsWorld2D.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace Engine {

using namespace PhysicsSync;

namespace PhysicsSync {

// Starts at the given transform itself and climbs to the root. A component without a live Box2D
// body is passed over, so the search may end at a body further up.
Rigidbody2D* NearestBody(const Transform& start) {
    for (const Transform* t = &start; t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->box2dBody()) return rb;
    return nullptr;
}

// Starts at the parent, so a body on the object itself does not count.
bool HasBodyAbove(const Transform& t) { return t.parent() && NearestBody(*t.parent()); }

}  // namespace PhysicsSync

namespace {

b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// Inertia of a body without shapes, so that a torque still turns it: a disc
// of radius 0.5 of the body's mass.
constexpr float BareInertiaPerMass = 0.125f;

}  // namespace

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld2D::Get().AddBody(*this); }

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::OnDestroy() {
    if (world_) world_->RemoveBody(*this);
}

// Needs world_ to be set already. The pose comes from the transform, everything else from the
// members, including velocities DestroyBody saved.
void Rigidbody2D::CreateBody() {
    Transform& t = transform();
    Pose pose = ReadPose(t);
    b2BodyDef d;
    d.type = ToBox2D(bodyType_);
    d.position.Set(pose.x, pose.y);
    d.angle = pose.angle;
    d.linearVelocity.Set(velocity_.x, velocity_.y);
    d.angularVelocity = angularVelocityRad_;
    d.linearDamping = drag_;
    d.angularDamping = angularDrag_;
    d.gravityScale = gravityScale_;
    d.bullet = detection_ == CollisionDetectionMode2D::Continuous;
    d.fixedRotation = freezeRotation();
    d.enabled = simulated_;
    // Leads from the Box2D body back to this component, which therefore has to outlive the body.
    d.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->world_->CreateBody(&d);
    ApplyMass();
    // Forces added while there was no body were only collected. Box2D holds them until its next
    // step, so they act for that step; impulses already went into the velocities above.
    if (pendingForce_.x != 0 || pendingForce_.y != 0) body_->ApplyForceToCenter({pendingForce_.x, pendingForce_.y}, true);
    if (pendingTorque_ != 0) body_->ApplyTorque(pendingTorque_, true);
    pendingForce_ = {};
    pendingTorque_ = 0;
    tilted_ = pose.tilted;
    tiltX_ = pose.tiltX;
    tiltY_ = pose.tiltY;
    scale_ = t.lossyScale();
    // Transform and body agree at this moment; the stamp and the written values record that pose.
    stamp_ = Stamp(&t, nullptr);
    writtenX_ = pose.x;
    writtenY_ = pose.y;
    writtenAngle_ = pose.angle;
}

void Rigidbody2D::DestroyBody() {
    if (!body_) return;
    // Keep the motion for when the body comes back.
    velocity_ = {body_->GetLinearVelocity().x, body_->GetLinearVelocity().y};
    angularVelocityRad_ = body_->GetAngularVelocity();
    auto attached = std::move(attached_);
    // A moved-from container has no guaranteed content, so it is emptied explicitly. The body thus
    // lists no colliders by the time MarkDirty runs.
    attached_.clear();
    for (Collider2D* c : attached) {
        // Box2D frees a body's fixtures along with it. Destroying them here and clearing the list
        // keeps colliders from holding dangling pointers.
        for (b2Fixture* f : c->fixtures_) body_->DestroyFixture(f);
        c->fixtures_.clear();
        c->owner_ = nullptr;
        world_->MarkDirty(*c);  // joins the next body up, or becomes a wall
    }
    world_->world_->DestroyBody(body_);
    body_ = nullptr;
    // Moves not yet carried out are dropped with the body.
    hasMovePosition_ = hasMoveRotation_ = false;
}

// Lets Box2D work out mass, centre and inertia from the fixtures first, then replaces the mass
// unless it is automatic. Only dynamic bodies have a mass in Box2D, so other types return early.
void Rigidbody2D::ApplyMass() {
    massDirty_ = false;
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    body_->ResetMassData();
    if (useAutoMass_) return;
    bool shaped = false;
    // Fixtures of zero density add no mass. Without one that weighs something, md.mass could not
    // serve as the divisor below.
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) shaped = shaped || f->GetDensity() > 0;
    b2MassData md;
    body_->GetMassData(&md);
    float m = std::max(mass_, 1e-4f);
    if (!shaped) {
        md.center.SetZero();
        md.I = freezeRotation() ? 0 : m * BareInertiaPerMass;
    } else {
        // Same spread of mass as the shapes give, scaled to the chosen mass.
        float ic = md.I - md.mass * b2Dot(md.center, md.center);
        // Box2D gives inertia about the body's origin, so the part due to the centre's offset is
        // taken off, the rest scaled and the offset part added for the new mass. With I 3, mass 2,
        // squared offset 0.5 and a chosen mass of 4, ic is 3 - 1 = 2 and the result 2 * 2 + 4 *
        // 0.5 = 6.
        md.I = ic * (m / md.mass) + m * b2Dot(md.center, md.center);
    }
    md.mass = m;
    body_->SetMassData(&md);
}

// --- settings -----------------------------------------------------------------

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (!body_) return;
    body_->SetType(ToBox2D(type));
    // SetType makes Box2D recompute the mass from the fixtures, so a chosen mass has to be put
    // back.
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool value) {
    if (value == simulated_) return;
    simulated_ = value;
    if (!body_) return;
    // Must come before SetEnabled, which enters the fixtures into collision detection at the
    // body's current pose.
    if (value) world_->SyncBody(*this);  // it followed the hierarchy meanwhile
    body_->SetEnabled(value);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (!body_) return;
    body_->SetGravityScale(scale);
    // A sleeping body is not stepped and would not react to the new gravity.
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
}

float Rigidbody2D::mass() const {
    // Automatic mass is known only from a dynamic body; otherwise the stored value answers.
    if (useAutoMass_ && body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
    return mass_;
}

void Rigidbody2D::SetMass(float m) {
    // The floor keeps divisions by the mass finite: SetMass(0) stores 0.0001.
    mass_ = std::max(m, 1e-4f);
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool value) {
    useAutoMass_ = value;
    ApplyMass();
}

void Rigidbody2D::SetDrag(float value) {
    drag_ = std::max(value, 0.0f);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float value) {
    angularDrag_ = std::max(value, 0.0f);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    detection_ = mode;
    if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D flags) {
    constraints_ = flags;
    if (!body_) return;
    // Changing fixed rotation also makes Box2D recompute the mass, hence ApplyMass. Position flags
    // need no forwarding, since they are read around each step.
    if (body_->IsFixedRotation() != freezeRotation()) {
        body_->SetFixedRotation(freezeRotation());
        ApplyMass();
    }
}

void Rigidbody2D::SetFreezeRotation(bool value) {
    uint32_t bits = static_cast<uint32_t>(constraints_);
    uint32_t r = static_cast<uint32_t>(RigidbodyConstraints2D::FreezeRotation);
    // Touches only the rotation bits, so frozen axes stay as they were.
    SetConstraints(static_cast<RigidbodyConstraints2D>(value ? bits | r : bits & ~r));
}

// --- motion -------------------------------------------------------------------

Vector2 Rigidbody2D::linearVelocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetLinearVelocity(Vector2 v) {
    if (body_)
        body_->SetLinearVelocity({v.x, v.y});
    else
        velocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : angularVelocityRad_) * Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (body_)
        body_->SetAngularVelocity(degreesPerSecond * Deg2Rad);
    else
        angularVelocityRad_ = degreesPerSecond * Deg2Rad;
}

void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
    if (bodyType_ != RigidbodyType2D::Dynamic) return;
    if (!body_) {
        // An impulse changes velocity at once, so it needs no body: 3 on a mass of 2 adds 1.5. A
        // force needs a step to act over and waits for CreateBody.
        if (mode == ForceMode2D::Impulse)
            velocity_ += f / std::max(mass_, 1e-4f);
        else
            pendingForce_ += f;
        return;
    }
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter({f.x, f.y}, true);
    else
        body_->ApplyForceToCenter({f.x, f.y}, true);
}

void Rigidbody2D::AddForceAtPosition(Vector2 f, Vector2 p, ForceMode2D mode) {
    // Without a body the point of application is dropped: the push is kept, but no turn results.
    if (!body_) {
        AddForce(f, mode);
        return;
    }
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulse({f.x, f.y}, {p.x, p.y}, true);
    else
        body_->ApplyForce({f.x, f.y}, {p.x, p.y}, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (bodyType_ != RigidbodyType2D::Dynamic) return;
    if (!body_) {
        // Uses the inertia ApplyMass gives a body without shapes: an impulse of 0.5 on a mass of 2
        // adds 0.5 / (2 * 0.125) = 2 radians per second.
        if (mode == ForceMode2D::Impulse)
            angularVelocityRad_ += torque / (std::max(mass_, 1e-4f) * BareInertiaPerMass);
        else
            pendingTorque_ += torque;
        return;
    }
    if (mode == ForceMode2D::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

// --- placement ----------------------------------------------------------------

Vector2 Rigidbody2D::position() const {
    if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
    Vector3 p = transform().position();
    return {p.x, p.y};
}

// Writes the transform first, keeping its z, and then has the world sync the body to it.
void Rigidbody2D::SetPosition(Vector2 p) {
    Transform& t = transform();
    Vector3 w = t.position();
    t.SetPosition({p.x, p.y, w.z});
    if (world_) world_->SyncBody(*this);
}

float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() * Rad2Deg;
    return ReadPose(transform()).angle * Rad2Deg;
}

void Rigidbody2D::SetRotation(float degrees) {
    Transform& t = transform();
    Pose pose = ReadPose(t);
    // Position and tilt are written back as read, so only the angle changes.
    WritePose(t, pose.x, pose.y, degrees * Deg2Rad, pose.tilted, pose.tiltX, pose.tiltY);
    if (world_) world_->SyncBody(*this);
}

void Rigidbody2D::MovePosition(Vector2 p) {
    // No step would carry such a body to its target, so it is placed at once.
    if (!body_ || !body_->IsEnabled() || bodyType_ == RigidbodyType2D::Static) {
        SetPosition(p);
        return;
    }
    // Only noted here; a second call before the step replaces the first target.
    hasMovePosition_ = true;
    movePosition_ = p;
    body_->SetAwake(true);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!body_ || !body_->IsEnabled() || bodyType_ == RigidbodyType2D::Static) {
        SetRotation(degrees);
        return;
    }
    hasMoveRotation_ = true;
    moveRotationRad_ = degrees * Deg2Rad;
    body_->SetAwake(true);
}

bool Rigidbody2D::freezesPosition() const {
    return HasFlag(constraints_, RigidbodyConstraints2D::FreezePosition) && bodyType_ == RigidbodyType2D::Dynamic;
}

// Picks the velocity that covers the remaining distance in one step, so dt must not be zero. A
// target 0.5 away with dt 0.02 gives a speed of 25. The velocities from before are saved for
// FinishPendingMoves.
void Rigidbody2D::ApplyPendingMoves(float dt) {
    if (!body_ || !body_->IsEnabled()) {
        hasMovePosition_ = hasMoveRotation_ = false;
        return;
    }
    b2Body& b = *body_;
    savedVelocity_ = {b.GetLinearVelocity().x, b.GetLinearVelocity().y};
    savedAngularVelocity_ = b.GetAngularVelocity();
    if (hasMovePosition_) {
        b2Vec2 d = b2Vec2(movePosition_.x, movePosition_.y) - b.GetPosition();
        b.SetLinearVelocity((1.0f / dt) * d);
    }
    if (hasMoveRotation_) b.SetAngularVelocity(WrapAngle(moveRotationRad_ - b.GetAngle()) / dt);
    // Comes after the moves, so a frozen axis wins over a requested target.
    if (freezesPosition()) {
        frozenPosition_ = {b.GetPosition().x, b.GetPosition().y};
        b2Vec2 v = b.GetLinearVelocity();
        if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
        if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
        b.SetLinearVelocity(v);
    }
    // Setting a zero velocity does not wake a sleeping body in Box2D.
    b.SetAwake(true);
}

// Works on copies of pose and velocity and writes them back at the end. A move leaves no speed
// behind: a body that went at 1 and was driven at 25 for the step goes on at 1.
void Rigidbody2D::FinishPendingMoves() {
    if (!body_) return;
    b2Body& b = *body_;
    b2Vec2 p = b.GetPosition();
    float a = b.GetAngle();
    b2Vec2 v = b.GetLinearVelocity();
    float w = b.GetAngularVelocity();
    if (hasMovePosition_) {
        // Box2D caps the distance of one step; land exactly where asked.
        p.Set(movePosition_.x, movePosition_.y);
        v.Set(savedVelocity_.x, savedVelocity_.y);
    }
    if (hasMoveRotation_) {
        a = b.GetAngle() + WrapAngle(moveRotationRad_ - b.GetAngle());
        w = savedAngularVelocity_;
    }
    // Runs last, so a frozen axis returns to its place from before the step even if a move asked
    // otherwise.
    if (freezesPosition()) {
        if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX)) p.x = frozenPosition_.x, v.x = 0;
        if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY)) p.y = frozenPosition_.y, v.y = 0;
    }
    // SetTransform also updates the fixtures in collision detection, so an unchanged pose skips
    // it.
    if (p.x != b.GetPosition().x || p.y != b.GetPosition().y || a != b.GetAngle()) b.SetTransform(p, a);
    b.SetLinearVelocity(v);
    b.SetAngularVelocity(w);
    hasMovePosition_ = hasMoveRotation_ = false;
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
    if (!body_) return position();
    return {body_->GetWorldCenter().x, body_->GetWorldCenter().y};
}

// Without a body the answer is false.
bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

// Box2D clears velocities and gathered forces when it puts a body to sleep, so WakeUp does not
// bring the motion back.
void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

}  // namespace Engine
