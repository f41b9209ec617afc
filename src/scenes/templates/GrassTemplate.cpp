/*
 * Hangs a switched-off grass object under a coin: two picture quads, a life counter and the grass
 * behaviour. Attach reads the coin's mesh and sprite renderers, so both must be set before it is
 * called, and it stores the finished object in the coin. The quads are made at the first call and
 * shared by pointer, while the burst is passed on as a prefab.
 */
#include "scenes/templates/GrassTemplate.h"

#include "core/Coin.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "obstacles/Destructible.h"
#include "obstacles/Grass.h"
#include "scenes/art/GameArt.h"
#include "scenes/art/GameSounds.h"
#include "scenes/templates/FlatMesh.h"

namespace Mintfall {

namespace {

struct GrassLooks {
    std::shared_ptr<Engine::Mesh> big;
    std::shared_ptr<Engine::Mesh> small;
};

// Shared by every coin, so each tuft look is baked once.
const GrassLooks& SharedGrassLooks() {
    static const GrassLooks looks = [] {
        GrassLooks l;
        // A coin is 0.6 across: the big tuft covers it, the small one hides its lower edge.
        l.big = FlatMesh::Quad({0.92f, 0.66f}, GameArt::Get("grass_big"));
        l.small = FlatMesh::Quad({0.56f, 0.4f}, GameArt::Get("grass_small"));
        return l;
    }();
    return looks;
}

Engine::GameObject* BuildBurst(Engine::Transform* parent) {
    auto* go = Engine::GameObject::Create("GrassDestroyParticle", parent);
    auto* ps = go->AddComponent<Engine::ParticleSystem>();
    ps->bursts = {{0, 16}};
    ps->duration = 0.6f;
    ps->shape = Engine::ParticleSystem::Shape::Circle;
    ps->shapeRadius = 0.2f;
    ps->startLifetime = {0.35f, 0.6f};
    ps->startSpeed = {1.5f, 3.5f};
    ps->startSize = {0.1f, 0.2f};
    ps->startColor = GameArt::CoinColor(1);  // the green coins' green
    ps->gravityModifier = 0.5f;
    ps->damping = 1.5f;
    ps->image = GameArt::Get("particle_dot");
    ps->sortingOrder = 20;
    return go;
}

// The position is local to the parent. The mesh is shared, so a change to its vertices would show
// on every coin's tuft.
Engine::MeshRenderer* AddTuft(Engine::Transform& parent, const char* name, std::shared_ptr<Engine::Mesh> mesh,
                              Engine::Vector3 at) {
    auto* go = Engine::GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(at);
    auto* r = go->AddComponent<Engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    return r;
}

}  // namespace

void GrassTemplate::Attach(Coin& coin) {
    const GrassLooks& looks = SharedGrassLooks();
    auto* go = Engine::GameObject::Create("Grass", &coin.transform());
    // In front of the coin's face, a little lower: the tuft grows from below it.
    go->transform().SetLocalPosition({0, -0.04f, -0.12f});
    // With the parent at y -0.04 this tuft is centred at 0.02 and spans about -0.31 to 0.35, past
    // both ends of a coin of radius 0.3.
    AddTuft(go->transform(), "GrassBig", looks.big, {0, 0.06f, 0});
    // Centred at y -0.18 and 0.4 high, it spans -0.38 to 0.02 and so crosses the coin's lower edge
    // at -0.3. The extra -0.02 in z keeps it in front of the big tuft.
    Engine::MeshRenderer* small = AddTuft(go->transform(), "GrassSmall", looks.small, {0.14f, -0.14f, -0.02f});

    auto* destructible = go->AddComponent<Destructible>();
    destructible->life = Life;
    destructible->sfxOnDamaged = GameSounds::Get("sfxGrassDamaged");
    destructible->sfxOnDestroyed = GameSounds::Get("sfxGrassDestroyed");

    auto* grass = go->AddComponent<Grass>();
    grass->coinRenderers = {coin.meshRenderer, coin.spriteRenderer};
    grass->smallGrassGO = &small->gameObject();
    grass->grassDestroyParticle = Engine::Prefab{"GrassDestroyParticle", BuildBurst};

    go->SetActive(false);
    coin.grass = go;
}

}  // namespace Mintfall
