#pragma once
#include "engine/Object.h"
#include "services/SceneSingleton.h"

namespace Engine {
class Camera;
}

namespace Mintfall {

/// The camera that draws the tray's layer over the board. It frames exactly
/// what the board camera frames, copying its placement and size every frame.
class StackCamera : public Oriel::SceneSingleton<StackCamera> {
public:
    /// The camera on this object, looked up when the scene starts.
    Engine::Ref<Engine::Camera> targetCamera;
    /// The board camera (CameraController's), looked up when the scene starts.
    Engine::Ref<Engine::Camera> mainCamera;

    /// Switches the camera's object on (framed at once) or off; while off,
    /// what it draws is not drawn at all. Hides Component::SetEnabled on purpose:
    /// the camera's object is switched, never just this component.
    void SetEnabled(bool enabled);

    void Start() override;
    void LateUpdate() override;

private:
    void LookUp();
    void Follow();
};

}  // namespace Mintfall
