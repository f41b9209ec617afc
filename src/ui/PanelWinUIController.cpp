/*
 * Plays the win panel as one timeline: the dimmer and the window start together, the coin shower
 * and its sound come at 0.25 s, and the next-level button grows in last. Pressing that button
 * brings back the collect camera hidden by Show, then asks for the next level. Every part is
 * checked before use, so a panel without a dimmer, window, button or shower still plays the rest.
 */
#include "ui/PanelWinUIController.h"

#include "core/InGameCameraController.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "feedback/SoundController.h"
#include "services/ui/ButtonEx.h"
#include "ui/CoinShowerUI.h"
#include "ui/UIActions.h"
#include "util/TweenExtension.h"
#include "util/TweenHelper.h"

namespace Mintfall::UI {

using namespace Engine;

void PanelWinUIController::Start() {
    if (auto* b = buttonNextLevel.get()) nextClick = Engine::Subscribe(b->onClick, [this] { ButtonNextLevel_OnClicked(); });
}

void PanelWinUIController::OnDestroy() {
    TweenHelper::Clear(sequenceWin);
    SceneSingleton::OnDestroy();
}

void PanelWinUIController::Show() {
    if (isShowing) return;
    // The panel covers the board: what the collect camera draws on top goes under it too.
    if (auto* cameras = InGameCameraController::Instance()) cameras->HideCollectCamera();
    if (auto* sound = SoundController::Instance()) sound->PlayWin();
    isShowing = true;
    auto* button = buttonNextLevel.get();
    if (button) {
        // Off and at zero scale until its own tween ends, so a tap meant for the board cannot skip
        // the panel while it opens.
        button->interactable = false;
        button->transform().SetLocalScale(Vector3::Zero());
    }

    TweenHelper::Initialize(sequenceWin);
    if (auto* overlay = imageOverlay.get())
        sequenceWin.Insert(0, UIActions::FadeAlpha(*overlay, OverlayOpacity, 0.15f)
                                  .OnStart(UIActions::SetActive(overlay->gameObject(), true)));
    if (auto* popup = rectPopup.get()) {
        // Set before the sequence activates the window, so that it does not flash at full size
        // before growing from 0.
        popup->transform().SetLocalScale(Vector3::Zero());
        sequenceWin.Insert(0, UIActions::ScaleFromTo(popup->transform(), 0, 1, 0.25f, Ease::OutBack, 2)
                                  .OnStart(UIActions::SetActive(popup->gameObject(), true)));
    }
    // Captures the shower's Ref and not the panel; a shower that is gone by then is skipped and
    // the sound still plays.
    sequenceWin.InsertCallback(0.25f, [shower = particleCoinFly] {
        if (auto* fx = shower.get()) {
            fx->gameObject().SetActive(true);
            fx->Play();
        }
        if (auto* sound = SoundController::Instance()) sound->PlayCoinWinAnimation();
    });
    // Appended after what was inserted above: the window's tween ends at 0.25 s, the wait brings
    // it to 0.85 s, and the button's 0.25 s scale-in ends at 1.1 s, when it can be pressed.
    sequenceWin.AppendInterval(0.6f);
    if (button)
        sequenceWin.Append(TweenExtension::ScaleIn(button->transform(), 0.25f, 0)
                               .OnComplete(UIActions::SetInteractable(button, true)));
}

void PanelWinUIController::ButtonNextLevel_OnClicked() {
    if (auto* b = buttonNextLevel.get()) b->interactable = false;
    if (auto* cameras = InGameCameraController::Instance()) cameras->ShowCollectCamera();
    UIActions::NextLevel(nextLevelAction);
}

}  // namespace Mintfall::UI
