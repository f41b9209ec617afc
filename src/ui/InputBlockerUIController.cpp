#include "ui/InputBlockerUIController.h"

#include "engine/GameObject.h"

namespace Mintfall::UI {

void InputBlockerUIController::Awake() {
    SceneSingleton::Awake();
    // Hidden on creation rather than at the first frame, so a block asked for
    // by the play flow in the frame the scene is built is not undone.
    if (auto* go = goInputBlocker.get()) go->SetActive(false);
}

void InputBlockerUIController::SetInputBlocker(bool enabled) {
    if (auto* go = goInputBlocker.get()) go->SetActive(enabled);
}

bool InputBlockerUIController::IsBlocking() const {
    auto* go = goInputBlocker.get();
    return go && go->activeSelf();
}

}  // namespace Mintfall::UI
