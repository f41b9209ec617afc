#include "core/CameraController.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "services/AdManager.h"

#include <algorithm>

namespace Mintfall {

using namespace Engine;

void CameraController::Awake() {
    SceneSingleton::Awake();
    Camera();
}

Engine::Camera* CameraController::Camera() {
    if (!targetCamera) targetCamera = GetComponent<Engine::Camera>();
    return targetCamera.get();
}

void CameraController::SetViewSize(Vector2 size) {
    viewSize = size;
    Apply();
}

void CameraController::OnEnable() { Apply(); }

void CameraController::Update() {
    Engine::Camera* cam = targetCamera.get();
    if (!cam) return;
    KeepClearOfBanner(*cam);
    if (viewSize != fittedViewSize_ || cam->pixelWidth() != fittedWidth_ || cam->pixelHeight() != fittedHeight_) Apply();
}

void CameraController::KeepClearOfBanner(Engine::Camera& cam) {
    const float height = static_cast<float>(Screen::height());
    // Never more than half the screen, whatever the banner reports.
    const float covered = height > 0 ? std::clamp(Oriel::AdManager::BannerCoverHeight() / height, 0.0f, 0.5f) : 0.0f;
    if (cam.rect.y != covered) cam.rect = {0, covered, 1, 1 - covered};
}

void CameraController::Apply() {
    const Scene* scene = gameObject().scene();
    if (!scene || scene->rootCount() == 0) return;
    Engine::Camera* cam = Camera();
    if (!cam) return;
    fittedViewSize_ = viewSize;
    fittedWidth_ = cam->pixelWidth();
    fittedHeight_ = cam->pixelHeight();
    const float w = viewSize.x, h = viewSize.y;
    if (w <= 0 || h <= 0) {
        // A zero size would collapse the view (and divide by zero below).
        Log::Warningf("CameraController: viewSize ({}, {}) must be positive; camera left as it is", w, h);
        return;
    }
    const float aspect = cam->aspect();
    cam->orthographicSize = aspect < w / h ? 0.5f * w / aspect : 0.5f * h;
}

}  // namespace Mintfall
