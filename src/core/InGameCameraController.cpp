#include "core/InGameCameraController.h"

#include "core/CameraController.h"
#include "engine/Camera.h"

namespace Mintfall {

using namespace Engine;

void InGameCameraController::Start() { Remember(); }

// Also run on the first Hide/Show, so a call before the scene started still
// restores what the cameras had rather than zeros.
void InGameCameraController::Remember() {
    if (remembered_) return;
    if (!mainCamera) {
        auto* controller = CameraController::Instance();
        mainCamera = controller ? controller->Camera() : Camera::main();
    }
    if (!mainCamera) return;
    mainCameraCullingMask = mainCamera->cullingMask;
    if (collectCamera) collectCameraCullingMask = collectCamera->cullingMask;
    remembered_ = true;
}

void InGameCameraController::HideCollectCamera() {
    Remember();
    if (mainCamera) mainCamera->cullingMask |= layerCollect;
    if (collectCamera) collectCamera->cullingMask = 0;
}

void InGameCameraController::ShowCollectCamera() {
    Remember();
    if (!remembered_) return;
    if (mainCamera) mainCamera->cullingMask = mainCameraCullingMask;
    if (collectCamera) collectCamera->cullingMask = collectCameraCullingMask;
}

}  // namespace Mintfall
