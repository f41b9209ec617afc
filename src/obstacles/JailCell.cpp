/*
 * Locks one pile inside a cage and lets it out once the cage's Destructible is spent. Init freezes
 * the pile at the cage's centre while the level is built, and StartOfPlay wakes cage and pile when
 * the game starts. From then on the Destructible's events drive everything: damage throws the gate
 * off, and destruction hands the pile back to the level before the cage removes itself. The pile's
 * collider, body, layer and IsCollectible flag are changed by Init and must be restored together
 * by DestroyJail.
 */
#include "obstacles/JailCell.h"

#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/Transform.h"
#include "obstacles/Destructible.h"
#include "util/Utils.h"

namespace Mintfall {

namespace {

// The level object is where loose board parts live; without a board they
// become roots of the scene.
Engine::Transform* LevelTransform() {
    GameController* gc = GameController::Instance();
    Engine::GameObject* level = gc ? gc->LevelObject() : nullptr;
    return level ? &level->transform() : nullptr;
}

void AppendMeshObjects(Engine::GameObject& root, std::vector<Engine::GameObject*>& out) {
    // Adds to the end of `out` without clearing it, so callers can chain several roots and keep
    // their order.
    for (Engine::MeshRenderer* r : root.GetComponentsInChildren<Engine::MeshRenderer>()) out.push_back(&r->gameObject());
}

}  // namespace

Destructible* JailCell::GetDestructible() const { return destructible.get(); }

Group* JailCell::GroupCoin() const { return groupCoin.get(); }

void JailCell::SetGroupCoin(Group* group) { groupCoin = group; }

void JailCell::Awake() {
    Rigidbody = GetComponent<Engine::Rigidbody2D>();
    destructible = GetComponent<Destructible>();
    if (Destructible* d = destructible.get()) {
        // Set in code, so it replaces whatever kind the component was authored with.
        d->kind = Destructible::Kind::JailCell;
        onDamaged = Engine::Subscribe(d->onDamaged, [this] { OnDestructibleDamage(); });
        onDestroyed = Engine::Subscribe(d->onDestroyed, [this] { DestroyJail(); });
    }
}

void JailCell::Start() { StartTask(StartOfPlay()); }

void JailCell::OnDestroy() {
    onDamaged.Reset();
    onDestroyed.Reset();
}

void JailCell::Init(Group* group) {
    groupCoin = group;
    // A null group leaves an empty cage; the later steps all check groupCoin before using it.
    if (!group) return;
    Utils::SetLayerRecursively(group->gameObject(), Layers::JailCoin);
    // Collider and dynamics go off before the pile is moved, so the move into the cage cannot
    // shove its neighbours.
    if (Engine::Collider2D* c = group->Collider.get()) c->SetEnabled(false);
    Engine::Rigidbody2D* body = group->Rigidbody.get();
    if (body) body->SetBodyType(Engine::RigidbodyType2D::Kinematic);
    if (Engine::GameObject* container = groups.get()) group->transform().SetParent(&container->transform(), false);
    // Centres the pile in the container. Without a container the pile keeps its old parent, and
    // this is that parent's origin.
    group->transform().SetLocalPosition({0, 0, 0});
    const int angle = Engine::Random::Range(0, 360);
    group->transform().SetLocalEulerAngles({0, 0, static_cast<float>(angle)});
    if (body) {
        body->SetSimulated(false);
        body->SetCollisionDetectionMode(Engine::CollisionDetectionMode2D::Continuous);
    }
    // HandleSpawnGrass reads this flag too, so a pile jailed before that call gets no grass.
    group->IsCollectible = false;
}

Engine::Task JailCell::StartOfPlay() {
    co_await Engine::Until([] {
        GameController* gc = GameController::Instance();
        return gc && gc->IsGameStarted();
    });
    if (Engine::Rigidbody2D* body = Rigidbody.get()) {
        body->SetBodyType(Engine::RigidbodyType2D::Dynamic);
        body->SetConstraints(Engine::RigidbodyConstraints2D::None);
        body->SetSimulated(true);
        // Play starts from rest, with no speed left over from the time the level was built.
        body->SetLinearVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    // The pile stays in the cage and stays locked; it only starts to move
    // about inside it.
    Destructible* d = destructible.get();
    // If the cage was destroyed before play began, DestroyJail has already released the pile, so
    // it is left alone here.
    if (Group* group = groupCoin.get(); group && !(d && d->hasDestroyed)) {
        if (Engine::Collider2D* c = group->Collider.get()) c->SetEnabled(true);
        if (Engine::Rigidbody2D* body = group->Rigidbody.get()) {
            body->SetBodyType(Engine::RigidbodyType2D::Dynamic);
            body->SetSimulated(true);
        }
    }
}

void JailCell::OnDestructibleDamage() {
    Engine::GameObject* gate = jailGate.get();
    // The reference is dropped at the end of the first hit, so later hits stop here.
    if (!gate) return;
    const Engine::Vector3 p = gate->transform().position();
    gate->transform().SetPosition({p.x, p.y + 0.75f, -2.5f});
    Utils::SetLayerRecursively(*gate, Layers::Collect);
    // The gate leaves the cage because it flies for GateLifetime, while the cage is destroyed one
    // second after its last hit. Keeping the world position preserves the offset set above.
    gate->transform().SetParent(LevelTransform(), true);

    auto* body = gate->GetComponent<Engine::Rigidbody2D>();
    if (!body) body = gate->AddComponent<Engine::Rigidbody2D>();
    body->SetBodyType(Engine::RigidbodyType2D::Dynamic);
    body->SetGravityScale(2);
    const float side = Engine::Random::Value() > 0.5f ? 1.0f : -1.0f;
    const float r = Engine::Random::Range(2.0f, 3.5f);
    // The push is mostly upwards, to a random side. With side -1 and r 3 the impulse is (-3, 6.6).
    body->AddForce(Engine::Vector2{side, 2.2f} * r, Engine::ForceMode2D::Impulse);
    const float torque = Engine::Random::Range(12.0f, 15.0f);
    body->AddTorque(torque, Engine::ForceMode2D::Impulse);

    Engine::Destroy(gate, GateLifetime);
    jailGate.reset();
}

void JailCell::DestroyJail() {
    if (Group* group = groupCoin.get()) {
        // The pile moves out first: left under the cage, it would be destroyed along with it.
        group->transform().SetParent(LevelTransform(), true);
        Engine::Rigidbody2D* body = group->Rigidbody.get();
        if (body) body->SetBodyType(Engine::RigidbodyType2D::Dynamic);
        group->IsCollectible = true;
        // Collider, body type and simulation are all set here because the cage can break before
        // StartOfPlay has woken the pile.
        if (Engine::Collider2D* c = group->Collider.get()) c->SetEnabled(true);
        if (body) body->SetSimulated(true);
        Utils::SetLayerRecursively(group->gameObject(), Layers::Default);
        // Ends the continuous detection that Init chose for the time in the cage.
        if (body) body->SetCollisionDetectionMode(Engine::CollisionDetectionMode2D::Discrete);
    }
    // The bars' colliders go with the mesh, so the pile falls out at once.
    if (Engine::GameObject* mesh = jailMesh.get()) mesh->SetActive(false);
    if (Engine::ParticleSystem* ps = jailDestroyParticle.get()) {
        ps->gameObject().SetActive(true);
        ps->Play();
    }
    StartTask(DestroyWithDelay());
}

Engine::Task JailCell::DestroyWithDelay() {
    // The cage object outlives its hidden mesh by a second, which leaves time for the particles
    // started in DestroyJail.
    co_await Engine::Seconds(1);
    Engine::Destroy(&gameObject());
}

void JailCell::AutoDestroy() {
    // Going through the Destructible lets its subscribers run as for ordinary hits. Without a
    // Destructible nothing happens.
    if (Destructible* d = destructible.get()) d->Damage(d->Life());
}

std::vector<Engine::GameObject*> JailCell::GetHighlightableObjects() {
    std::vector<Engine::GameObject*> out;
    if (Engine::GameObject* mesh = jailMesh.get()) AppendMeshObjects(*mesh, out);
    if (Group* group = groupCoin.get()) AppendMeshObjects(group->gameObject(), out);
    return out;
}

}  // namespace Mintfall
