/*
 * Drives one hand image through tweens of its scale, alpha and position. Showing and hiding use
 * single tweens that run in unscaled time, while tapping and dragging each build a looping
 * sequence kept in a member. The methods share the same transform and image, so an animation first
 * stops the tweens already running on them. The image's object starts inactive, and the show and
 * tap animations activate it when they start to play.
 */
#include "ui/IconHandUI.h"

#include "core/GameController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "util/CameraUtils.h"
#include "util/TweenExtension.h"
#include "util/TweenHelper.h"

namespace Mintfall {

using namespace Engine;

namespace {

constexpr float PressDuration = 0.5f;
constexpr float PressOvershoot = 2.0f;
// Counted from the start of the press, so the hand rests for 0.05 s after the 0.5 s press before
// it lifts.
constexpr float LiftAt = 0.55f;
constexpr float LiftDuration = 0.5f;
constexpr float TapPause = 1.0f;

Tween FadeHand(Engine::UI::Image& image, float end, float duration) {
    float* a = &image.color.a;  // the tween dies with the image, so the field outlives it
    return Tweens::To<float>(image, [a] { return *a; }, [a](float v) { *a = v; }, end, duration).SetUnscaled();
}

// The callback holds a reference rather than the image itself, so it does nothing if the hand is
// destroyed before the tween starts.
std::function<void()> Activate(Engine::UI::Image& image) {
    return [ref = Ref<GameObject>(&image.gameObject())] {
        if (ref) ref->SetActive(true);
    };
}

}  // namespace

void IconHandUI::Awake() {
    if (iconHand) iconHand->gameObject().SetActive(false);
}

void IconHandUI::OnDestroy() {
    TweenHelper::Clear(sequenceTap);
    TweenHelper::Clear(sequenceDrag);
}

// Scale and move tweens have the transform as their target and fades have the image, so both
// targets must be killed.
void IconHandUI::StopHandTweens() {
    if (!iconHand) return;
    Tweens::Kill(iconHand->transform());
    Tweens::Kill(*iconHand);
}

void IconHandUI::SetPosition(Vector2 position, bool isTargetWorld) {
    if (!iconHand) return;
    if (isTargetWorld) {
        const Camera* camera = GameController::GameCamera();
        // Without a board camera a world point cannot be converted, and the hand stays where it
        // was.
        if (!camera) return;
        position = CameraUtils::ConvertToScreenPoint(*camera, {position.x, position.y, 0}, canvas.get());
    }
    iconHand->transform().SetPosition({position.x, position.y, 0});
}

void IconHandUI::SetSortOrder(int sortingOrder) {
    if (Engine::UI::Canvas* c = canvas.get()) c->sortingOrder = sortingOrder;
}

void IconHandUI::SetOverrideCanvasSorting(bool value) {
    if (Engine::UI::Canvas* c = canvas.get()) c->overrideSorting = value;
}

// The hand grows from nothing to its lifted scale while it fades in, then presses down to scale 1.
// The press is a separate tween delayed by the growth time, and the returned tween covers the
// growth alone: with a duration of 0.3 it ends at 0.3 s, while the press runs on to 0.8 s.
Tween IconHandUI::AnimateShow(float duration) {
    Engine::UI::Image* hand = iconHand.get();
    if (!hand) return {};
    StopHandTweens();
    Transform& t = hand->transform();
    t.SetLocalScale(Vector3::Zero());
    Tween grow = Tweens::Scale(t, maxIconHandScale, duration).SetUnscaled().OnStart(Activate(*hand));
    hand->color.a = 0;
    FadeHand(*hand, 1, duration).SetEase(Ease::InQuint);
    Tweens::Scale(t, 1.0f, PressDuration).SetEase(Ease::InOutBack, PressOvershoot).SetUnscaled().SetDelay(duration);
    return grow;
}

// With a duration of 0.5 the hand grows until 0.5 s, presses until 1.0 s, lifts and fades from
// 1.05 s to 1.55 s, and the interval ends the round at 2.05 s.
void IconHandUI::AnimateTap(float duration) {
    Engine::UI::Image* hand = iconHand.get();
    if (!hand) return;
    TweenHelper::Loop(sequenceTap);
    StopHandTweens();
    Transform& t = hand->transform();
    const float max = maxIconHandScale;
    // Each round is rewound to where the first began: scale 0, alpha 0.
    t.SetLocalScale(Vector3::Zero());
    hand->color.a = 0;
    sequenceTap.InsertCallback(0, Activate(*hand));
    sequenceTap.Insert(0, Tweens::Scale(t, max, duration));
    sequenceTap.Insert(0, FadeHand(*hand, 1, duration).SetEase(Ease::InQuint));
    sequenceTap.Insert(duration, Tweens::Scale(t, 1.0f, PressDuration).SetEase(Ease::InOutBack, PressOvershoot));
    sequenceTap.Insert(duration + LiftAt, Tweens::Scale(t, max, LiftDuration));
    sequenceTap.Insert(duration + LiftAt, FadeHand(*hand, 0, LiftDuration).SetEase(Ease::OutQuint));
    // The second of rest counts from the moment the hand starts to lift, so
    // a round lasts duration + 1.55 s.
    sequenceTap.AppendInterval(TapPause - LiftDuration);
}

// With a duration of 1 the hand moves out for 0.5 s, back for 0.5 s, then rests for 0.5 s, so a
// round lasts 1.5 s. Both points are local positions. Nothing here activates the hand or sets its
// scale or alpha, so it must already be visible.
void IconHandUI::AnimateDrag(Vector2 startPosition, Vector2 stopPosition, float duration) {
    Engine::UI::Image* hand = iconHand.get();
    if (!hand) return;
    TweenHelper::Loop(sequenceDrag);
    StopHandTweens();
    Transform& t = hand->transform();
    const float half = duration / 2;
    sequenceDrag.Insert(0, Tweens::LocalMove(t, {stopPosition.x, stopPosition.y, 0}, half).SetEase(Ease::OutCubic));
    sequenceDrag.Insert(half, Tweens::LocalMove(t, {startPosition.x, startPosition.y, 0}, half).SetEase(Ease::OutCubic));
    sequenceDrag.AppendInterval(half);
}

Tween IconHandUI::AnimateHide(float duration) {
    Engine::UI::Image* hand = iconHand.get();
    if (!hand) return {};
    // The loops go first, as they would otherwise keep driving the same scale and alpha as the
    // tweens below.
    TweenHelper::Clear(sequenceTap);
    TweenHelper::Clear(sequenceDrag);
    StopHandTweens();
    Tween shrink = Tweens::Scale(hand->transform(), maxIconHandScale, duration).SetEase(Ease::OutQuint).SetUnscaled();
    FadeHand(*hand, 0, duration).SetEase(Ease::OutQuint);
    return shrink;
}

void IconHandUI::Hide() {
    if (iconHand) iconHand->gameObject().SetActive(false);
    TweenHelper::Clear(sequenceTap);
    TweenHelper::Clear(sequenceDrag);
}

}  // namespace Mintfall
