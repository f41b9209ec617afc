#include "core/CameraController.h"

#include "core/GameController.h"
#include "core/Group.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "boosters/ShuffleController.h"
#include "engine/Time.h"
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

namespace {

// The heap's top: the highest pile's centre and its reach; none without piles.
std::optional<float> HeapTop(const GameController& game) {
    std::optional<float> top;
    // The board's own piles, the revive's dropped ones among them; a taken pile is switched off.
    for (const Group* g : game.gameObject().GetComponentsInChildren<Group>(false)) {
        const float y = g->transform().position().y + CameraController::PileReach;
        top = top ? std::max(*top, y) : y;
    }
    return top;
}

// The world height a landscape frame shows for a heap top `top` over the floor
// `bottom` of a design area `h` high: the heap under the top bar, within limits.
float ShownHeight(float top, float bottom, float h) {
    return std::clamp((top - bottom) / (1 - CameraController::TopBarShare), CameraController::MinLandscapeShare * h, h);
}

// How often (in frames) a landscape frame looks at the heap: the look walks every pile.
constexpr int64_t FollowEveryFrames = 5;

}  // namespace

float CameraController::ShownTop(float top) const {
    const float h = viewSize.y;
    const Engine::Camera* cam = targetCamera.get();
    if (!cam || h <= 0) return top;
    const float centre = designCentreY_ ? *designCentreY_ : cam->transform().position().y;
    const float bottom = centre - 0.5f * h;
    const float shown = ShownHeight(top, bottom, h);
    return bottom + shown * (1 - TopBarShare);
}

void CameraController::FollowTheHeap(const Engine::Camera& cam) {
    GameController* game = GameController::Instance();
    if (!game || !game->IsGameStarted()) {
        playWasOpen_ = false;
        restedFor_ = 0;
        return;
    }
    if (!framed_) {
        // Play opens on a heap at rest: framed at once, behind the fade.
        framed_ = true;
        playWasOpen_ = true;
        if (const auto top = HeapTop(*game)) FrameUpTo(top);
        return;
    }
    // Play open again after it closed: a revive, whose piles are still to drop.
    if (!playWasOpen_) {
        playWasOpen_ = true;
        rechoose_ = true;
        restedFor_ = 0;
    }
    if (const ShuffleController* shuffle = ShuffleController::Instance(); shuffle && !shuffle->HasRespawnFromShuffleDone()) {
        rechoose_ = true;
        restedFor_ = 0;
        return;
    }
    sinceLook_ += Engine::Time::deltaTime();
    if (cam.aspect() < 1 || Engine::Time::frameCount() % FollowEveryFrames != 0) return;
    const float looked = sinceLook_;
    sinceLook_ = 0;
    if (!game->IsHeapAtRest()) {
        restedFor_ = 0;
        return;
    }
    restedFor_ += looked;
    if (restedFor_ < FollowRestSeconds) return;
    const auto top = HeapTop(*game);
    if (!top) return;
    const float standing = ShownTop(glideLeft_ > 0 ? glideTo_ : frameTop_.value_or(*top));
    const float wanted = ShownTop(*top);
    const bool change = rechoose_ ? std::abs(wanted - standing) > FollowSlack : wanted > standing + FollowSlack;
    rechoose_ = false;
    if (!change) return;
    glideFrom_ = frameTop_ ? ShownTop(*frameTop_) : wanted;
    glideTo_ = wanted;
    glideLeft_ = GlideSeconds;
}

void CameraController::Glide() {
    if (glideLeft_ <= 0) return;
    // Real time: a shuffle's respawn runs the game clock fast.
    glideLeft_ = std::max(0.0f, glideLeft_ - Engine::Time::unscaledDeltaTime());
    const float t = 1 - glideLeft_ / GlideSeconds;
    FrameUpTo(glideFrom_ + (glideTo_ - glideFrom_) * t * t * (3 - 2 * t));
}

void CameraController::Update() {
    Engine::Camera* cam = targetCamera.get();
    if (!cam) return;
    KeepClearOfBanner(*cam);
    FollowTheHeap(*cam);
    Glide();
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
    framesHeap_ = aspect >= 1 && frameTop_;
    if (!framesHeap_) {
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
    const float shown = ShownHeight(*frameTop_, bottom, h);
    cam->orthographicSize = std::min(std::max(0.5f * shown, 0.5f * w / aspect), plain);
    zoom_ = plain / cam->orthographicSize;
    Vector3 p = t.position();
    p.y = bottom + cam->orthographicSize;
    t.SetPosition(p);
}

}  // namespace Mintfall
