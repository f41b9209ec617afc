#include "core/CameraController.h"

#include "core/GameController.h"
#include "core/Group.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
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

void CameraController::FrameUpTo(std::optional<float> top) {
    frameTop_ = top;
    Apply();
}

void CameraController::FrameTheHeapOnce() {
    if (framed_) return;
    GameController* game = GameController::Instance();
    if (!game || !game->IsGameStarted()) return;
    framed_ = true;
    std::optional<float> top;
    for (const auto& ref : game->GroupList)
        if (const Group* g = ref.get(); g && g->gameObject().activeInHierarchy()) {
            const float y = g->transform().position().y + PileReach;
            top = top ? std::max(*top, y) : y;
        }
    if (top) FrameUpTo(top);
}

void CameraController::Update() {
    Engine::Camera* cam = targetCamera.get();
    if (!cam) return;
    KeepClearOfBanner(*cam);
    FrameTheHeapOnce();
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
    Engine::Transform& t = cam->transform();
    const float plain = aspect < w / h ? 0.5f * w / aspect : 0.5f * h;
    if (aspect < 1 || !frameTop_) {
        cam->orthographicSize = plain;
        zoom_ = 1;
        // Back where it was authored, should a wide frame have moved it.
        if (designCentreY_) {
            Vector3 p = t.position();
            p.y = *designCentreY_;
            t.SetPosition(p);
            designCentreY_.reset();
        }
        return;
    }
    // Landscape: from the design area's floor up to the frame's top, never
    // narrower than the design width nor shorter than the least share.
    if (!designCentreY_) designCentreY_ = t.position().y;
    const float bottom = *designCentreY_ - 0.5f * h;
    const float shown = std::clamp((*frameTop_ - bottom) / (1 - TopBarShare), MinLandscapeShare * h, h);
    cam->orthographicSize = std::min(std::max(0.5f * shown, 0.5f * w / aspect), plain);
    zoom_ = plain / cam->orthographicSize;
    Vector3 p = t.position();
    p.y = bottom + cam->orthographicSize;
    t.SetPosition(p);
}

}  // namespace Mintfall
