#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"

namespace Engine::UI {
class Canvas;
class Image;
}  // namespace Engine::UI

namespace Mintfall {

/// The pointing hand of the lessons: it taps on a spot over and over, or
/// drags between two spots, until it is hidden.
class IconHandUI : public Engine::Component {
public:
    // Authored ------------------------------------------------------------
    Engine::Ref<Engine::UI::Image> iconHand;
    /// The hand's drawing surface; without one, sorting calls do nothing.
    Engine::Ref<Engine::UI::Canvas> canvas;
    /// The hand's scale while lifted off the screen.
    float maxIconHandScale = 1.2f;

    /// Places the hand; a world point is first taken to the hand canvas
    /// through the board camera.
    void SetPosition(Engine::Vector2 position, bool isTargetWorld);
    void SetSortOrder(int sortingOrder);
    void SetOverrideCanvasSorting(bool value);
    Engine::Tween AnimateShow(float duration);
    /// Fades the hand out where it is; it stays active at alpha 0.
    Engine::Tween AnimateHide(float duration);
    /// A loop of `duration` + 1.55 s: the hand comes down, presses, lifts
    /// away and waits. Replaces a running loop.
    void AnimateTap(float duration);
    /// A loop from the current spot to `stopPosition` and back to `startPosition`.
    void AnimateDrag(Engine::Vector2 startPosition, Engine::Vector2 stopPosition, float duration);
    void Hide();

    bool IsLooping() const { return sequenceTap.IsActive() || sequenceDrag.IsActive(); }

    void Awake() override;
    void OnDestroy() override;

private:
    void StopHandTweens();

    Engine::Sequence sequenceTap;
    Engine::Sequence sequenceDrag;
};

}  // namespace Mintfall
