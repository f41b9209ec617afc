#pragma once
#include "engine/Object.h"
#include "engine/Tween.h"
#include "services/SceneSingleton.h"

#include <string>
#include <utility>
#include <vector>

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace Mintfall {

class OverlayUI;

/// Lifts chosen board objects above the tutorial dimmer by moving them onto
/// the highlight layer, which a camera of its own draws, and puts them back.
class HighlightOverlayController : public Oriel::SceneSingleton<HighlightOverlayController> {
public:
    /// Authored: draws the highlight layer (and any added layers) above the dimmer.
    Engine::Ref<Engine::Camera> highlightCamera;
    /// Authored: the lessons' dimmer, drawn between the board and the highlight camera.
    Engine::Ref<OverlayUI> overlay;

    /// Fades the dimmer in; returns its tween.
    Engine::Tween Show(float duration);
    void ShowImmediate();
    /// Fades the dimmer out and, `duration` seconds of real time later, puts
    /// the lifted objects and layers back. Returns that delayed reset: a delay
    /// added to it postpones the reset, not the fade.
    Engine::Tween Hide(float duration);

    void SetObjectsToHighlight(const std::vector<Engine::GameObject*>& objects);
    void SetObjectsToHighlightNonRecursive(const std::vector<Engine::GameObject*>& objects);
    /// Every highlighted object that still exists goes back to its layer, with its descendants.
    void ResetObjectsToHighlight();
    void SetLayerToHighlight(int layerIndex);
    void ResetLayersToHighlight();
    /// Dimmer off at once, objects and layers back at once (level start).
    void HideImmediate();

    Engine::Camera* Camera() const { return highlightCamera.get(); }
    /// Whether the object is lifted now (recorded and not yet put back).
    bool IsHighlighted(const Engine::GameObject& object) const;

    /// Both cameras frame the board alike, whatever the board camera's size.
    void LateUpdate() override;

private:
    void Record(Engine::GameObject* object);
    std::vector<std::pair<Engine::Ref<Engine::GameObject>, std::string>> objectLayerPair;
    std::vector<int> highlightedLayers;
};

}  // namespace Mintfall
