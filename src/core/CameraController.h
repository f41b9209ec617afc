#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "services/SceneSingleton.h"

namespace Engine {
class Camera;
}

namespace Mintfall {

/// Fits the board camera to the screen so that the design area `viewSize`
/// stays whole on every screen shape: a narrow screen fits the width, a wide
/// one the height. Fits again when enabled, when `viewSize` changes and when
/// the output is resized. While an ad banner shows, the camera draws only
/// above it, so the board, the tray and the bars drawn through this camera
/// all stay clear of the banner; they take the whole screen back when it hides.
class CameraController : public Oriel::SceneSingleton<CameraController> {
public:
    /// The board camera; the camera on this object when not set.
    Engine::Ref<Engine::Camera> targetCamera;
    /// World units that must stay visible (width, height).
    Engine::Vector2 viewSize{10, 10};

    void SetViewSize(Engine::Vector2 size);
    /// Sets the camera's orthographic half-height for the current screen.
    /// Nothing happens while the scene has no root objects or no camera is found.
    void Apply();
    /// The board camera (null when none is found).
    Engine::Camera* Camera();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void KeepClearOfBanner(Engine::Camera& cam);
    // What the last fit was made for, so edits and resizes are noticed.
    Engine::Vector2 fittedViewSize_{};
    int fittedWidth_ = -1;
    int fittedHeight_ = -1;
};

}  // namespace Mintfall
