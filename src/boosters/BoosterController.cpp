#include "boosters/BoosterController.h"

namespace Mintfall {

void BoosterController::Init() {
    // Boosters are made from the scene's booster configuration, one button
    // each; no booster kind is configured in the scene yet.
    boosterCount_ = 0;
}

void BoosterController::ForceDisableAllBoostersUI() {
    isForceDisableAllBoostersUI_ = true;
    // Each created booster's button would be disabled here; there are none.
}

void BoosterController::RevokeForceDisableAllBoostersUI() { isForceDisableAllBoostersUI_ = false; }

}  // namespace Mintfall
