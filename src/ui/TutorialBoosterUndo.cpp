/*
 * Teaches undo in two parts with a move between them. Level ready opens the popup and gives the
 * gift, after which the lesson steps back; the next collected group then shows the instruction,
 * lifts the stacks and points at the button, and using the booster puts all that back. isInProcess
 * spans both parts and gates the trigger, while isShowing may drop in between.
 */
#include "ui/TutorialBoosterUndo.h"

#include "boosters/Booster.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/BoosterUnlockedPopUpUI.h"
#include "core/GameController.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/IconHandUI.h"

namespace Mintfall {

void TutorialBoosterUndo::Awake() {
    if (auto* text = textDescription.get()) text->gameObject().SetActive(false);
}

void TutorialBoosterUndo::OnSecurePrefsInitialized() {
    // The collection event is subscribed to only when the button is really being held, so a lesson
    // that doesn't start never reacts to a move.
    if (!StartHoldingButton([this] { GameController_OnLevelReady(); })) return;
    if (GameController* gc = GameController::Instance())
        groupCollected = Engine::Subscribe(gc->onGroupCollected, [this] { TriggerForceUndo(); });
}

void TutorialBoosterUndo::GameController_OnLevelReady() {
    // A false result keeps isInProcess down, which makes TriggerForceUndo ignore the moves on this
    // level.
    isInProcess = OpenPopupOnItsLevel([this] { BoosterPopUp_OnCollected(); });
}

void TutorialBoosterUndo::BoosterPopUp_OnCollected() {
    // The player plays on; the lesson comes back after the first move.
    // (A move made while the popup was still going has brought the hand out.)
    GiveGift(true, nullptr, [this] {
        if (!isPointing) isShowing = false;
    });
}

void TutorialBoosterUndo::TriggerForceUndo() {
    // Returning before the reset below keeps the subscription alive, so a group collected too
    // early doesn't use up the trigger.
    if (!isInProcess) return;
    // Dropped on the first move that counts, so later moves don't start the lesson again.
    groupCollected.Reset();
    Booster* booster = TargetBooster();
    if (!booster) return;
    isShowing = true;
    if (auto* text = textDescription.get()) text->gameObject().SetActive(true);
    if (StackController* stack = StackController::Instance()) {
        stack->SetStackToTargetLayer(Layers::Highlight, false);
        stack->SetMatchStackToTargetLayer(Layers::Highlight, false);
    }
    AskForTheButton([this] { Booster_OnActivated(); });
}

void TutorialBoosterUndo::Booster_OnActivated() {
    if (auto* text = textDescription.get()) text->gameObject().SetActive(false);
    activated.Reset();
    if (StackController* stack = StackController::Instance()) {
        // Undoes the two lifts made in TriggerForceUndo; both stacks must go back, as each was
        // raised separately.
        stack->SetStackToTargetLayer(Layers::Default, true);
        stack->SetMatchStackToTargetLayer(Layers::Default, true);
    }
    if (BoosterUIController* bar = BoosterUIController::Instance()) bar->HideHighlight(false, nullptr);
    SetButtonInteractable(false);
    isInProcess = false;
    isShowing = false;
    StopPointing();
}

}  // namespace Mintfall
