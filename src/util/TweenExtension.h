#pragma once
#include "engine/Math.h"
#include "engine/Tween.h"
#include "util/TweenDirection.h"

namespace Engine {
class Transform;
namespace UI {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace UI
}  // namespace Engine

namespace Mintfall {

/// The game's standard ways for screen elements to appear and disappear.
/// Each first stops the running tweens of its target (jumping them to their
/// end when `completeTween` is set) and returns the started tween. Scale and
/// fade tweens run on real time, so they play while the game is paused; fly
/// tweens run on game time. A rect transform's tweens are those of its
/// object's transform, as for the scale shortcuts.
class TweenExtension {
public:
    /// From uniform scale `from` (set at once) to 1 with an out-back
    /// overshoot; activates the object when it starts.
    static Engine::Tween ScaleIn(Engine::Transform& transform, float duration, float from = 0,
                                 bool completeTween = false);
    static Engine::Tween ScaleIn(Engine::Transform& transform, float duration, Engine::Vector3 targetScale,
                                 float from = 0, bool completeTween = false);
    static Engine::Tween ScaleOut(Engine::Transform& transform, float duration, bool completeTween = false);
    /// ScaleOut, then deactivates the object.
    static Engine::Tween ScaleOutDeactivate(Engine::Transform& transform, float duration, bool completeTween = false);
    /// Like ScaleIn with a springy out-elastic ease.
    static Engine::Tween ElasticIn(Engine::Transform& transform, float duration = 0.75f, float from = 0,
                                   bool completeTween = false);

    /// Alpha from 0 (set at once) to `targetOpacity`.
    static Engine::Tween FadeIn(Engine::UI::Image& image, float targetOpacity, float duration);
    static Engine::Tween FadeOut(Engine::UI::Image& image, float duration);
    static Engine::Tween FadeIn(Engine::UI::CanvasGroup& canvasGroup, float targetOpacity, float duration);
    /// Group alpha to 0, then deactivates the object.
    static Engine::Tween FadeOutDeactivate(Engine::UI::CanvasGroup& canvasGroup, float duration);

    /// Moves the world position along one axis from beyond a screen edge to
    /// `targetPosition`; activates the object when it starts. Nothing (an
    /// empty handle) when `rectTransform` is null.
    static Engine::Tween FlyIn(Engine::UI::RectTransform* rectTransform, Engine::Vector2 targetPosition,
                               TweenDirection direction, float duration = 0.25f);
    /// Moves the world position along one axis to beyond a screen edge; at the
    /// end the object is left active only when `autoHide` is false.
    static Engine::Tween FlyOut(Engine::UI::RectTransform* rectTransform, TweenDirection direction,
                                float duration = 0.25f, bool autoHide = true);
    /// Anchored position to `targetPosition`, leaving other tweens running.
    static Engine::Tween FlyTo(Engine::UI::RectTransform& rectTransform, Engine::Vector2 targetPosition,
                               float duration = 0.25f);
};

}  // namespace Mintfall
