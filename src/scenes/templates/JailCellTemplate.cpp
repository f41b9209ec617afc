/*
 * Assembles the cage as one falling body with four children: an empty holder for piles, the barred
 * frame, the gate and the sparks. The frame's colliders are computed from pixel measures of the
 * cage art, scaled to the cage's world size. JailCell receives pointers to these children, so they
 * are created before it is filled in. The cage mesh and gate sprite are made once and shared
 * between cages.
 */
#include "scenes/templates/JailCellTemplate.h"

#include "core/Layers.h"
#include "engine/BoxCollider2D.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Rigidbody2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "obstacles/Destructible.h"
#include "obstacles/JailCell.h"
#include "scenes/art/GameArt.h"
#include "scenes/art/GameSounds.h"
#include "scenes/templates/FlatMesh.h"
#include "util/Utils.h"

namespace Mintfall {

namespace {

// The cage art is 256 px; its frame is drawn 20 px in from the edge, 24 px wide.
constexpr float ArtSize = 256;
// Used as the distance to the middle of the frame's line, so the bars cover pixels 8 to 32 from
// the edge.
constexpr float FrameInset = 20;
constexpr float FrameWidth = 24;

struct JailCellLooks {
    std::shared_ptr<Engine::Mesh> cage;
    Engine::Sprite gate;
};

const JailCellLooks& SharedJailCellLooks() {
    static const JailCellLooks looks = [] {
        JailCellLooks l;
        l.cage = FlatMesh::Quad({JailCellTemplate::Size, JailCellTemplate::Size}, GameArt::Get("cage"));
        // Pixel width divided by the wanted world width gives pixels per unit, so the gate comes
        // out 1.9 * 0.42 = 0.798 wide whatever the resolution of its image.
        auto gate = GameArt::Get("cage_gate");
        // The gate covers the middle third of the cage's width and more of its height.
        l.gate = Engine::Sprite::From(gate, static_cast<float>(gate->width) / (JailCellTemplate::Size * 0.42f));
        return l;
    }();
    return looks;
}

// Each side gets an object of its own under the cage, so switching the cage off takes the
// colliders away together with the picture. `at` is the bar's centre.
void AddBar(Engine::Transform& parent, Engine::Vector2 at, Engine::Vector2 size) {
    auto* go = Engine::GameObject::Create("Bars", &parent);
    go->transform().SetLocalPosition({at.x, at.y, 0});
    auto* c = go->AddComponent<Engine::BoxCollider2D>();
    c->SetSize(size);
    c->SetSharedMaterial({0.5f, 0.05f});
}

}  // namespace

Engine::GameObject* JailCellTemplate::Build(Engine::Transform* parent) {
    const JailCellLooks& looks = SharedJailCellLooks();
    const float unit = Size / ArtSize;
    auto* go = Engine::GameObject::Create("JailCell", parent);
    // Falls with the heap while the board is built; the pile inside rides along.
    auto* body = go->AddComponent<Engine::Rigidbody2D>();
    body->SetMass(1.2f);
    body->SetAngularDrag(0.6f);
    body->SetDrag(0.05f);

    auto* groups = Engine::GameObject::Create("Groups", &go->transform());

    // The cage: its picture and the frame's four sides as colliders, so hiding
    // it lets the pile out.
    auto* cage = Engine::GameObject::Create("Cage", &go->transform());
    auto* meshGo = Engine::GameObject::Create("CageMesh", &cage->transform());
    meshGo->transform().SetLocalPosition({0, 0, -0.25f});
    meshGo->AddComponent<Engine::MeshRenderer>()->mesh = looks.cage;
    // One pixel is 1.9 / 256, about 0.0074 units. That puts the bar centres 0.80 from the middle,
    // makes them 0.18 thick and 1.78 long, and leaves an opening about 1.43 wide. Each bar reaches
    // the outer edge of its neighbours, so the corners are closed.
    const float centre = Size / 2 - FrameInset * unit;
    const float thick = FrameWidth * unit;
    const float length = Size - 2 * (FrameInset - FrameWidth / 2) * unit;
    AddBar(cage->transform(), {0, centre}, {length, thick});
    AddBar(cage->transform(), {0, -centre}, {length, thick});
    AddBar(cage->transform(), {centre, 0}, {thick, length});
    AddBar(cage->transform(), {-centre, 0}, {thick, length});

    // The gate: a trigger shape gives it a spin when it flies, and never
    // touches the pile inside.
    auto* gate = Engine::GameObject::Create("JailGate", &go->transform());
    // Further towards the camera than the cage picture at -0.25, so the gate lies in front of the
    // bars.
    gate->transform().SetLocalPosition({0, -0.06f, -0.32f});
    auto* gateSprite = gate->AddComponent<Engine::SpriteRenderer>();
    gateSprite->sprite = looks.gate;
    gateSprite->sortingOrder = 1;
    auto* gateShape = gate->AddComponent<Engine::BoxCollider2D>();
    // The sprite has to be assigned before this, since the shape takes its size from the renderer.
    gateShape->SetSize(gateSprite->size());
    gateShape->SetIsTrigger(true);

    auto* sparksGo = Engine::GameObject::Create("JailDestroyParticle", &go->transform());
    sparksGo->transform().SetLocalPosition({0, 0, -0.5f});
    auto* sparks = sparksGo->AddComponent<Engine::ParticleSystem>();
    sparks->bursts = {{0, 28}};
    sparks->duration = 0.6f;
    sparks->shape = Engine::ParticleSystem::Shape::Circle;
    sparks->shapeRadius = Size * 0.4f;
    sparks->startLifetime = {0.3f, 0.7f};
    sparks->startSpeed = {2, 4.5f};
    sparks->startSize = {0.1f, 0.22f};
    sparks->startColor = Engine::Color::Hex(0xDDE6F0);
    sparks->gravityModifier = 0.6f;
    sparks->damping = 1.2f;
    sparks->image = GameArt::Get("particle_sparkle");
    sparks->sortingOrder = 20;
    // The sparks are a child, not a prefab, so they stay switched off until the cage breaks.
    sparksGo->SetActive(false);

    auto* destructible = go->AddComponent<Destructible>();
    destructible->life = Life;
    destructible->sfxOnDamaged = GameSounds::Get("sfxJailDamaged");
    destructible->sfxOnDestroyed = GameSounds::Get("sfxJailDestroyed");

    auto* cell = go->AddComponent<JailCell>();
    cell->jailGate = gate;
    cell->groups = groups;
    cell->jailMesh = cage;
    cell->jailDestroyParticle = sparks;

    // Covers the children present now; a pile put into the holder later is not touched by this
    // call.
    Utils::SetLayerRecursively(*go, Layers::Destructible);
    return go;
}

Engine::Prefab JailCellTemplate::Prefab() { return {"JailCell", Build}; }

}  // namespace Mintfall
