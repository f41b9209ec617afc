/*
 * Copies orthographic size and viewport rectangle from the CameraController's camera at start and
 * in each LateUpdate; if either camera is missing, nothing changes.
 */
#include "core/CollectCamera.h"

#include "core/CameraController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace Mintfall {

using namespace Engine;

void CollectCamera::Start() {
    if (!targetCamera) targetCamera = GetComponent<Camera>();
    // Needs targetCamera, hence after the lookup.
    LateUpdate();
}

void CollectCamera::LateUpdate() {
    auto* controller = CameraController::Instance();
    const Camera* main = controller ? controller->Camera() : nullptr;
    if (Camera* own = targetCamera.get(); own && main) {
        own->orthographicSize = main->orthographicSize;
        own->rect = main->rect;
    }
}

}  // namespace Mintfall
