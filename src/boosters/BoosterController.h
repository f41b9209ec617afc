#pragma once
#include "services/SceneSingleton.h"

namespace Mintfall {

/// The puzzle scene's registry of boosters and their buttons.
class BoosterController : public Oriel::SceneSingleton<BoosterController> {
public:
    /// Creates the configured boosters and their buttons; called once by the
    /// level start. The scene configures none yet, so a level has no buttons.
    void Init();
    /// Holds every booster button disabled (end of play, last pile taken).
    void ForceDisableAllBoostersUI();
    /// Lifts the hold; the buttons come back through their own refresh.
    void RevokeForceDisableAllBoostersUI();
    bool IsForceDisableAllBoostersUI() const { return isForceDisableAllBoostersUI_; }
    /// Boosters created by Init.
    int BoosterCount() const { return boosterCount_; }

private:
    bool isForceDisableAllBoostersUI_ = false;
    int boosterCount_ = 0;
};

}  // namespace Mintfall
