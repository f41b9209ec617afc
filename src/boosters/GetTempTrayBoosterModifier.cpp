/*
 * Looks up the extra tray booster; without a controller it gives null, which Setup and BuyWithCoin
 * accept.
 */
#include "boosters/GetTempTrayBoosterModifier.h"

#include "boosters/BoosterController.h"

namespace Mintfall {

Booster* GetTempTrayBoosterModifier::GetBooster() {
    BoosterController* controller = BoosterController::Instance();
    return controller ? controller->GetBooster(BoosterType::TempTray) : nullptr;
}

}  // namespace Mintfall
