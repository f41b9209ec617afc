/*
 * Runs the shuffle booster as one coroutine: wait for a quiet tray, show the preview, wait for the
 * confirm, clear the screen, start the shuffle and wait until it is done. Deactivate undoes the
 * screen changes and serves both as the routine's last step and as the way to cancel it midway.
 * The confirmed flag links the button to the waiting routine, and IsActive guards against
 * confirming or deactivating an idle booster. The use is charged in StartEffect, after the
 * confirm, so cancelling at the preview costs nothing.
 */
#include "boosters/BoosterShuffle.h"

#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/MoveRecorderController.h"
#include "boosters/ShuffleController.h"
#include "core/InGameCameraController.h"
#include "core/StackCamera.h"
#include "core/StackController.h"
#include "ui/InGameUIController.h"

namespace Mintfall {

namespace {

constexpr float PreviewDuration = 0.25f;
constexpr float HideDuration = 0.5f;
constexpr float ShowDuration = 0.25f;
constexpr float TrayHideDuration = 0.25f;

// The first wait passes true, so the preview also holds until the extra tray has slid out; the
// wait after the confirm ignores that animation.
bool TrayBusy(bool checkExtraTray) {
    StackController* stack = StackController::Instance();
    // An undo still moving piles back would be thrown into the air with them.
    const MoveRecorderController* recorder = MoveRecorderController::Instance();
    return (stack && (stack->HasMoveInProgress() || stack->IsCollectionDisabled || stack->HasPossibleMatches() ||
                      (checkExtraTray && stack->IsAnimatingDisableAdditionalTray))) ||
           (recorder && recorder->IsRewinding());
}

}  // namespace

void BoosterShuffle::OnTryActivate() {
    // A new shuffle is refused until the pieces of the last one have respawned. Deactivate does
    // nothing here unless the booster is still active.
    if (ShuffleController* shuffle = ShuffleController::Instance(); shuffle && !shuffle->HasRespawnFromShuffleDone()) {
        onActivateFailed.Invoke(BoosterActivationFailedReason::Empty);
        Deactivate();
        return;
    }
    ApplyActivationRules();
}

void BoosterShuffle::Activate() {
    IsActive = true;
    effectRoutine = StartTask(EffectRoutine());
    onActivated.Invoke();
}

void BoosterShuffle::Confirm() {
    // A second press is ignored, so onShuffleConfirm fires at most once per activation.
    if (!IsActive || confirmed) return;
    if (BoosterUIController* bar = BoosterUIController::Instance()) bar->HideButtonConfirmBooster();
    confirmed = true;
    onShuffleConfirm.Invoke();
}

Engine::Task BoosterShuffle::EffectRoutine() {
    // Decided once and kept, so that the cooldown and the payment further down follow the same
    // answer even if the stock changes during the preview.
    const bool shouldApplyCooldown = ShouldApplyCooldown();
    // The flag is still true after an earlier use; without this reset the wait for the confirm
    // would pass at once.
    confirmed = false;
    co_await Engine::While([] { return TrayBusy(true); });

    // The camera stays off until Deactivate has finished hiding the highlight.
    if (StackCamera* camera = StackCamera::Instance()) camera->SetEnabled(false);
    if (BoosterUIController* bar = BoosterUIController::Instance()) {
        bar->Highlight(boosterUI.get(), false);
        if (InGameCameraController* cameras = InGameCameraController::Instance()) cameras->HideCollectCamera();
        bar->SetPreviewBooster(boosterConfig.iconTextTitle, boosterConfig.textInformation);
        bar->ShowPreviewBoosterAndHideInGameUI(PreviewDuration);
        // The button may outlive the booster, so its callback holds a Ref and tests it instead of
        // using a bare this.
        Engine::Ref<BoosterShuffle> self(this);
        bar->ShowButtonConfirmBooster(ConfirmText, [self] {
            if (self) self->Confirm();
        });
    }
    co_await Engine::Until([this] { return confirmed; });
    // The tray may have become busy again while the preview was up, so it is checked a second
    // time.
    co_await Engine::While([] { return TrayBusy(false); });

    if (InGameCameraController* cameras = InGameCameraController::Instance()) cameras->ShowCollectCamera();
    // Cleared only after the confirm, so a cancel at the preview keeps the recorded moves.
    if (MoveRecorderController* recorder = MoveRecorderController::Instance()) recorder->ClearRecording();
    if (BoosterUI* ui = boosterUI.get()) ui->SetInteractable(false);
    if (BoosterUIController* bar = BoosterUIController::Instance()) {
        bar->HideHighlight(false, nullptr);
        bar->HidePreviewBooster(HideDuration);
        bar->FlyOut(HideDuration);
    }
    if (StackController* stack = StackController::Instance()) stack->HideStack(TrayHideDuration);
    // Half a second covers the preview and bar leaving, and also the tray, which needs only 0.25.
    co_await Engine::Seconds(HideDuration);

    if (shouldApplyCooldown) ApplyCooldown();
    StartEffect(shouldApplyCooldown);
    co_await Engine::Until([] {
        ShuffleController* shuffle = ShuffleController::Instance();
        return !shuffle || shuffle->HasShuffleDone();
    });
    // The handle is dropped first, so Deactivate finds no running routine and does not try to stop
    // the one that is calling it.
    effectRoutine = {};
    Deactivate();
}

void BoosterShuffle::StartEffect(bool shouldApplyCooldown) {
    Booster::StartEffect(shouldApplyCooldown);
    if (ShuffleController* shuffle = ShuffleController::Instance()) {
        // The done flag must be reset before the start; one left over from an earlier shuffle
        // would end the routine's last wait immediately.
        shuffle->ResetHasShuffleDone();
        shuffle->StartShuffleRoutine();
    }
}

void BoosterShuffle::Deactivate() {
    // Makes repeated calls harmless: onDeactivated fires once per activation.
    if (!IsActive) return;
    if (InGameCameraController* cameras = InGameCameraController::Instance()) cameras->ShowCollectCamera();
    if (ShuffleController* shuffle = ShuffleController::Instance()) shuffle->ResetHasShuffleDone();
    if (BoosterUI* ui = boosterUI.get()) ui->SetInteractable(true);
    if (BoosterUIController* bar = BoosterUIController::Instance()) {
        // What has to be restored depends on how far the routine got. If the preview is still up,
        // it is swapped for the game UI in one call; otherwise the game UI is brought back by
        // itself, and only if it is not showing already.
        if (!bar->IsBoostersShowed()) bar->FlyIn(ShowDuration);
        if (bar->IsPreviewBoosterShowed())
            bar->HidePreviewBoosterAndShowInGameUI(ShowDuration);
        else if (InGameUIController* hud = InGameUIController::Instance(); hud && !hud->IsShowing())
            hud->ShowInGameUI(ShowDuration);
        bar->HideButtonConfirmBooster();
        // The callback looks the camera up when it runs and captures nothing, so it does not
        // depend on this booster still existing.
        bar->HideHighlight(false, [] {
            if (StackCamera* camera = StackCamera::Instance()) camera->SetEnabled(true);
        });
    }
    if (StackController* stack = StackController::Instance()) stack->ShowStack();
    // Cleared before the event, so listeners see the booster as inactive and a nested Deactivate
    // returns at once.
    IsActive = false;
    if (effectRoutine.IsRunning()) StopEffectRoutine();
    onDeactivated.Invoke();
}

}  // namespace Mintfall
