#pragma once
#include "engine/Ease.h"
#include "engine/Tween.h"

#include <functional>

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Image;
class RectTransform;
}
class Sequence;
}  // namespace Engine
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall {

/// Small pieces the screens' animations are put together from. Callbacks
/// hold weak handles, so a screen torn down mid-animation is left alone.
class UIActions {
public:
    static std::function<void()> SetActive(Engine::GameObject& object, bool value);
    static std::function<void()> SetInteractable(Oriel::UI::ButtonEx* button, bool value);
    /// The image's alpha from where it is to `alpha`, on real time.
    static Engine::Tween FadeAlpha(Engine::UI::Image& image, float alpha, float duration);
    /// Uniform local scale from `from` (when the tween starts) to `to`, on real time.
    static Engine::Tween ScaleFromTo(Engine::Transform& transform, float from, float to, float duration,
                                     Engine::Ease ease, float overshoot);
    /// A modal panel's entrance: the panel pops in over its dimmer, and
    /// `button` becomes clickable only once the panel is whole. A hide still
    /// running is cancelled first, or it would switch the panel off under the show.
    static void PopIn(Engine::Sequence& show, Engine::Sequence& hide, Engine::UI::RectTransform* popup,
                      Engine::UI::Image* overlay, float overlayOpacity, Oriel::UI::ButtonEx* button);
    /// The way out again, over `duration` seconds of real time.
    static void PopOut(Engine::Sequence& show, Engine::Sequence& hide, Engine::UI::RectTransform* popup,
                       Engine::UI::Image* overlay, float duration);
    /// Retry, NextLevel or Revive of the puzzle scene's GameController,
    /// unless `replacement` is set (tools and tests put their own there).
    static void Retry(const std::function<void()>& replacement);
    static void NextLevel(const std::function<void()>& replacement);
    static void Revive(const std::function<void()>& replacement);
};

}  // namespace Mintfall
