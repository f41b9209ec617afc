/*
 * Starts the scale, fade and fly tweens that show, hide or move screen elements. The usual order
 * is to kill the target's running tweens, set a starting value where the effect needs one, start
 * the new tween, then attach a callback that switches the object on or off. Scale and fly tweens
 * belong to the transform, while fades belong to the image or canvas group, so a fade can run
 * beside a scale without either stopping the other. FlyTo is the exception that kills nothing.
 */
#include "util/TweenExtension.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Mintfall {

using namespace Engine;

namespace {

constexpr float ScaleOvershoot = 2.0f;
constexpr float ElasticAmplitude = 0.01f;

// Builds a callback for a tween's start or end. It holds a Ref and tests it when it runs, since
// the object may be gone by then.
std::function<void()> SetActive(GameObject& go, bool value) {
    return [ref = Ref<GameObject>(&go), value] {
        if (ref) ref->SetActive(value);
    };
}

// Tweens the alpha field in place through a getter and a setter. The target must be the object
// that owns the field, because the captured pointer is only valid while that object lives.
Tween FadeAlpha(Object& target, float& alpha, float end, float duration) {
    float* a = &alpha;  // the tween stops with its target, so the field outlives every use
    return Tweens::To<float>(target, [a] { return *a; }, [a](float v) { *a = v; }, end, duration).SetUnscaled();
}

// The off-screen coordinate along a fly's axis: beyond the far edge by twice
// the element's size, so even a wide pivot leaves nothing showing.
float Offscreen(bool farEdge, float screenSize, float elementSize) {
    // With a screen size of 1000 and an element of 100, the far edge gives 1200 and the near edge
    // -200.
    return farEdge ? screenSize + 2 * elementSize : 0 - 2 * elementSize;
}

}  // namespace

Tween TweenExtension::ScaleIn(Transform& transform, float duration, float from, bool completeTween) {
    return ScaleIn(transform, duration, Vector3::One(), from, completeTween);
}

Tween TweenExtension::ScaleIn(Transform& transform, float duration, Vector3 targetScale, float from,
                              bool completeTween) {
    // Killing must come before the scale is set: with completeTween the old tween jumps to its
    // end, which would overwrite the starting scale.
    Tweens::Kill(transform, completeTween);
    transform.SetLocalScale(Vector3::One() * from);
    return Tweens::Scale(transform, targetScale, duration)
        .SetEase(Ease::OutBack, ScaleOvershoot)
        .SetUnscaled()
        .OnStart(SetActive(transform.gameObject(), true));
}

Tween TweenExtension::ScaleOut(Transform& transform, float duration, bool completeTween) {
    Tweens::Kill(transform, completeTween);
    // No starting scale is set here, so an element caught halfway through ScaleIn shrinks from its
    // present size.
    return Tweens::Scale(transform, Vector3::Zero(), duration).SetEase(Ease::InBack, ScaleOvershoot).SetUnscaled();
}

Tween TweenExtension::ScaleOutDeactivate(Transform& transform, float duration, bool completeTween) {
    // Deactivation hangs on completion, so the object stays active while it shrinks.
    return ScaleOut(transform, duration, completeTween).OnComplete(SetActive(transform.gameObject(), false));
}

Tween TweenExtension::ElasticIn(Transform& transform, float duration, float from, bool completeTween) {
    Tweens::Kill(transform, completeTween);
    transform.SetLocalScale(Vector3::One() * from);
    return Tweens::Scale(transform, Vector3::One(), duration)
        .SetEase(Ease::OutElastic, ElasticAmplitude)
        .SetUnscaled()
        .OnStart(SetActive(transform.gameObject(), true));
}

Tween TweenExtension::FadeIn(Engine::UI::Image& image, float targetOpacity, float duration) {
    Tweens::Kill(image);
    // Zeroed after the kill and before the tween is made, so the fade begins from transparent
    // whatever alpha the image had.
    image.color.a = 0;
    return FadeAlpha(image, image.color.a, targetOpacity, duration);
}

Tween TweenExtension::FadeOut(Engine::UI::Image& image, float duration) {
    Tweens::Kill(image);
    // Starts from the current alpha, so an interrupted FadeIn fades back without a jump.
    return FadeAlpha(image, image.color.a, 0, duration);
}

Tween TweenExtension::FadeIn(Engine::UI::CanvasGroup& canvasGroup, float targetOpacity, float duration) {
    Tweens::Kill(canvasGroup);
    canvasGroup.alpha = 0;
    return FadeAlpha(canvasGroup, canvasGroup.alpha, targetOpacity, duration);
}

Tween TweenExtension::FadeOutDeactivate(Engine::UI::CanvasGroup& canvasGroup, float duration) {
    Tweens::Kill(canvasGroup);
    return FadeAlpha(canvasGroup, canvasGroup.alpha, 0, duration)
        .OnComplete(SetActive(canvasGroup.gameObject(), false));
}

Tween TweenExtension::FlyIn(Engine::UI::RectTransform* rectTransform, Vector2 targetPosition, TweenDirection direction,
                            float duration) {
    if (!rectTransform) return {};
    Transform& t = rectTransform->transform();
    // Completing the old tweens puts the element at their end position before it is read below, so
    // the axis that does not move keeps a settled value.
    Tweens::Kill(t, true);
    const Rect r = rectTransform->rect();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Vector3 p = t.position();
    Tween tween;
    switch (direction) {
        case TweenDirection::Left:
        case TweenDirection::Right:
            // Moving left means entering from the right, so Left picks the far edge: an element
            // 100 wide on a 1000 wide screen starts at x = 1200, while Right starts at -200. Only
            // targetPosition.x is used on this axis.
            p.x = Offscreen(direction == TweenDirection::Left, w, r.width);
            t.SetPosition(p);
            tween = Tweens::MoveX(t, targetPosition.x, duration);
            break;
        case TweenDirection::Up:
        case TweenDirection::Down:
            p.y = Offscreen(direction == TweenDirection::Down, h, r.height);
            t.SetPosition(p);
            tween = Tweens::MoveY(t, targetPosition.y, duration);
            break;
    }
    return tween.OnStart(SetActive(t.gameObject(), true));
}

Tween TweenExtension::FlyOut(Engine::UI::RectTransform* rectTransform, TweenDirection direction, float duration,
                             bool autoHide) {
    if (!rectTransform) return {};
    Transform& t = rectTransform->transform();
    // An unfinished FlyIn jumps to its target first, so the exit starts from the resting position.
    Tweens::Kill(t, true);
    const Rect r = rectTransform->rect();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Tween tween;
    switch (direction) {
        case TweenDirection::Left:
        case TweenDirection::Right:
            // The edge test is the reverse of FlyIn's: leaving rightwards ends beyond the far
            // edge, leaving leftwards beyond the near one.
            tween = Tweens::MoveX(t, Offscreen(direction == TweenDirection::Right, w, r.width), duration);
            break;
        case TweenDirection::Up:
        case TweenDirection::Down:
            tween = Tweens::MoveY(t, Offscreen(direction == TweenDirection::Up, h, r.height), duration);
            break;
    }
    // With autoHide false the callback still runs and sets the object active.
    return tween.OnComplete(SetActive(t.gameObject(), !autoHide));
}

Tween TweenExtension::FlyTo(Engine::UI::RectTransform& rectTransform, Vector2 targetPosition, float duration) {
    Engine::UI::RectTransform* rt = &rectTransform;
    // The tween is registered on the transform, so a later scale or fly that kills the transform's
    // tweens stops this one too.
    return Tweens::To<Vector2>(
        rectTransform.transform(), [rt] { return rt->anchoredPosition(); },
        [rt](Vector2 v) { rt->SetAnchoredPosition(v); }, targetPosition, duration);
}

}  // namespace Mintfall
