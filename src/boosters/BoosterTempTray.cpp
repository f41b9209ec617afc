#include "boosters/BoosterTempTray.h"

#include "boosters/BoosterController.h"
#include "boosters/BoosterUI.h"
#include "core/StackController.h"

namespace Mintfall {

void BoosterTempTray::OnTryActivate() {
    // While an earlier extra room is still on or sliding out the tray would
    // ignore a new one, so a paid booster would buy nothing: refuse the tap.
    if (StackController* stack = StackController::Instance(); stack && !IsActive &&
        (stack->IsAdditionalStackEnabled || stack->IsAnimatingDisableAdditionalTray)) {
        onActivateFailed.Invoke(BoosterActivationFailedReason::Empty);
        return;
    }
    ApplyActivationRules();
}

void BoosterTempTray::Activate() {
    IsActive = true;
    effectRoutine = StartTask(EffectRoutine());
    onActivated.Invoke();
}

Engine::Task BoosterTempTray::EffectRoutine() {
    const bool shouldApplyCooldown = ShouldApplyCooldown();
    additionalStackUsed = false;
    StartEffect(shouldApplyCooldown);
    Engine::Ref<BoosterTempTray> self(this);
    if (StackController* stack = StackController::Instance())
        stack->EnableAdditionalTray([self] {
            if (self) self->additionalStackUsed = true;
        });
    co_await Engine::Until([this] { return additionalStackUsed; });
    if (shouldApplyCooldown) ApplyCooldown();
    // Forgotten first, so that Deactivate does not ask the tray a second time.
    effectRoutine = {};
    Deactivate();
}

void BoosterTempTray::Deactivate() {
    if (!IsActive) return;
    if (BoosterController* controller = BoosterController::Instance())
        if (BoosterUI* ui = controller->GetBoosterUI(BoosterType::TempTray)) ui->SetInteractable(true);
    IsActive = false;
    if (effectRoutine.IsRunning()) {
        if (StackController* stack = StackController::Instance()) stack->DisableAdditionalTray();
        StopEffectRoutine();
    }
    onDeactivated.Invoke();
}

void BoosterTempTray::RefreshButton() {
    BoosterController* controller = BoosterController::Instance();
    BoosterUI* ui = boosterUI.get();
    // A locked button stays locked: the refresh must not open it early.
    if (!ui || ui->IsLocked || (controller && controller->IsForceDisableAllBoostersUI())) return;
    if (IsActive)
        ui->CustomDisableInteractable();
    else
        ui->CustomEnableInteractable();
}

}  // namespace Mintfall
