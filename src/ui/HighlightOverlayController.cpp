#include "ui/HighlightOverlayController.h"

#include "core/Layers.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "util/Utils.h"

#include <algorithm>

namespace Mintfall {

void HighlightOverlayController::Record(Engine::GameObject* object) {
    auto it = std::find_if(objectLayerPair.begin(), objectLayerPair.end(),
                           [object](const auto& p) { return p.first.get() == object; });
    if (it == objectLayerPair.end()) objectLayerPair.emplace_back(object, Engine::LayerMask::LayerToName(object->layer()));
}

void HighlightOverlayController::SetObjectsToHighlight(const std::vector<Engine::GameObject*>& objects) {
    for (Engine::GameObject* o : objects) {
        if (!o) continue;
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
    highlightedLayers.clear();
}

void HighlightOverlayController::HideImmediate() {
    // The dimmer itself comes with the overlay; what is lifted goes back now.
    ResetObjectsToHighlight();
    ResetLayersToHighlight();
}

}  // namespace Mintfall
