#include "boosters/BoosterUIController.h"

#include "engine/ui/Image.h"

namespace Mintfall {

void BoosterUIController::EnableInputBlocker() {
    if (auto* image = imageInputBlocker.get()) image->raycastTarget = true;
}

void BoosterUIController::DisableInputBlocker() {
    if (auto* image = imageInputBlocker.get()) image->raycastTarget = false;
}

}  // namespace Mintfall
