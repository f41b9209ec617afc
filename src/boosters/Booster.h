#pragma once
#include "boosters/BoosterConfig.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace Mintfall {

class BoosterUI;

/// One booster kind on the puzzle scene's booster object. A tap on its
/// button reaches OnTryActivate, which decides between starting, refusing,
/// cancelling and offering a purchase; the kind's effect routine pays for
/// the use (or starts a cooldown) only at the moment the effect takes place.
class Booster : public Engine::Component {
public:
    Engine::Ref<BoosterUI> boosterUI;
    BoosterConfig boosterConfig;
    /// A cooldown is counting down.
    bool startTimer = false;
    /// Seconds of cooldown left.
    float cooldownTimer = 0;

    Engine::Event<> onCooldownCompleted;
    Engine::Event<BoosterActivationFailedReason> onActivateFailed;
    Engine::Event<> onActivated;
    /// The effect begins; true when this use is free and a cooldown follows.
    Engine::Event<bool> onEffectStarted;
    Engine::Event<> onDeactivated;

    int IntroductedAt = 0;
    int FtueAmount = 0;
    bool IsActive = false;
    /// Public flag that no activation rule consults.
    bool IsUsageDisabled = false;

    /// The kind; every kind answers its own constant.
    virtual BoosterType GetBoosterType() const { return boosterConfig.boosterType; }
    virtual BoosterConfig GetBoosterConfig() const { return boosterConfig; }
    BoosterUI* GetBoosterUI() const { return boosterUI.get(); }

    /// The tap handler: the kind's pre-check, then the shared rules.
    virtual void OnTryActivate();
    virtual void Activate();
    virtual void Deactivate();
    /// Called by the effect routine when the effect really begins: a paid use
    /// takes one booster and is reported; either way onEffectStarted follows.
    virtual void StartEffect(bool shouldApplyCooldown);
    virtual void ApplyCooldown();
    virtual void OnCooldownCompleted();
    /// Called once by BoosterController::Init.
    virtual void Init(const BoosterConfig& config, BoosterUI* ui);
    void OnBoosterAmountAdded(BoosterType type);

    /// Whether a use starting now is a free one followed by a cooldown.
    bool ShouldApplyCooldown() const;
    /// The running effect routine, if any.
    bool HasEffectRoutine() const { return effectRoutine.IsRunning(); }

    void Update() override;
    void OnDestroy() override;

protected:
    /// Kind-specific button refresh, after the cooldown countdown.
    virtual void RefreshButton() {}
    /// The shared activation rules (after any pre-check of the kind).
    void ApplyActivationRules();
    void StopEffectRoutine();

    Engine::TaskHandle effectRoutine;

private:
    Engine::ListenerId boosterAddedListener = 0;
    Engine::ListenerId tryActivateListener = 0;
};

}  // namespace Mintfall
