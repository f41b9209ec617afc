/*
 * Keeps one camera in step with the board camera by copying its position, rotation, size and
 * viewport after each frame's updates.
 */
#include "core/StackCamera.h"

#include "core/CameraController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace Mintfall {

using namespace Engine;

void StackCamera::LookUp() {
    if (!targetCamera) targetCamera = GetComponent<Camera>();
    if (!mainCamera)
        if (auto* controller = CameraController::Instance()) mainCamera = controller->Camera();
}

void StackCamera::Start() {
    LookUp();
    Follow();
}

void StackCamera::LateUpdate() { Follow(); }

void StackCamera::Follow() {
    Camera* own = targetCamera.get();
    const Camera* main = mainCamera.get();
    // Without both cameras, or when they are one and the same, there is nothing to copy.
    if (!own || !main || own == main) return;
    Transform& t = own->transform();
    t.SetPosition(main->transform().position());
    t.SetRotation(main->transform().rotation());
    own->orthographicSize = main->orthographicSize;
    own->rect = main->rect;
}

void StackCamera::SetEnabled(bool enabled) {
    // This can be called before Start, so the cameras are looked up here too.
    LookUp();
    GameObject& target = targetCamera ? targetCamera->gameObject() : gameObject();
    target.SetActive(enabled);
    if (enabled) Follow();
}

}  // namespace Mintfall
