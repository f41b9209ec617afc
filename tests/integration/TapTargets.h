#pragma once
// Where a player's finger goes: the screen point of a pile through the board
// camera, of a button through its canvas. Taps are injected there, so they
// take the same road as a real touch (and are recorded like one).
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/StackController.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace TestSupport {

/// A point on the screen whose tap picks a coin of `pile`; nothing when every
/// coin of it is covered or out of sight.
inline std::optional<Engine::Vector2> PileScreenPoint(Mintfall::Group& pile) {
    auto* gc = Mintfall::GameController::Instance();
    Engine::Camera* camera = Mintfall::GameController::GameCamera();
    if (!gc || !camera) return std::nullopt;
    for (Mintfall::Coin* c : pile.Coins()) {
        if (!c) continue;
        const Engine::Vector3 s = camera->WorldToScreenPoint(c->transform().position());
        if (s.x < 0 || s.y < 0 || s.x >= Engine::Screen::width() || s.y >= Engine::Screen::height()) continue;
        Mintfall::Coin* picked = gc->PickCoin({s.x, s.y});
        if (picked && picked->GetGroup() == &pile) return Engine::Vector2{s.x, s.y};
    }
    return std::nullopt;
}

/// A point of a screen element (button, panel) as a screen point: `at` is the
/// fraction of its rect, (0.5, 0.5) its centre, (0.5, 0) the middle of its lower edge.
inline Engine::Vector2 ElementScreenPoint(Engine::Component& element, Engine::Vector2 at = {0.5f, 0.5f}) {
    auto* rt = element.GetComponent<Engine::UI::RectTransform>();
    if (!rt) {
        ADD_FAILURE() << "not a screen element";
        return {};
    }
    rt->ApplyLayoutUpwards();
    const auto frame = rt->screenFrame();
    if (!frame) {
        ADD_FAILURE() << "a screen element with no frame on the screen";
        return {};
    }
    const Engine::Rect r = rt->rect();
    const Engine::Vector2 local{r.x + r.width * at.x, r.y + r.height * at.y};
    return frame->origin + frame->ex * local.x + frame->ey * local.y;
}

/// Taps `pile` where it shows; false when it is covered all over.
inline bool TapPile(Mintfall::Group& pile) {
    const auto at = PileScreenPoint(pile);
    if (at) Engine::Input::InjectTap(*at);
    return at.has_value();
}

inline void TapElement(Engine::Component& element) { Engine::Input::InjectTap(ElementScreenPoint(element)); }

/// A tap at the button's centre would press it now: it works, and the first
/// thing the pointer meets there is the button (no cover lies over it).
inline bool TakesTaps(Engine::UI::Button& button) {
    if (!button.interactable || !button.gameObject().activeInHierarchy()) return false;
    const auto* events = Engine::UI::EventSystem::current();
    if (!events) return false;
    const auto hits = events->RaycastAll(ElementScreenPoint(button));
    return !hits.empty() && hits.front().gameObject && hits.front().gameObject->GetComponentInParent<Engine::UI::Button>() == &button;
}

/// The pile to take next: for a win the most coins for the match tray, then
/// coins joining colours already in the tray, then the smallest; for a loss the
/// opposite. Only piles a tap can reach; none when no pile can be reached.
inline Mintfall::Group* ChoosePile(bool toLose = false) {
    auto* gc = Mintfall::GameController::Instance();
    auto* tray = Mintfall::StackController::Instance();
    if (!gc || !tray) return nullptr;
    Mintfall::Group* best = nullptr;
    int bestScore = 0;
    for (Mintfall::Group* g : gc->gameObject().GetComponentsInChildren<Mintfall::Group>()) {
        if (!g->IsCollectible || !PileScreenPoint(*g)) continue;
        int score = -g->CoinCount();
        for (Mintfall::Coin* c : g->Coins()) {
            if (!c) continue;
            if (c->Color() == tray->currentTrayColor) score += 20;
            else if (c->Color() == tray->nextTrayColor) score += 6;
            else if (std::any_of(tray->Stack().begin(), tray->Stack().end(),
                                 [c](const auto& s) { return s && s->Color() == c->Color(); }))
                score += 3;
        }
        if (toLose) score = -score;
        if (!best || score > bestScore) {
            best = g;
            bestScore = score;
        }
    }
    return best;
}

/// No coin on its way, no match being sent off or waiting to be checked, and
/// the pause after a tap over.
inline bool TrayAtRest() {
    auto* gc = Mintfall::GameController::Instance();
    auto* tray = Mintfall::StackController::Instance();
    return gc && tray && !tray->HasMoveInProgress() && !tray->IsMatching && !tray->checkMatchRequest &&
           gc->collectDelay <= 0;
}

/// The attempt is over, or the coins are still, nothing is matching and the
/// next tap would count.
inline bool BoardSettled() {
    auto* gc = Mintfall::GameController::Instance();
    if (!gc || !Mintfall::StackController::Instance()) return false;
    return gc->IsTriggerWin() || gc->IsTriggerLose() || TrayAtRest();
}

}  // namespace TestSupport
