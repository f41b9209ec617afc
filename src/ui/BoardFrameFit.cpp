#include "ui/BoardFrameFit.h"

#include "core/CameraController.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Mintfall::UI {

void BoardFrameFit::LateUpdate() {
    auto* rect = GetComponent<Engine::UI::RectTransform>();
    if (!rect) return;
    const CameraController* board = CameraController::Instance();
    const float zoom = board ? board->Zoom() : 1.0f;
    // Widened halfway with the board: below the funnel's top its walls lean
    // in, and the buttons at the frame's ends must stay clear of them.
    const Engine::Vector2 want{designSize.x * (1 + (zoom - 1) / 2), designSize.y};
    // Only a change is written: the layout redoes what changed.
    if (rect->sizeDelta() != want) rect->SetSizeDelta(want);
}

}  // namespace Mintfall::UI
