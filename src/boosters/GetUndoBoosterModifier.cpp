/*
 * Fetches the undo booster for the shared purchase code, or null when there is no controller.
 */
#include "boosters/GetUndoBoosterModifier.h"

#include "boosters/BoosterController.h"

namespace Mintfall {

Booster* GetUndoBoosterModifier::GetBooster() {
    BoosterController* controller = BoosterController::Instance();
    return controller ? controller->GetBooster(BoosterType::Undo) : nullptr;
}

}  // namespace Mintfall
