#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "services/SceneSingleton.h"

#include <optional>

namespace Engine {
class Camera;
}

namespace Mintfall {

/// Fits the board camera to the screen so that the design area `viewSize`
/// stays whole on every screen shape: a narrow screen fits the width, a wide
/// one the height. Fits again when enabled, when `viewSize` changes and when
/// the output is resized.
///
/// A landscape screen has width to spare, so once play opens the camera frames
/// the board from the design area's floor up to the heap's top (with room
/// for the top bar) instead of the whole funnel: a small level's heap is not
/// lost at the bottom of a tall empty funnel. The frame is chosen once a
/// level, never narrower than the design area's width nor lower than
/// `MinLandscapeShare` of its height; portrait and square screens keep the plain fit. While an ad banner shows, the camera draws only
/// above it, so the board, the tray and the bars drawn through this camera
/// all stay clear of the banner; they take the whole screen back when it hides.
class CameraController : public Oriel::SceneSingleton<CameraController> {
public:
    /// The board camera; the camera on this object when not set.
    Engine::Ref<Engine::Camera> targetCamera;
    /// World units that must stay visible (width, height).
    Engine::Vector2 viewSize{10, 10};

    /// The least share of the design area's height a landscape screen shows.
    static constexpr float MinLandscapeShare = 0.6f;
    /// Share of the frame's height kept above the heap: the top bar and a lesson's message.
    static constexpr float TopBarShare = 0.25f;
    /// World units above a pile's centre that count as the heap's top (a cage stands taller than its pile).
    static constexpr float PileReach = 1.3f;

    void SetViewSize(Engine::Vector2 size);
    /// Frames a landscape screen up to `top` (world y); none: the whole design area.
    void FrameUpTo(std::optional<float> top);
    /// How much larger than the plain fit the board is drawn now (1 unless framed).
    float Zoom() const { return zoom_; }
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
    /// The heap's top once the level is in play, once a level.
    void FrameTheHeapOnce();
    std::optional<float> frameTop_;
    bool framed_ = false;
    float zoom_ = 1;
    // The camera's authored height: the design area is centred on it.
    std::optional<float> designCentreY_;
    // What the last fit was made for, so edits and resizes are noticed.
    Engine::Vector2 fittedViewSize_{};
    int fittedWidth_ = -1;
    int fittedHeight_ = -1;
};

}  // namespace Mintfall
