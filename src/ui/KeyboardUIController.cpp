#include "ui/KeyboardUIController.h"

#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/GetBoosterPopUpUI.h"
#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/RectTransform.h"
#include "services/AdManager.h"
#include "services/ui/ButtonEx.h"
#include "ui/CheatPopupUIController.h"
#include "ui/DialogUIController.h"
#include "ui/PanelWinUIController.h"
#include "ui/RetryUIController.h"
#include "ui/ReviveUIController.h"
#include "ui/SettingsUIController.h"

namespace Mintfall::UI {

using Engine::Input;
using Engine::Key;
using Oriel::UI::ButtonEx;

namespace {

// The window on top, with what its close and main buttons do.
struct Top {
    bool found = false;
    std::function<bool()> close;
    std::function<bool()> confirm;
};

Top FindTop() {
    Top t;
    if (auto* d = DialogUIController::Instance(); d && d->IsShowing()) {
        // Closing a message is harmless, so Esc does it even while the panel scales in.
        t = {true, [d] { d->Close(); return true; }, [d] { return KeyboardUIController::Press(d->button.get()); }};
        return t;
    }
    if (auto* s = SettingsUIController::Instance(); s && s->IsShowing()) {
        t = {true, [s] { s->Hide(); return true; }, [s] { return KeyboardUIController::Press(s->buttonResume.get()); }};
        return t;
    }
    if (auto* c = CheatPopupUIController::Instance(); c && c->IsShowing()) {
        auto close = [c] { c->Hide(); return true; };
        return {true, close, close};
    }
    for (GetBoosterPopUpUI* offer : Engine::FindObjectsOfType<GetBoosterPopUpUI>())
        if (offer->IsShowing())
            return {true, [offer] { return KeyboardUIController::Press(offer->buttonClose.get()); },
                    [offer] { return KeyboardUIController::Press(offer->buttonBuyWithRv.get()); }};
    if (auto* r = ReviveUIController::Instance(); r && r->IsShowing())
        return {true, [r] { return KeyboardUIController::Press(r->buttonClose.get()); },
                [r] { return KeyboardUIController::Press(r->buttonRevive.get()); }};
    if (auto* r = RetryUIController::Instance(); r && r->IsShowing())
        return {true, [r] { r->Hide(); return true; }, [r] { return KeyboardUIController::Press(r->buttonRetry.get()); }};
    if (auto* w = PanelWinUIController::Instance(); w && w->IsShowing())
        return {true, [] { return false; }, [w] { return KeyboardUIController::Press(w->buttonNextLevel.get()); }};
    return t;
}

}  // namespace

bool KeyboardUIController::Press(ButtonEx* button) {
    if (!button || !button->gameObject().activeInHierarchy() || !button->IsInteractable()) return false;
    // The same road as a click: the click notification (sound, press
    // animation, haptics), then the button's own listeners.
    ButtonEx::OnMouseClick().Invoke(button);
    button->onClick.Invoke();
    return true;
}

bool KeyboardUIController::Escape() {
    const Top top = FindTop();
    if (top.found) return top.close();
    GameController* game = GameController::Instance();
    auto* settings = SettingsUIController::Instance();
    // Only over a board in play: not under the loading screen or a result.
    if (!game || !game->IsGameStarted() || !settings) return false;
    settings->Show();
    return true;
}

bool KeyboardUIController::Confirm() {
    const Top top = FindTop();
    return top.found && top.confirm();
}

bool KeyboardUIController::PressBooster(int index) {
    if (FindTop().found) return false;
    auto* bar = BoosterUIController::Instance();
    if (!bar || !bar->bottomElementContainer) return false;
    const auto buttons = bar->bottomElementContainer->gameObject().GetComponentsInChildren<BoosterUI>();
    if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
    return Press(buttons[static_cast<size_t>(index)]->Button());
}

void KeyboardUIController::Update() {
    if (Input::GetKeyDown(Key::F11)) Engine::Screen::RequestFullScreen(!Engine::Screen::fullScreen());
    // A full-screen ad covers the game: keys must not buy, pause or press
    // what the player cannot see, just as taps do not reach it.
    if (Oriel::AdManager::ShowingAd()) return;
    if (Input::GetKeyDown(Key::Escape)) Escape();
    if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space)) Confirm();
    const Key boosters[] = {Key::Alpha1, Key::Alpha2, Key::Alpha3};
    for (int i = 0; i < 3; ++i)
        if (Input::GetKeyDown(boosters[i])) PressBooster(i);
}

}  // namespace Mintfall::UI
