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
/// lost at the bottom of a tall empty funnel. The frame is never narrower
/// than the design area's width nor lower than `MinLandscapeShare` of its
/// height; portrait screens keep the plain fit.
///
/// The frame follows the heap once it has come to rest: it grows whenever
/// the heap stands taller than the frame, and after a revive's dropped piles
/// or a shuffle's respawn it is chosen afresh, taller or shorter. It never
/// closes in on a heap that shrinks as piles are taken, so the board does not
/// move under a pointer aiming at a pile. Every change glides.
///
/// While an ad banner shows, the camera draws only above it, so the board,
/// the tray and the bars drawn through this camera all stay clear of the
/// banner; they take the whole screen back when it hides.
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
    /// Game seconds the heap must rest before the frame follows it: a pile
    /// hangs still for an instant at the top of a bounce.
    static constexpr float FollowRestSeconds = 0.5f;
    /// A heap taller than the frame by less than this (world units) is left be.
    static constexpr float FollowSlack = 0.25f;
    /// Real seconds a change of frame takes.
    static constexpr float GlideSeconds = 0.45f;

    void SetViewSize(Engine::Vector2 size);
    /// Frames a landscape screen up to `top` (world y); none: the whole design area.
    void FrameUpTo(std::optional<float> top);
    /// How much larger than the plain fit the board is drawn now (1 unless framed).
    float Zoom() const { return zoom_; }
    /// The board is drawn framed to the heap rather than whole (landscape, in play).
    bool FramesTheHeap() const { return framesHeap_; }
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
    /// Frames the heap as play opens, then follows it (see the class comment).
    void FollowTheHeap(const Engine::Camera& cam);
    void Glide();
    /// The top a frame asked to reach `top` shows, within the share limits.
    float ShownTop(float top) const;
    std::optional<float> frameTop_;
    bool framed_ = false;
    bool framesHeap_ = false;
    float zoom_ = 1;
    // Where the frame glides to, and from; glideLeft_ is 0 when it stands.
    float glideFrom_ = 0, glideTo_ = 0, glideLeft_ = 0;
    // A revive or a shuffle changed the heap: the next rest chooses the frame afresh.
    bool rechoose_ = false;
    bool playWasOpen_ = false;
    float restedFor_ = 0;
    float sinceLook_ = 0;
    // The camera's authored height: the design area is centred on it.
    std::optional<float> designCentreY_;
    // What the last fit was made for, so edits and resizes are noticed.
    Engine::Vector2 fittedViewSize_{};
    int fittedWidth_ = -1;
    int fittedHeight_ = -1;
};

}  // namespace Mintfall
