/*
 * Finds the collectible pile under the mouse and lays two sprites on each of its coins, a rim
 * behind and a sheen in front. LateUpdate keeps the last pick in hovered_ and places the lights
 * anew every frame, so they follow moving coins. The sprites come from glows_, a pool that grows
 * on demand and is reused by index.
 */
#include "core/PileHover.h"

#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "util/InputUtils.h"

namespace Mintfall {

Group* PileHover::FindHovered() const {
    GameController* game = GameController::Instance();
    if (!game || !game->IsGameStarted() || game->touchGameplayDisabled || Engine::Time::IsPaused()) return nullptr;
    if (InputUtils::IsPointerOverLayer(Layers::UI) || InputUtils::IsPointerOverLayer(Layers::BoosterUI)) return nullptr;
    Coin* coin = game->PickCoin(Engine::Input::mousePosition());
    Group* group = coin ? coin->GetGroup() : nullptr;
    return group && group->IsCollectible ? group : nullptr;
}

void PileHover::LateUpdate() {
    // The pick is a sphere cast: repeated only when the mouse moves, and now
    // and then for piles that move under a still mouse.
    const Engine::Vector2 mouse = Engine::Input::mousePosition();
    if (mouse.x != lastMouse_.x || mouse.y != lastMouse_.y || Engine::Time::frameCount() % 10 == 0) {
        lastMouse_ = mouse;
        hovered_ = Engine::Ref<Group>(FindHovered());
    } else if (GameController* game = GameController::Instance();
               !game || !game->IsGameStarted() || game->touchGameplayDisabled || Engine::Time::IsPaused()) {
        // Between picks the closed and paused states are still tested every frame, so the glow
        // goes out at once and not up to nine frames later.
        hovered_ = Engine::Ref<Group>();
    }
    Group* group = hovered_.get();
    // The pile may have been taken or switched off since the last pick.
    if (group && (!group->gameObject().activeInHierarchy() || !group->IsCollectible)) group = nullptr;
    size_t used = 0;
    if (group) {
        for (Coin* coin : group->Coins()) {
            if (!coin) continue;
            const Engine::Vector3 at = coin->transform().position();
            // Behind the coins (under every coin's own shadow) and over them.
            if (Engine::SpriteRenderer* back = Light(used++, -3)) {
                back->color = rim;
                back->transform().SetLocalScale({rimScale, rimScale, 1});
                back->transform().SetPosition({at.x, at.y, at.z + 0.3f});
            }
            if (Engine::SpriteRenderer* front = Light(used++, 40)) {
                front->color = tint;
                front->transform().SetPosition({at.x, at.y, at.z - 0.01f});
            }
        }
    }
    // Lights left over from a larger pile are switched off and kept: going from 5 coins to 3 uses
    // lights 0 to 5 and hides 6 to 9.
    for (size_t i = used; i < glows_.size(); ++i)
        if (auto* sr = glows_[i].get()) sr->gameObject().SetActive(false);
}

Engine::SpriteRenderer* PileHover::Light(size_t index, int sortingOrder) {
    while (glows_.size() <= index) {
        auto* go = Engine::GameObject::Create("PileGlow", &transform());
        glows_.emplace_back(go->AddComponent<Engine::SpriteRenderer>());
    }
    Engine::SpriteRenderer* sr = glows_[index].get();
    if (!sr) return nullptr;
    sr->sortingOrder = sortingOrder;
    sr->sprite = glow;
    sr->gameObject().SetActive(true);
    return sr;
}

}  // namespace Mintfall
