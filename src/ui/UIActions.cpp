#include "ui/UIActions.h"

#include "core/GameController.h"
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

namespace {

template <class Call>
void PlayFlow(const std::function<void()>& replacement, const char* what, Call call) {
    if (replacement) {
        replacement();
    } else if (GameController* game = GameController::Instance()) {
        call(*game);
    } else {
        Log::Warningf("UI: {} asked for with no game running", what);
    }
}

}  // namespace

void UIActions::Retry(const std::function<void()>& replacement) {
    PlayFlow(replacement, "Retry", [](GameController& g) { g.Retry(); });
}

void UIActions::NextLevel(const std::function<void()>& replacement) {
    PlayFlow(replacement, "NextLevel", [](GameController& g) { g.NextLevel(); });
}

void UIActions::Revive(const std::function<void()>& replacement) {
    PlayFlow(replacement, "Revive", [](GameController& g) { g.Revive(); });
}

}  // namespace Mintfall
