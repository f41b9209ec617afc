#include "ui/KeyboardUIController.h"

#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/RectTransform.h"
#include "services/AdManager.h"
#include "services/ui/ButtonEx.h"
#include "ui/PopupKeys.h"
#include "ui/SettingsUIController.h"

namespace Mintfall::UI {

using Engine::Input;
using Engine::Key;
using Oriel::UI::ButtonEx;

bool KeyboardUIController::Press(ButtonEx* button) {
    if (!button || !button->gameObject().activeInHierarchy() || !button->IsInteractable()) return false;
    // The same road as a click: the click notification (sound, press
    // animation, haptics), then the button's own listeners.
    ButtonEx::OnMouseClick().Invoke(button);
    button->onClick.Invoke();
    return true;
}

bool KeyboardUIController::Escape() {
    if (const PopupKeys* top = PopupKeys::Top()) return top->Close();
    GameController* game = GameController::Instance();
    auto* settings = SettingsUIController::Instance();
    // Only over a board in play: not under the loading screen or a result.
    if (!game || !game->IsGameStarted() || !settings) return false;
    settings->Show();
    return true;
}

bool KeyboardUIController::Confirm() {
    const PopupKeys* top = PopupKeys::Top();
    return top && top->Confirm();
}

bool KeyboardUIController::PressBooster(int index) {
    if (PopupKeys::Top()) return false;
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
    // One key's action a frame: Esc and Enter together must not close a
    // window and then press a button of the one it uncovers.
    if (Input::GetKeyDown(Key::Escape) && Escape()) return;
    if ((Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space)) && Confirm()) return;
    const Key boosters[] = {Key::Alpha1, Key::Alpha2, Key::Alpha3};
    for (int i = 0; i < 3; ++i)
        if (Input::GetKeyDown(boosters[i]) && PressBooster(i)) return;
}

}  // namespace Mintfall::UI
