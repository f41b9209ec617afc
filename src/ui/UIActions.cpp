/*
 * Builds the callbacks and tweens that screens use to show and hide panels, and routes their play
 * buttons to the game. PopIn and PopOut work on the same pair of sequences: each clears the
 * opposite one before filling its own, so the two never drive one panel together. The tweens run
 * on unscaled time, so a paused game doesn't stall them.
 */
#include "ui/UIActions.h"

#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/ui/ButtonEx.h"
#include "util/TweenHelper.h"

namespace Mintfall {

using namespace Engine;

std::function<void()> UIActions::SetActive(GameObject& object, bool value) {
    return [go = Ref<GameObject>(&object), value] {
        if (go) go->SetActive(value);
    };
}

// PopIn passes its button on even when it is null; the test inside the callback then makes the
// call do nothing.
std::function<void()> UIActions::SetInteractable(Oriel::UI::ButtonEx* button, bool value) {
    return [b = Ref<Oriel::UI::ButtonEx>(button), value] {
        if (b) b->interactable = value;
    };
}

Tween UIActions::FadeAlpha(Engine::UI::Image& image, float alpha, float duration) {
    Engine::UI::Image* img = &image;  // the tween dies with its target, so the pointer outlives every use
    // The start is read from the image, so a fade that takes over from another at alpha 0.4 goes
    // on from 0.4.
    return Tweens::To<float>(
               image, [img] { return img->color.a; }, [img](float a) { img->color.a = a; }, alpha, duration)
        .SetUnscaled();
}

Tween UIActions::ScaleFromTo(Transform& transform, float from, float to, float duration, Ease ease,
                             float overshoot) {
    Transform* t = &transform;
    // The start is the given value, not the current scale: a PopOut that interrupts a PopIn at 0.6
    // begins again from 1.
    return Tweens::To<float>(
               transform, [from] { return from; }, [t](float s) { t->SetLocalScale({s, s, s}); }, to, duration)
        .SetEase(ease, overshoot)
        .SetUnscaled();
}

void UIActions::PopIn(Sequence& show, Sequence& hide, Engine::UI::RectTransform* popup, Engine::UI::Image* overlay,
                      float overlayOpacity, Oriel::UI::ButtonEx* button) {
    if (button) button->interactable = false;
    TweenHelper::Clear(hide);
    TweenHelper::Initialize(show);
    if (popup) {
        // Zeroed at once, so the panel can't flash at its old size when it is switched on before
        // the first tween step.
        popup->transform().SetLocalScale(Vector3::Zero());
        // Both tweens start at 0: the overlay reaches its opacity after 0.15 s and the panel its
        // full size after 0.25 s, when the button starts to respond.
        show.Insert(0, ScaleFromTo(popup->transform(), 0, 1, 0.25f, Ease::OutBack, 2)
                           .OnStart(SetActive(popup->gameObject(), true))
                           .OnComplete(SetInteractable(button, true)));
    }
    if (overlay)
        show.Insert(0, FadeAlpha(*overlay, overlayOpacity, 0.15f).OnStart(SetActive(overlay->gameObject(), true)));
}

void UIActions::PopOut(Sequence& show, Sequence& hide, Engine::UI::RectTransform* popup, Engine::UI::Image* overlay, float duration) {
    TweenHelper::Clear(show);
    TweenHelper::Initialize(hide);
    // Objects are switched off on completion, not at the start, or the way out would not be seen.
    if (overlay)
        hide.Insert(0, FadeAlpha(*overlay, 0, duration).OnComplete(SetActive(overlay->gameObject(), false)));
    if (popup)
        hide.Insert(0, ScaleFromTo(popup->transform(), 1, 0, duration, Ease::InBack, 2)
                           .OnComplete(SetActive(popup->gameObject(), false)));
}

namespace {

// A replacement wins even while a game is running. With neither a replacement nor a controller the
// request is dropped with a warning, where `what` serves only as the name in the log.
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
