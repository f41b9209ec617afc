/*
 * Runs the shuffle lesson as a chain of callbacks: level ready opens the popup, collecting leads
 * to the gift, the gift to pointing at the button, and pressing that to a wait for the shuffle's
 * confirmation. isWaitingForConfirm marks the last stage and switches ButtonToPress from the
 * booster's own button to the bar's confirm button. Confirmation and deactivation both lead to the
 * same closing step, which gives the bar back.
 */
#include "ui/TutorialBoosterShuffle.h"

#include "boosters/BoosterShuffle.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/BoosterUnlockedPopUpUI.h"
#include "engine/GameObject.h"
#include "services/ui/ButtonEx.h"
#include "core/GameController.h"
#include "core/Layers.h"
#include "core/StackController.h"

namespace Mintfall {

Engine::Component* TutorialBoosterShuffle::ButtonToPress() const {
    if (!isWaitingForConfirm) return TutorialBooster::ButtonToPress();
    BoosterUIController* bar = BoosterUIController::Instance();
    Engine::GameObject* holder = bar ? bar->goButtonConfirmBooster.get() : nullptr;
    // A confirm button whose holder is missing or hidden counts as none, so the caller gets null
    // until the bar really shows it.
    if (!holder || !holder->activeInHierarchy()) return nullptr;
    return bar->buttonConfirmBooster.get();
}

void TutorialBoosterShuffle::OnSecurePrefsInitialized() {
    StartHoldingButton([this] { GameController_OnLevelReady(); });
}

void TutorialBoosterShuffle::GameController_OnLevelReady() {
    OpenPopupOnItsLevel([this] { BoosterPopUp_OnCollected(); });
}

void TutorialBoosterShuffle::BoosterPopUp_OnCollected() {
    // The gift's callback tests a weak handle, so a lesson destroyed before the gift completes is
    // left alone.
    Engine::Ref<TutorialBoosterShuffle> self(this);
    GiveGift(true, nullptr, [self] {
        if (self) self->PopUp_OnHideComplete();
    });
}

void TutorialBoosterShuffle::PopUp_OnHideComplete() {
    if (StackController* stack = StackController::Instance()) stack->SetStackToTargetLayer(Layers::Default, true);
    AskForTheButton([this] { Booster_OnActivated(); });
}

void TutorialBoosterShuffle::Booster_OnActivated() {
    // The tray shows above the bar's overlay while the shuffle is previewed.
    if (StackController* stack = StackController::Instance()) stack->SetStackToTargetLayer(Layers::Highlight, true);
    activated.Reset();
    if (auto* shuffle = dynamic_cast<BoosterShuffle*>(TargetBooster())) {
        isWaitingForConfirm = true;
        shuffleConfirmed = Engine::Subscribe(shuffle->onShuffleConfirm, [this] { Booster_OnShuffleConfirmed(); });
        // Should the preview end another way (the end of play), the lesson
        // lets go of the bar all the same rather than hold it highlighted.
        shuffleEnded = Engine::Subscribe(shuffle->onDeactivated, [this] {
            // Confirming clears this flag, so a deactivation that follows it doesn't close the
            // lesson a second time.
            if (isWaitingForConfirm) Booster_OnShuffleConfirmed();
        });
    }
    SetButtonInteractable(false);
    StopPointing();
    if (BoosterUI* ui = Button()) ui->CustomDisableInteractable();
}

void TutorialBoosterShuffle::Booster_OnShuffleConfirmed() {
    // Both subscriptions go whichever event fired, as the other one has nothing left to close.
    shuffleConfirmed.Reset();
    shuffleEnded.Reset();
    isWaitingForConfirm = false;
    isShowing = false;
    if (BoosterUIController* bar = BoosterUIController::Instance()) bar->HideHighlight(false, nullptr);
    SetButtonInteractable(true);
    if (BoosterUI* ui = Button()) ui->ResetForceHideButtonCancel();
}

}  // namespace Mintfall
