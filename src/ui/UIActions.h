#pragma once
#include "engine/Ease.h"
#include "engine/Tween.h"

#include <functional>

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Image;
}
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
    /// Runs a link into the play flow; logs a warning when the scene bound none.
    static void Run(const std::function<void()>& action, const char* what);
};

}  // namespace Mintfall
