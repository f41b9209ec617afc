/*
 * Runs one undo as a task that waits until the tray is at rest, asks the move recorder for a
 * single rewind and closes itself when that ends. The recorder does the moving; this side polls
 * its rewinding flag. IsActive and the task handle are the state shared by the start, the task and
 * the stop.
 */
#include "boosters/BoosterUndo.h"

#include "boosters/BoosterController.h"
#include "boosters/BoosterUI.h"
#include "boosters/MoveRecorderController.h"
#include "core/StackController.h"
#include "feedback/SoundController.h"

namespace Mintfall {

void BoosterUndo::OnTryActivate() {
    if (StackController* stack = StackController::Instance(); stack && stack->HasPossibleMatches()) {
        onActivateFailed.Invoke(BoosterActivationFailedReason::Empty);
        Deactivate();
        return;
    }
    ApplyActivationRules();
}

void BoosterUndo::Activate() {
    IsActive = true;
    effectRoutine = StartTask(EffectRoutine());
    if (SoundController* sound = SoundController::Instance()) sound->PlayBoosterUndo();
    onActivated.Invoke();
}

Engine::Task BoosterUndo::EffectRoutine() {
    // Read once before the waits, so the start of the effect and the cooldown at the end act on
    // the same answer.
    const bool shouldApplyCooldown = ShouldApplyCooldown();
    // A cancelled undo leaves its rewind running; the next one waits for it,
    // as two rewinds at once would both move the same coins.
    co_await Engine::While([] {
        StackController* stack = StackController::Instance();
        MoveRecorderController* recorder = MoveRecorderController::Instance();
        return (stack && (stack->HasMoveInProgress() || stack->IsCollectionDisabled)) ||
               (recorder && recorder->IsRewinding());
    });
    StartEffect(shouldApplyCooldown);
    if (MoveRecorderController* recorder = MoveRecorderController::Instance()) recorder->Rewind();
    // With nothing recorded, Rewind leaves the flag down, so this wait ends and the undo closes as
    // usual.
    co_await Engine::While([] {
        MoveRecorderController* recorder = MoveRecorderController::Instance();
        return recorder && recorder->IsRewinding();
    });
    if (shouldApplyCooldown) ApplyCooldown();
    // The handle is emptied before Deactivate, which would otherwise stop the very task that is
    // calling it.
    effectRoutine = {};
    Deactivate();
}

void BoosterUndo::Deactivate() {
    // A second call does nothing, so listeners hear one end per activation.
    if (!IsActive) return;
    if (BoosterUI* ui = boosterUI.get()) ui->SetInteractable(true);
    IsActive = false;
    if (effectRoutine.IsRunning()) StopEffectRoutine();
    onDeactivated.Invoke();
}

void BoosterUndo::RefreshButton() {
    BoosterController* controller = BoosterController::Instance();
    BoosterUI* ui = boosterUI.get();
    if (!ui || ui->IsLocked || (controller && controller->IsForceDisableAllBoostersUI())) return;
    MoveRecorderController* recorder = MoveRecorderController::Instance();
    if (recorder && recorder->CanRewind())
        ui->CustomEnableInteractable();
    else
        ui->CustomDisableInteractable();
}

}  // namespace Mintfall
