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
        hovered_ = Engine::Ref<Group>();
    }
    Group* group = hovered_.get();
    if (group && (!group->gameObject().activeInHierarchy() || !group->IsCollectible)) group = nullptr;
    size_t used = 0;
    if (group) {
        for (Coin* coin : group->Coins()) {
            if (!coin) continue;
            if (used == glows_.size()) {
                auto* go = Engine::GameObject::Create("PileGlow", &transform());
                auto* sr = go->AddComponent<Engine::SpriteRenderer>();
                sr->sortingOrder = 40;
                glows_.emplace_back(sr);
            }
            Engine::SpriteRenderer* sr = glows_[used++].get();
            if (!sr) continue;
            sr->sprite = glow;
            sr->color = tint;
            const Engine::Vector3 at = coin->transform().position();
            sr->transform().SetPosition({at.x, at.y, at.z + 0.3f});
            sr->gameObject().SetActive(true);
        }
    }
    for (size_t i = used; i < glows_.size(); ++i)
        if (auto* sr = glows_[i].get()) sr->gameObject().SetActive(false);
}

}  // namespace Mintfall
