#pragma once
#include "boosters/Booster.h"

namespace Mintfall {

/// Shuffle: shows a preview with a confirm button, then hides the tray and
/// the bar while the heap is thrown up, recoloured and dropped back in.
class BoosterShuffle : public Booster {
public:
    static constexpr const char* ConfirmText = "Shuffle";

    /// The player confirmed the shuffle at its preview.
    Engine::Event<> onShuffleConfirm;

    BoosterType GetBoosterType() const override { return BoosterType::Shuffle; }
    void OnTryActivate() override;
    void Activate() override;
    void Deactivate() override;
    void StartEffect(bool shouldApplyCooldown) override;

    /// Between the tap and the confirm (the preview is up).
    bool IsAwaitingConfirm() const { return IsActive && !confirmed; }
    /// What the confirm button does (also reachable for a tutorial's hand).
    void Confirm();

private:
    Engine::Task EffectRoutine();
    bool confirmed = false;
};

}  // namespace Mintfall
