/*
 * Assembles a crate object from code: a root with collider, Destructible and Box, and children for
 * shadow, mesh and two particle bursts. Meshes, materials and the shadow sprite are made once on
 * first use and shared by all crates, while objects and components are new for each. Build creates
 * the children first because the Box component is then handed pointers to them.
 */
#include "scenes/templates/BoxTemplate.h"

#include "core/Layers.h"
#include "engine/BoxCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "obstacles/Box.h"
#include "obstacles/Destructible.h"
#include "scenes/art/ArtKit.h"
#include "scenes/art/GameArt.h"
#include "scenes/art/GameSounds.h"
#include "util/Utils.h"

namespace Mintfall {

namespace {

constexpr float Depth = 0.6f;

// Shared by every crate, so these must not be altered for a single one. A crate changes its look
// by switching from `plain` to `cracked`, not by editing a material.
struct BoxLooks {
    std::shared_ptr<Engine::Mesh> mesh;
    std::shared_ptr<Engine::Material> plain;
    std::shared_ptr<Engine::Material> cracked;
    Engine::Sprite shadow;
};

const BoxLooks& SharedBoxLooks() {
    static const BoxLooks looks = [] {
        BoxLooks l;
        auto crate = GameArt::Get("crate");
        l.mesh = Engine::Mesh::Box({BoxTemplate::Size, BoxTemplate::Size, Depth}, crate);
        l.plain = std::make_shared<Engine::Material>();
        l.plain->name = "crate";
        l.plain->mainTexture = crate;
        l.cracked = std::make_shared<Engine::Material>();
        l.cracked->name = "crate_cracked";
        l.cracked->mainTexture = GameArt::Get("crate_cracked");
        auto shadow = std::make_shared<Engine::Image>(96, 96);
        Engine::Painter p(*shadow);
        ArtKit::SoftRect(p, {14, 14, 68, 68}, 10, 12, Engine::Color(0, 0, 0, 0.45f));
        // Pixels per unit: 96 / (1.1 * 1.3) is about 67, so the picture spans 1.43 units and the
        // 68 pixel core about 1.01, just under the crate's width. The rest is room for the blur.
        l.shadow = Engine::Sprite::From(shadow, 96 / (BoxTemplate::Size * 1.3f));
        return l;
    }();
    return looks;
}

Engine::ParticleSystem* AddBurst(Engine::Transform& parent, const char* name, int count, Engine::Color colour,
                                 Engine::ParticleSystem::Range speed, Engine::ParticleSystem::Range size) {
    auto* go = Engine::GameObject::Create(name, &parent);
    go->transform().SetLocalPosition({0, 0, -0.5f});
    auto* ps = go->AddComponent<Engine::ParticleSystem>();
    ps->bursts = {{0, count}};
    ps->duration = 0.6f;
    ps->shape = Engine::ParticleSystem::Shape::Circle;
    ps->shapeRadius = BoxTemplate::Size * 0.35f;
    ps->startLifetime = {0.35f, 0.7f};
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->startColor = colour;
    ps->gravityModifier = 0.8f;
    ps->damping = 1;
    ps->image = GameArt::Get("particle_dot");
    ps->sortingOrder = 20;
    // Left inactive so that nothing bursts while a level is being built; the object has to be
    // activated for the effect to show.
    go->SetActive(false);
    return ps;
}

}  // namespace

Engine::GameObject* BoxTemplate::Build(Engine::Transform* parent) {
    const BoxLooks& looks = SharedBoxLooks();
    auto* go = Engine::GameObject::Create("Box", parent);

    auto* shadowGo = Engine::GameObject::Create("Shadow", &go->transform());
    shadowGo->transform().SetLocalPosition({0.07f, -0.09f, 0.5f});
    auto* shadow = shadowGo->AddComponent<Engine::SpriteRenderer>();
    shadow->sprite = looks.shadow;
    shadow->sortingOrder = -1;

    auto* meshGo = Engine::GameObject::Create("Mesh", &go->transform());
    auto* mesh = meshGo->AddComponent<Engine::MeshRenderer>();
    mesh->mesh = looks.mesh;
    mesh->material = looks.plain;

    // Splinters at a hit, planks and dust when it breaks.
    auto* damaged = AddBurst(go->transform(), "BoxDamagedParticle", 10, Engine::Color::Hex(0xC98B4A), {1, 2.5f},
                             {0.06f, 0.12f});
    damaged->playOnAwake = true;
    auto* destroyed = AddBurst(go->transform(), "BoxDestroyedParticle", 26, Engine::Color::Hex(0xA8692E), {2, 4.5f},
                               {0.1f, 0.22f});

    // Static: the crate holds its place and the piles rest on it.
    auto* collider = go->AddComponent<Engine::BoxCollider2D>();
    // Matches the mesh's width and height, so things rest on the visible edge.
    collider->SetSize({Size, Size});
    collider->SetSharedMaterial({0.6f, 0.02f});

    auto* destructible = go->AddComponent<Destructible>();
    destructible->life = Life;
    destructible->sfxOnDamaged = GameSounds::Get("sfxBoxDamaged");
    destructible->sfxOnDestroyed = GameSounds::Get("sfxBoxDestroyed");

    // Box gets the cracked material and the renderer to put it on, together with the collider,
    // bursts and shadow built above. A child added to the crate must be wired here if Box is to
    // control it.
    auto* box = go->AddComponent<Box>();
    box->damagedBoxMaterial = looks.cracked;
    box->meshRenderer = mesh;
    box->collider = collider;
    box->boxDamagedParticle = damaged;
    box->boxDestroyedParticle = destroyed;
    box->shadow = shadowGo;

    // Has to come after all children exist, since the recursive call can only reach those already
    // attached.
    Utils::SetLayerRecursively(*go, Layers::Destructible);
    return go;
}

Engine::Prefab BoxTemplate::Prefab() { return {"Box", Build}; }

}  // namespace Mintfall
