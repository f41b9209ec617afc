#pragma once
#include "engine/Object.h"
#include "services/SceneSingleton.h"

#include <cstdint>

namespace Engine {
class Camera;
}

namespace Mintfall {

/// Hands the Collect layer between the collect camera and the board camera:
/// panels and previews that cover the board hide the collect camera, so what
/// it drew goes under them with the rest of the board.
class InGameCameraController : public Oriel::SceneSingleton<InGameCameraController> {
public:
    Engine::Ref<Engine::Camera> collectCamera;
    /// The layers the collect camera draws above the board.
    uint32_t layerCollect = 0;
    /// Remembered when the scene starts: the board camera and both masks.
    Engine::Ref<Engine::Camera> mainCamera;
    uint32_t mainCameraCullingMask = 0;
    uint32_t collectCameraCullingMask = 0;

    /// The board camera draws `layerCollect` itself; the collect camera draws nothing.
    void HideCollectCamera();
    /// Both cameras back to the masks they had when the scene started.
    void ShowCollectCamera();

    void Start() override;

private:
    void Remember();
    bool remembered_ = false;
};

}  // namespace Mintfall
