/*
 * Builds the fake coin by taking an ordinary coin and adding a rigid body, a one-coin group, a
 * life counter and the fake-coin behaviour to that same object. The coin's own lookups supply the
 * fake material and sprite, so CoinTemplate::Build has to run first. The vanish burst is handed
 * over as a prefab, so Build itself creates no particle object.
 */
#include "scenes/templates/FakeCoinTemplate.h"

#include "core/Coin.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/Rigidbody2D.h"
#include "engine/Transform.h"
#include "obstacles/Destructible.h"
#include "obstacles/FakeCoin.h"
#include "scenes/art/GameArt.h"
#include "scenes/art/GameSounds.h"
#include "scenes/templates/CoinTemplate.h"
#include "util/Utils.h"

namespace Mintfall {

namespace {

// Eighteen dots start together at time zero and live 0.3 to 0.6 s, so some outlast the 0.5 s
// duration. Sorting order 30 lies above the 20 that the grass and jail bursts use.
Engine::GameObject* BuildVanish(Engine::Transform* parent) {
    auto* go = Engine::GameObject::Create("FakeCoinDestroyParticle", parent);
    auto* ps = go->AddComponent<Engine::ParticleSystem>();
    ps->bursts = {{0, 18}};
    ps->duration = 0.5f;
    ps->shape = Engine::ParticleSystem::Shape::Circle;
    ps->shapeRadius = 0.15f;
    ps->startLifetime = {0.3f, 0.6f};
    ps->startSpeed = {1.2f, 3};
    ps->startSize = {0.12f, 0.24f};
    ps->startColor = GameArt::CoinColor(GameArt::FakeColorIndex);
    ps->damping = 2;
    ps->image = GameArt::Get("particle_dot");
    ps->sortingOrder = 30;
    return go;
}

}  // namespace

Engine::GameObject* FakeCoinTemplate::Build(Engine::Transform* parent) {
    Engine::GameObject* go = CoinTemplate::Build(parent);
    go->name = "FakeCoin";
    auto* body = go->AddComponent<Engine::Rigidbody2D>();
    body->SetMass(0.3f);
    body->SetAngularDrag(0.6f);
    body->SetDrag(0.05f);

    auto* group = go->AddComponent<Group>();
    group->destructibleLayer = Engine::LayerMask::Bit(Layers::Destructible);

    auto* destructible = go->AddComponent<Destructible>();
    destructible->life = Life;
    destructible->sfxOnDamaged = GameSounds::Get("sfxFakeCoinDamaged");
    destructible->sfxOnDestroyed = GameSounds::Get("sfxFakeCoinDestroyed");

    auto* fake = go->AddComponent<FakeCoin>();
    // The coin template must have put a Coin on the root object itself, because the pointer is
    // used unchecked.
    Coin* coin = go->GetComponent<Coin>();
    fake->fakeMaterial = coin->GetMaterialFromColor(ColorType::Fake);
    fake->fakeSprite = coin->GetSpriteFromColor(ColorType::Fake);
    fake->fakeCoinDestroyParticle = Engine::Prefab{"FakeCoinDestroyParticle", BuildVanish};

    // Comes last so that the children made by the coin template change layer too.
    Utils::SetLayerRecursively(*go, Layers::Destructible);
    return go;
}

Engine::Prefab FakeCoinTemplate::Prefab() { return {"FakeCoin", Build}; }

}  // namespace Mintfall
