/*
 * Runs a booster from button press to cooldown. A press raised by the UI goes through the
 * activation rules, which refuse it, switch the booster off, open a purchase offer or activate it.
 * Activation spends nothing: stock is used in StartEffect, and ApplyCooldown arms a timer that
 * Update counts down. Results go out through events that Init hands to the UI, so Init must run
 * first.
 */
#include "boosters/Booster.h"

#include "app/UserData.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterUI.h"
#include "core/GameController.h"
#include "engine/Time.h"
#include "services/AnalyticsEvents.h"

namespace Mintfall {

void Booster::Init(const BoosterConfig& config, BoosterUI* ui) {
    boosterConfig = config;
    boosterUI = ui;
    IntroductedAt = config.introductedAtLevel;
    FtueAmount = config.ftueAmount;
    Engine::Ref<Booster> self(this);
    // Zero means not subscribed, so a repeated Init does not add a second stock listener.
    if (boosterAddedListener == 0)
        boosterAddedListener = UserData::onBoosterAdded().Add([self](BoosterType type) {
            if (self) self->OnBoosterAmountAdded(type);
        });
    if (ui) {
        tryActivateListener = ui->onTryActivate.Add([self] {
            if (self) self->OnTryActivate();
        });
        ui->Setup(config, onActivated, onDeactivated, onEffectStarted, onCooldownCompleted, onActivateFailed);
    }
}

void Booster::OnDestroy() {
    if (boosterAddedListener != 0) UserData::onBoosterAdded().Remove(boosterAddedListener);
    boosterAddedListener = 0;
    if (BoosterUI* ui = boosterUI.get(); ui && tryActivateListener != 0) ui->onTryActivate.Remove(tryActivateListener);
    tryActivateListener = 0;
}

void Booster::OnTryActivate() { ApplyActivationRules(); }

void Booster::ApplyActivationRules() {
    // A booster that is itself active skips this check, so a second press can still reach the
    // switch-off branch below.
    if (boosterConfig.onActivateAction == BoosterOnActivateAction::DisableOther && !IsActive)
        if (BoosterController* controller = BoosterController::Instance(); controller && controller->IsAnyActive()) {
            onActivateFailed.Invoke(BoosterActivationFailedReason::IsActive);
            return;
        }
    if (IsActive) {
        onActivateFailed.Invoke(BoosterActivationFailedReason::IsActive);
        Deactivate();
        return;
    }
    // With no stock, Purchase stops here, while Cooldown falls through to Activate and the use is
    // paid for by waiting.
    if (UserData::Booster(GetBoosterType()) <= 0 && boosterConfig.onEmptyAction == BoosterOnEmptyAction::Purchase) {
        if (BoosterController* controller = BoosterController::Instance()) controller->OpenPurchaseOffer(GetBoosterType());
        return;
    }
    Activate();
}

void Booster::Activate() { onActivated.Invoke(); }

void Booster::Deactivate() { onDeactivated.Invoke(); }

bool Booster::ShouldApplyCooldown() const {
    return boosterConfig.onEmptyAction == BoosterOnEmptyAction::Cooldown && UserData::Booster(GetBoosterType()) <= 0;
}

void Booster::StartEffect(bool shouldApplyCooldown) {
    // A use paid for by cooldown leaves the stock alone and is not reported to analytics.
    if (!shouldApplyCooldown) {
        UserData::UseBooster(GetBoosterType(), 1);
        const GameController* game = GameController::Instance();
        const auto level = static_cast<int32_t>(game ? game->CurrentLevel : 0);
        Oriel::AnalyticsEvents::PowerUpUsed(
            Oriel::AnalyticsEvents::Mission(GameController::MissionType, GameController::MissionNamePrefix, level,
                                            GameController::AttemptNum),
            std::string(ToString(TrackingNameOf(GetBoosterType()))));
    }
    onEffectStarted.Invoke(shouldApplyCooldown);
}

// Only arms the timer; calling it again restarts the wait from the full duration.
void Booster::ApplyCooldown() {
    startTimer = true;
    cooldownTimer = static_cast<float>(boosterConfig.cooldownDuration);
}

void Booster::OnCooldownCompleted() { onCooldownCompleted.Invoke(); }

// Clears the flag without raising onCooldownCompleted; stock added for another type leaves this
// timer running.
void Booster::OnBoosterAmountAdded(BoosterType type) {
    // A bought booster ends the wait where it is; the button shows the stock.
    if (type == GetBoosterType() && UserData::Booster(type) > 0) startTimer = false;
}

void Booster::StopEffectRoutine() {
    effectRoutine.Stop();
    effectRoutine = {};
}

void Booster::Update() {
    if (startTimer) {
        cooldownTimer -= Engine::Time::deltaTime();
        // The last value sent can be below zero: 0.01 s left minus a 0.016 s frame gives -0.006.
        if (BoosterUI* ui = boosterUI.get()) ui->UpdateTimer(cooldownTimer);
        if (cooldownTimer <= 0) {
            cooldownTimer = 0;
            OnCooldownCompleted();
            startTimer = false;
        }
    }
    RefreshButton();
}

}  // namespace Mintfall
