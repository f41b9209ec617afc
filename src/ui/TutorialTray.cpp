/*
 * Gives the shared lesson flow the main tray to highlight, or nothing when there is no tray.
 */
#include "ui/TutorialTray.h"

#include "core/StackController.h"
#include "engine/GameObject.h"

namespace Mintfall {

std::vector<Engine::GameObject*> TutorialTray::GetObjects() {
    StackController* stack = StackController::Instance();
    if (!stack || !stack->MainTrayObject()) return {};
    return {stack->MainTrayObject()};
}

}  // namespace Mintfall
