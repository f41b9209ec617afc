/*
 * Each late update picks one of two authored anchor and position pairs, by whether the board
 * camera frames the heap, and writes it to the object's own RectTransform.
 */
#include "ui/HeapClearPlacement.h"

#include "core/CameraController.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Mintfall::UI {

void HeapClearPlacement::LateUpdate() {
    auto* rect = GetComponent<Engine::UI::RectTransform>();
    if (!rect) return;
    const CameraController* board = CameraController::Instance();
    // With no camera controller in the scene the message takes its middle place.
    const bool top = board && board->FramesTheHeap();
    const Engine::Vector2 anchor = top ? topAnchor : middleAnchor;
    const Engine::Vector2 position = top ? topPosition : middlePosition;
    // Only a change is written: the layout redoes what changed.
    if (rect->anchorMin() != anchor || rect->anchorMax() != anchor) {
        rect->SetAnchors(anchor, anchor);
        rect->SetPivot(anchor);
    }
    if (rect->anchoredPosition() != position) rect->SetAnchoredPosition(position);
}

}  // namespace Mintfall::UI
