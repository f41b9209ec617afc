/*
 * Runs two messages about the extra tray, each closed by a tap on the board. The first comes when
 * collected groups leave the main tray nearly full; its tap opens the popup, collecting gives the
 * gift, and the popup's hiding puts the hand on the button. Using the booster and then collecting
 * one more group arms the second message, which the tray's callback triggers. The flags
 * isWaitingForStuck, isStuckReached, isLastGroup and isAboutToBeDisabled mark the stage, and
 * decide what a collected group or a tap means.
 */
#include "ui/TutorialBoosterExtraSpace.h"

#include "boosters/Booster.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/BoosterUnlockedPopUpUI.h"
#include "core/GameController.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/SecurePrefs.h"
#include "ui/HighlightOverlayController.h"
#include "ui/IconHandUI.h"
#include "util/TweenExtension.h"

#include <exception>

namespace Mintfall {

namespace {
constexpr float Fade = 0.25f;
constexpr float ResetDelay = 0.1f;
constexpr float LayersBackAfter = 0.5f;
}  // namespace

bool TutorialBoosterExtraSpace::IsTrayAboutToBeDisabledShown() {
    return Tutorial::IsCompleted(PrefsIsTrayAboutToBeDisabledShown);
}

void TutorialBoosterExtraSpace::SetIsTrayAboutToBeDisabledShown(bool value) {
    if (Oriel::SecurePrefs::IsInitialized()) Oriel::SecurePrefs::SetBool(PrefsIsTrayAboutToBeDisabledShown, value);
}

void TutorialBoosterExtraSpace::Awake() { HideMessages(); }

bool TutorialBoosterExtraSpace::IsWaitingForTap() const {
    // The flag for a message goes up as it starts to appear, but tapListening follows one Fade
    // later. In between, ShowsModalMessage is true while this is false, and DismissMessage
    // refuses.
    return (isStuckReached || isAboutToBeDisabled) && tapListening;
}

Engine::GameObject* TutorialBoosterExtraSpace::ShownInstruction() const {
    Engine::UI::RectTransform* r = isStuckReached ? rectInstructionStuck.get()
                                   : isAboutToBeDisabled ? rectInstructionExtraSpaceDisabled.get()
                                                         : nullptr;
    return r ? &r->gameObject() : nullptr;
}

bool TutorialBoosterExtraSpace::DismissMessage() {
    if (!IsWaitingForTap()) return false;
    GameController_OnTap();
    return true;
}

void TutorialBoosterExtraSpace::HideMessages() {
    if (auto* r = rectInstructionStuck.get()) r->gameObject().SetActive(false);
    if (auto* r = rectInstructionExtraSpaceDisabled.get()) r->gameObject().SetActive(false);
}

// The lesson is checked before `fn` runs, which is why callers can capture a plain `this`.
void TutorialBoosterExtraSpace::After(float seconds, std::function<void()> fn) {
    Engine::Ref<TutorialBoosterExtraSpace> self(this);
    Engine::Tweens::DelayedCall(
        seconds,
        [self, fn = std::move(fn)] {
            if (self) fn();
        },
        true)
        .SetTarget(this);
}

void TutorialBoosterExtraSpace::SetBoosterRunning(bool running) {
    Booster* booster = TargetBooster();
    if (!booster) return;
    // The component is switched along with the button, because its own refresh could otherwise
    // change the button while the lesson holds it.
    booster->SetEnabled(running);
    if (BoosterUI* ui = Button()) {
        if (running)
            ui->CustomEnableInteractable();
        else
            ui->CustomDisableInteractable();
    }
}

void TutorialBoosterExtraSpace::SetTrayLifted(bool lifted) {
    StackController* stack = StackController::Instance();
    if (!stack) return;
    const int layer = lifted ? Layers::Highlight : Layers::Default;
    // Both parts of the tray move together, so neither is left under the dimmer while the other is
    // lit.
    stack->SetStackToTargetLayer(layer, true);
    stack->SetMatchStackToTargetLayer(layer, true);
}

void TutorialBoosterExtraSpace::OnSecurePrefsInitialized() {
    const bool completed = IsTutorialCompleted();
    // The two marks are stored separately. With both set nothing is left to teach; with only the
    // first, the lesson stays in the scene just for the closing message.
    if (completed && IsTrayAboutToBeDisabledShown()) {
        RemoveTutorial();
        return;
    }
    PreparePopup();
    HideMessages();
    if (completed) {
        ArmClosingMessage();
        return;
    }
    // Must follow PreparePopup, since without a target booster this does nothing.
    SetBoosterRunning(false);
    WaitForLevelUnlessCompleted([this] { GameController_OnLevelReady(); });
}

void TutorialBoosterExtraSpace::GameController_OnLevelReady() {
    BoosterUnlockedPopUpUI* popup = boosterUnlockedPopUp.get();
    GameController* gc = GameController::Instance();
    if (!IsTutorialLevel() || !popup || !TargetBooster() || !gc) {
        // Not its level: the booster works as it always does (its refresh
        // back on), and the lesson waits for a scene of its level.
        Booster* booster = TargetBooster();
        BoosterUI* ui = Button();
        if (booster) booster->SetEnabled(true);
        if (ui && !ui->IsLocked && !ui->IsForceDisable()) ui->CustomEnableInteractable();
        RemoveTutorial();
        return;
    }
    // Wired now although the popup opens only after the first message is tapped away. It is
    // guarded because the popup may outlive the lesson.
    popup->onCollect = Engine::WhileAlive(this, [this] { BoosterPopUp_OnCollected(); });
    isWaitingForStuck = true;
    groupCollected = Engine::Subscribe(gc->onGroupCollected, [this] { OnGroupCollected(); });
}

void TutorialBoosterExtraSpace::OnGroupCollected() {
    if (isWaitingForStuck) {
        StackController* stack = StackController::Instance();
        // The lesson starts at four free slots or fewer: with five free it waits for the next
        // group, with four it begins.
        if (stack && StackController::BaseStackMaxCount - stack->StackCount() <= StuckFreeSlots) OnStuckReached();
        return;
    }
    // Reached after the booster has been used: the first group collected then arms the closing
    // message and ends the subscription, so it is armed once.
    if (isLastGroup) {
        ArmClosingMessage();
        isLastGroup = false;
        StopListeningForTap();
        groupCollected.Reset();
    }
}

void TutorialBoosterExtraSpace::OnStuckReached() {
    isWaitingForStuck = false;
    isShowing = true;
    if (HighlightOverlayController* highlight = HighlightOverlayController::Instance()) highlight->Show(Fade);
    SetTrayLifted(true);
    if (auto* r = rectInstructionStuck.get()) TweenExtension::ScaleIn(r->transform(), Fade, 0);
    if (Booster* booster = TargetBooster())
        activated = Engine::Subscribe(booster->onActivated, [this] { Booster_OnActivated(); });
    isStuckReached = true;
    GameController* gc = GameController::Instance();
    // Board play is off from here until the booster has been used; Booster_OnActivated gives it
    // back.
    gc->SetTouchGameplayEnabled(false);
    groupCollected.Reset();
    // Taps count only once the message has had its 0.25 seconds to scale in, so a tap already
    // under way does not close it unread.
    After(Fade, [this] {
        if (GameController* g = GameController::Instance())
            ListenForTap(*g);
    });
}

void TutorialBoosterExtraSpace::ListenForTap(GameController& gc) {
    tapListening = true;
    tap = Engine::Subscribe(gc.onTap, [this] { GameController_OnTap(); });
}

void TutorialBoosterExtraSpace::StopListeningForTap() {
    tapListening = false;
    tap.Reset();
}

void TutorialBoosterExtraSpace::GameController_OnTap() {
    // The flag is lowered before anything else, so a second tap cannot open the popup again.
    if (isStuckReached) {
        isStuckReached = false;
        if (auto* r = rectInstructionStuck.get()) TweenExtension::ScaleOutDeactivate(r->transform(), Fade);
        StopPointing();
        // The dimmer stays up for the popup, which brings no overlay of its own.
        After(Fade, [this] {
            FillPopup();
            if (BoosterUnlockedPopUpUI* popup = boosterUnlockedPopUp.get()) popup->Show(false);
        });
        StopListeningForTap();
        groupCollected.Reset();
        return;
    }
    if (isAboutToBeDisabled) {
        isAboutToBeDisabled = false;
        isShowing = false;
        // Closing the second message lets matching go on and returns the board to the player.
        if (StackController* stack = StackController::Instance()) stack->SetIsMatchingHalted(false);
        if (GameController* gc = GameController::Instance()) gc->SetTouchGameplayEnabled(true);
        if (auto* r = rectInstructionExtraSpaceDisabled.get()) TweenExtension::ScaleOutDeactivate(r->transform(), Fade);
        if (HighlightOverlayController* highlight = HighlightOverlayController::Instance())
            highlight->Hide(Fade).SetDelay(ResetDelay);
        // The dimmer waits 0.1 seconds and fades for 0.25, so it is gone by 0.35. Lowering the
        // tray at 0.5 keeps it from dropping behind a dimmer that is still visible.
        After(LayersBackAfter, [this] { SetTrayLifted(false); });
        StopPointing();
        StopListeningForTap();
        groupCollected.Reset();
    }
}

void TutorialBoosterExtraSpace::BoosterPopUp_OnCollected() {
    Engine::Ref<TutorialBoosterExtraSpace> self(this);
    GiveGift(
        false,
        [self] {
            // Runs with each icon that leaves; after the first, the repeat only sets the same
            // state again.
            if (self) self->SetBoosterRunning(true);
        },
        [self] {
            if (self) self->PopUp_OnHideComplete();
        });
}

void TutorialBoosterExtraSpace::PopUp_OnHideComplete() {
    BoosterUI* ui = Button();
    if (ui) ui->ForceHideButtonCancel();
    // The lesson's dimmer goes at once because the bar's own highlight takes over on the next
    // line, this time around the button.
    if (HighlightOverlayController* highlight = HighlightOverlayController::Instance()) highlight->HideImmediate();
    if (BoosterUIController* bar = BoosterUIController::Instance(); bar && ui) bar->Highlight(ui, true);
    // The hand is hidden and its turn reset, so PointAtButton places it afresh.
    if (IconHandUI* hand = iconHand.get()) {
        if (hand->iconHand) hand->iconHand->transform().SetLocalEulerAngles({0, 0, 0});
        hand->Hide();
    }
    PointAtButton();
    if (GameController* gc = GameController::Instance())
        levelComplete = Engine::Subscribe(gc->onLevelComplete, [this] { SetAsCompleted(); });
}

void TutorialBoosterExtraSpace::Booster_OnActivated() {
    // The lesson needs only the first use; later ones must not bring it back to this stage.
    activated.Reset();
    StopListeningForTap();
    isLastGroup = true;
    isShowing = false;
    StopPointing();
    if (BoosterUIController* bar = BoosterUIController::Instance()) bar->HideHighlight(false, nullptr);
    if (GameController* gc = GameController::Instance())
        groupCollected = Engine::Subscribe(gc->onGroupCollected, [this] { OnGroupCollected(); });
    // The board and the tray's normal layer come back together after half a second, leaving time
    // for the highlight to go.
    After(LayersBackAfter, [this] {
        if (GameController* gc = GameController::Instance()) gc->SetTouchGameplayEnabled(true);
        SetTrayLifted(false);
    });
}

void TutorialBoosterExtraSpace::ArmClosingMessage() {
    if (StackController* stack = StackController::Instance()) {
        Engine::Ref<TutorialBoosterExtraSpace> self(this);
        // The callback may be kept by the tray after the lesson has gone; it then returns false
        // and shows nothing. It returns true when the message has been started.
        stack->SetOnAdditionalStackAboutToBeDisabledCallback([self] {
            if (!self) return false;
            self->OnAdditionalStackAboutToBeDisabled();
            return true;
        });
    }
}

void TutorialBoosterExtraSpace::OnAdditionalStackAboutToBeDisabled() {
    // Stored as the message opens, not when it is tapped away, so leaving the level in the middle
    // does not bring it up again.
    SetIsTrayAboutToBeDisabledShown(true);
    isShowing = true;
    if (HighlightOverlayController* highlight = HighlightOverlayController::Instance()) {
        highlight->Hide(Fade).SetDelay(ResetDelay);
        highlight->Show(Fade);
    }
    if (auto* r = rectInstructionExtraSpaceDisabled.get()) TweenExtension::ScaleIn(r->transform(), Fade, 0);
    isAboutToBeDisabled = true;
    SetTrayLifted(true);
    After(Fade, [this] {
        if (GameController* g = GameController::Instance())
            ListenForTap(*g);
    });
    // Play stays off until GameController_OnTap closes this message.
    if (GameController* gc = GameController::Instance()) gc->SetTouchGameplayEnabled(false);
}

}  // namespace Mintfall
