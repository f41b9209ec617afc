/*
 * Keeps a coin's renderers hidden while this object is active and brings them back when it is
 * disabled, so switching the object on or off covers or uncovers the coin. Awake hooks the
 * Destructible on the same object: its damage event drops the small tuft, and its destroyed event
 * deactivates the object, which leads through OnDisable to ShowCoin(true).
 */
#include "obstacles/Grass.h"

#include "core/Coin.h"
#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "engine/WorldRenderer.h"
#include "obstacles/Destructible.h"
#include "util/Utils.h"

namespace Mintfall {

Destructible* Grass::GetDestructible() const { return destructible.get(); }

void Grass::Awake() {
    destructible = GetComponent<Destructible>();
    if (Destructible* d = destructible.get()) {
        onDamaged = Engine::Subscribe(d->onDamaged, [this] { OnDestructibleDamaged(); });
        onDestroyed = Engine::Subscribe(d->onDestroyed, [this] { OnDestructibleDestroyed(); });
    }
}

void Grass::OnDestroy() {
    onDamaged.Reset();
    onDestroyed.Reset();
}

void Grass::OnEnable() { ShowCoin(false); }

void Grass::OnDisable() { ShowCoin(true); }

void Grass::LateUpdate() {
    // Grass grows upwards however its pile lies, like the coin's face.
    transform().SetRotation(Engine::Quaternion::Identity());
}

void Grass::ShowCoin(bool visible) {
    Coin* coin = GetComponentInParent<Coin>(true);
    if (!coin) return;
    for (const auto& ref : coinRenderers) {
        Engine::WorldRenderer* r = ref.get();
        if (!r) continue;
        // The coin shows its flat face only while it lies in a pile; a coin
        // leaving for the tray keeps it off when its grass goes.
        const bool flatFace = static_cast<Engine::WorldRenderer*>(coin->spriteRenderer.get()) == r;
        // Hiding needs no condition, while showing the flat face also needs the coin to have a
        // group.
        r->SetEnabled(visible && (!flatFace || coin->GetGroup() != nullptr));
    }
}

void Grass::OnDestructibleDamaged() {
    if (Engine::GameObject* small = smallGrassGO.get()) small->SetActive(false);
}

void Grass::OnDestructibleDestroyed() {
    // Switching off comes before the burst and uncovers the coin. The object is only deactivated,
    // so the same grass can be activated on this coin again.
    gameObject().SetActive(false);
    SpawnParticleDestroy();
}

void Grass::SpawnParticleDestroy() {
    GameController* controller = GameController::Instance();
    if (!controller) return;
    const Engine::Vector3 p = transform().position();
    // The effect gets the controller's transform, not that of the grass, which has just been
    // deactivated.
    Utils::PlayEffectOnce(grassDestroyParticle, controller->transform(), {p.x, p.y, -0.5f});
}

std::vector<Engine::GameObject*> Grass::GetHighlightableObjects() {
    std::vector<Engine::GameObject*> out;
    for (Engine::MeshRenderer* r : gameObject().GetComponentsInChildren<Engine::MeshRenderer>())
        out.push_back(&r->gameObject());
    return out;
}

}  // namespace Mintfall
