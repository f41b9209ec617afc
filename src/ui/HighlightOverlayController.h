#pragma once
#include "engine/Object.h"
#include "services/SceneSingleton.h"

#include <string>
#include <utility>
#include <vector>

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace Mintfall {

/// Lifts chosen board objects above the tutorial dimmer by moving them onto
/// the highlight layer, which a camera of its own draws, and puts them back.
class HighlightOverlayController : public Oriel::SceneSingleton<HighlightOverlayController> {
public:
    /// Authored: draws the highlight layer (and any added layers) above the dimmer.
    Engine::Ref<Engine::Camera> highlightCamera;

    void SetObjectsToHighlight(const std::vector<Engine::GameObject*>& objects);
    void SetObjectsToHighlightNonRecursive(const std::vector<Engine::GameObject*>& objects);
    /// Every highlighted object that still exists goes back to its layer, with its descendants.
    void ResetObjectsToHighlight();
    void SetLayerToHighlight(int layerIndex);
    void ResetLayersToHighlight();
    /// Dimmer off at once, objects and layers back at once (level start).
    void HideImmediate();

    Engine::Camera* Camera() const { return highlightCamera.get(); }

private:
    void Record(Engine::GameObject* object);
    std::vector<std::pair<Engine::Ref<Engine::GameObject>, std::string>> objectLayerPair;
    std::vector<int> highlightedLayers;
};

}  // namespace Mintfall
