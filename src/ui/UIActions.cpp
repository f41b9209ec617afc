#include "ui/UIActions.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "services/ui/ButtonEx.h"

namespace Mintfall {

using namespace Engine;

std::function<void()> UIActions::SetActive(GameObject& object, bool value) {
    return [go = Ref<GameObject>(&object), value] {
        if (go) go->SetActive(value);
    };
}

std::function<void()> UIActions::SetInteractable(Oriel::UI::ButtonEx* button, bool value) {
    return [b = Ref<Oriel::UI::ButtonEx>(button), value] {
        if (b) b->interactable = value;
    };
}

Tween UIActions::FadeAlpha(UI::Image& image, float alpha, float duration) {
    UI::Image* img = &image;  // the tween dies with its target, so the pointer outlives every use
    return Tweens::To<float>(
               image, [img] { return img->color.a; }, [img](float a) { img->color.a = a; }, alpha, duration)
        .SetUnscaled();
}

Tween UIActions::ScaleFromTo(Transform& transform, float from, float to, float duration, Ease ease,
                             float overshoot) {
    Transform* t = &transform;
    return Tweens::To<float>(
               transform, [from] { return from; }, [t](float s) { t->SetLocalScale({s, s, s}); }, to, duration)
        .SetEase(ease, overshoot)
        .SetUnscaled();
}

void UIActions::Run(const std::function<void()>& action, const char* what) {
    if (action)
        action();
    else
        Log::Warningf("UI: no {} bound to this screen", what);
}

}  // namespace Mintfall
