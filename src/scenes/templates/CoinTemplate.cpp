/*
 * Assembles coin objects from code and switches all of them between faces with and without
 * symbols. Looks are created once and shared, while each coin gets its own objects, components and
 * a copy of the list of looks by colour. Build wires these into the Coin component. A change of
 * the symbol setting arrives through a listener and runs ShowSymbols, which repaints the shared
 * materials first and then the sprite copies held by existing coins.
 */
#include "scenes/templates/CoinTemplate.h"

#include "app/GameSettings.h"

#include "core/Coin.h"
#include "core/ColorType.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/PickSphere.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "scenes/art/GameArt.h"
#include "scenes/templates/GrassTemplate.h"

#include <array>
#include <memory>

namespace Mintfall {

namespace {

// Both arrays are indexed by the colour's numeric value, and ShowSymbols relies on that when it
// looks up a coin's entry.
struct CoinLooks {
    std::shared_ptr<Engine::Mesh> mesh;
    std::array<Coin::MaterialInfo, CountedColorCount> materials;
    /// The same materials, to repaint every coin at once when symbols are switched.
    std::array<std::shared_ptr<Engine::Material>, CountedColorCount> editable;
    // Records which set of faces is loaded now, so that ShowSymbols can tell when there is nothing
    // to do.
    bool symbols = true;
    Engine::Sprite shadow;
    std::shared_ptr<const Engine::Image> sparkle;
};

// Built once: every coin shares the mesh, its materials and sprites, so the
// renderer bakes one picture per look rather than per coin.
CoinLooks& SharedCoinLooks() {
    // Runs on the first call only. It reads the current setting itself, so a change made before
    // any coin existed is still respected.
    static CoinLooks looks = [] {
        CoinLooks l;
        l.symbols = GameSettings::CoinSymbols();
        // Chosen so that the face picture spans exactly the coin's diameter, two radii, when drawn
        // as a flat sprite.
        const float facePixelsPerUnit = static_cast<float>(GameArt::CoinFaceSize) / (2 * CoinTemplate::Radius);
        l.mesh = Engine::Mesh::Cylinder(CoinTemplate::Radius, CoinTemplate::Thickness, 28,
                                        GameArt::Get(GameArt::CoinFaceName(0)), Engine::Color::Hex(0xd9dce6));
        for (int i = 0; i < CountedColorCount; ++i) {
            auto face = GameArt::Get(l.symbols ? GameArt::CoinFaceName(i) : GameArt::PlainCoinFaceName(i));
            auto material = std::make_shared<Engine::Material>();
            // Named after the symbol face in either mode, so a material's name stays the same when
            // its texture is switched.
            material->name = GameArt::CoinFaceName(i);
            material->mainTexture = face;
            l.editable[static_cast<size_t>(i)] = material;
            l.materials[static_cast<size_t>(i)] = {static_cast<ColorType>(i), material,
                                                   Engine::Sprite::From(face, facePixelsPerUnit)};
        }
        // Registered inside the one-time initialiser, so there is one listener however many coins
        // are built.
        GameSettings::OnCoinSymbolsChanged().Add([](bool on) { CoinTemplate::ShowSymbols(on); });
        auto shadow = GameArt::Get("coin_shadow");
        // The shadow spans 2.3 radii against the coin's 2, so its soft edge shows 0.15 of a radius
        // on each side.
        l.shadow = Engine::Sprite::From(shadow, static_cast<float>(shadow->width) / (2.3f * CoinTemplate::Radius));
        l.sparkle = GameArt::Get("particle_sparkle");
        return l;
    }();
    return looks;
}

// Builder for the prefab stored in each coin. The burst is therefore created on demand, not along
// with the coin, and unlike the trail it is left active.
Engine::GameObject* BuildCollectBurst(Engine::Transform* parent) {
    auto* go = Engine::GameObject::Create("CoinCollectParticle", parent);
    auto* ps = go->AddComponent<Engine::ParticleSystem>();
    ps->bursts = {{0, 10}};
    ps->duration = 0.4f;
    ps->startLifetime = {0.25f, 0.45f};
    ps->startSpeed = {1.5f, 3.2f};
    ps->startSize = {0.08f, 0.18f};
    ps->startColor = Engine::Color::Hex(0xfff1a8);
    ps->damping = 2;
    ps->image = SharedCoinLooks().sparkle;
    ps->sortingOrder = 20;
    return go;
}

}  // namespace

Engine::GameObject* CoinTemplate::Build(Engine::Transform* parent) {
    const CoinLooks& looks = SharedCoinLooks();
    auto* go = Engine::GameObject::Create("Coin", parent);
    auto* collider = go->AddComponent<Engine::CircleCollider2D>();
    collider->SetRadius(Radius);
    collider->SetSharedMaterial({0.6f, 0.02f});
    // Same radius as the collider, so the area that can be picked matches the body that collides.
    go->AddComponent<Engine::PickSphere>()->SetRadius(Radius);

    auto* shadowGo = Engine::GameObject::Create("Shadow", &go->transform());
    shadowGo->transform().SetLocalPosition({0.05f, -0.07f, 0.2f});
    auto* shadow = shadowGo->AddComponent<Engine::SpriteRenderer>();
    shadow->sprite = looks.shadow;
    shadow->sortingOrder = -1;

    auto* meshGo = Engine::GameObject::Create("Mesh", &go->transform());
    auto* mesh = meshGo->AddComponent<Engine::MeshRenderer>();
    mesh->mesh = looks.mesh;

    auto* spriteGo = Engine::GameObject::Create("Sprite", &go->transform());
    // Just in front of the cylinder's face: half the thickness plus 0.002, so that the two
    // surfaces do not share a depth and flicker.
    spriteGo->transform().SetLocalPosition({0, 0, -(Thickness / 2) - 0.002f});
    auto* sprite = spriteGo->AddComponent<Engine::SpriteRenderer>();

    auto* trailGo = Engine::GameObject::Create("Trail", &go->transform());
    auto* trail = trailGo->AddComponent<Engine::ParticleSystem>();
    trail->loop = true;
    // Particles depend on distance travelled, so a coin at rest leaves none even while the trail
    // is active.
    trail->rateOverDistance = 14;
    trail->startLifetime = {0.2f, 0.3f};
    trail->startSpeed = {0, 0.2f};
    trail->startSize = {0.14f, 0.22f};
    trail->startColor = Engine::Color(1, 1, 1, 0.55f);
    trail->sizeOverLifetime = {1, 0.2f};
    trail->sortingOrder = -2;
    trailGo->SetActive(false);

    auto* coin = go->AddComponent<Coin>();
    // Copies the entries. The materials inside are shared pointers, so a repaint reaches every
    // coin through them, but the sprites are separate copies that ShowSymbols has to update one by
    // one.
    coin->colorToMaterial.assign(looks.materials.begin(), looks.materials.end());
    coin->meshRenderer = mesh;
    coin->meshDefaultRotation = {0, 0, 0};
    // In the tray the coin root turns to (0, 90, 0); the mesh turns back so
    // the face shows in its well.
    coin->meshLooseRotation = {0, -90, 0};
    coin->meshLooseScale = TrayScale;
    coin->spriteRenderer = sprite;
    coin->shadow = shadow;
    coin->collider = collider;
    coin->collectCoinParticle = Engine::Prefab{"CoinCollectParticle", BuildCollectBurst};
    coin->TrailCoinParticle = trail;
    GrassTemplate::Attach(*coin);
    return go;
}

Engine::Prefab CoinTemplate::Prefab() { return {"Coin", Build}; }

// Works in two passes: the shared looks first, which also serve coins built later, then the copies
// in coins that already exist. The second pass reads the results of the first, so the order
// matters.
void CoinTemplate::ShowSymbols(bool on) {
    CoinLooks& looks = SharedCoinLooks();
    if (looks.symbols == on) return;
    looks.symbols = on;
    for (int i = 0; i < CountedColorCount; ++i) {
        auto face = GameArt::Get(on ? GameArt::CoinFaceName(i) : GameArt::PlainCoinFaceName(i));
        // The texture is replaced inside the existing material, so meshes that use it need no new
        // assignment.
        looks.editable[static_cast<size_t>(i)]->mainTexture = face;
        looks.materials[static_cast<size_t>(i)].sprite.image = face;
    }
    // Coins keep copies of the flat pictures; the board's coins change at once.
    for (Coin* coin : Engine::FindObjectsOfType<Coin>(true)) {
        for (Coin::MaterialInfo& info : coin->colorToMaterial) {
            const auto index = static_cast<size_t>(info.color);
            // The bounds check skips colours outside the counted ones; a negative value turns into
            // a huge index in the cast and is skipped as well.
            if (index < looks.materials.size()) info.sprite.image = looks.materials[index].sprite.image;
        }
        // Called once all entries of the coin are updated, so that it picks up the new picture.
        coin->RefreshLook();
    }
}

}  // namespace Mintfall
