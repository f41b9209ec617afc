/*
 * Remembers the layer of each object it lifts, moves the object to the highlight layer, and later
 * uses that record to put it back. Extra layers work the same way through a second list, which
 * tracks the bits added to the highlight camera's mask. Both lists fill up until a reset empties
 * them, and the two hide calls end in those resets: one after a delay, the other at once.
 */
#include "ui/HighlightOverlayController.h"

#include "core/Layers.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Tweens.h"
#include "ui/OverlayUI.h"
#include "util/Utils.h"

#include <algorithm>

namespace Mintfall {

void HighlightOverlayController::Record(Engine::GameObject* object) {
    // The first record of an object wins. Lifting it a second time would read the highlight layer
    // as its current one, and storing that would lose the layer it has to return to.
    auto it = std::find_if(objectLayerPair.begin(), objectLayerPair.end(),
                           [object](const auto& p) { return p.first.get() == object; });
    if (it == objectLayerPair.end()) objectLayerPair.emplace_back(object, Engine::LayerMask::LayerToName(object->layer()));
}

void HighlightOverlayController::SetObjectsToHighlight(const std::vector<Engine::GameObject*>& objects) {
    for (Engine::GameObject* o : objects) {
        if (!o) continue;
        // Recording comes before the move because it reads the layer the object has at that
        // moment.
        Record(o);
        Utils::SetLayerRecursively(*o, Layers::Highlight);
    }
}

void HighlightOverlayController::SetObjectsToHighlightNonRecursive(const std::vector<Engine::GameObject*>& objects) {
    for (Engine::GameObject* o : objects) {
        if (!o) continue;
        Record(o);
        o->SetLayer(Layers::Highlight);
    }
}

// Only the lifted object's own layer is on record, so its descendants are given that same layer,
// whichever way it was lifted. Objects destroyed meanwhile are skipped, and since the list ends
// empty, a repeated reset does nothing.
void HighlightOverlayController::ResetObjectsToHighlight() {
    for (auto& [ref, layerName] : objectLayerPair)
        if (Engine::GameObject* o = ref.get()) Utils::SetLayerRecursively(*o, layerName);
    objectLayerPair.clear();
}

void HighlightOverlayController::SetLayerToHighlight(int layerIndex) {
    highlightedLayers.push_back(layerIndex);
    if (auto* cam = highlightCamera.get()) cam->cullingMask |= Engine::LayerMask::Bit(layerIndex);
}

void HighlightOverlayController::ResetLayersToHighlight() {
    if (auto* cam = highlightCamera.get())
        for (int layer : highlightedLayers) cam->cullingMask &= ~Engine::LayerMask::Bit(layer);
    // The list is emptied even when the camera is gone, so no stale layer carries over to a later
    // highlight.
    highlightedLayers.clear();
}

bool HighlightOverlayController::IsHighlighted(const Engine::GameObject& object) const {
    return std::any_of(objectLayerPair.begin(), objectLayerPair.end(),
                       [&object](const auto& p) { return p.first.get() == &object; });
}

void HighlightOverlayController::LateUpdate() {
    Engine::Camera* cam = highlightCamera.get();
    const Engine::Camera* board = Engine::Camera::main();
    if (cam && board && board != cam) {
        cam->orthographicSize = board->orthographicSize;
        cam->rect = board->rect;
    }
}

Engine::Tween HighlightOverlayController::Show(float duration) {
    return overlay ? overlay->Show(duration) : Engine::Tween{};
}

void HighlightOverlayController::ShowImmediate() {
    if (overlay) overlay->ShowImmediate();
}

Engine::Tween HighlightOverlayController::Hide(float duration) {
    if (overlay) overlay->Hide(duration);
    // Lifted objects drop back only once the dimmer is gone, or they would
    // blink dark for the length of the fade.
    Engine::Ref<HighlightOverlayController> self(this);
    // The delayed call runs with or without a dimmer, so the lifted objects come back either way.
    // The weak reference is tested when the delay ends, as the controller may have been destroyed
    // by then.
    return Engine::Tweens::DelayedCall(
               duration,
               [self] {
                   if (!self) return;
                   self->ResetObjectsToHighlight();
                   self->ResetLayersToHighlight();
               },
               true)
        .SetTarget(this);
}

void HighlightOverlayController::HideImmediate() {
    if (overlay) overlay->HideImmediate();
    ResetObjectsToHighlight();
    ResetLayersToHighlight();
}

}  // namespace Mintfall
