/*
 * Turns pointer events into press, release and click events, and fades a tint on the target
 * graphic. Two flags, pointer down and pointer inside, hold the state; LateUpdate derives the
 * wanted colour from them and moves the shown tint towards it.
 */
#include "engine/ui/Button.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Engine::UI {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// Again here, for buttons added before their graphic outside a template.
void Button::Start() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::StateAt(gameObject()).interactable; }

void Button::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    pointerInside_ = true;
    onPress.Invoke();
}

// A press already dragged off the button sent its onRelease on exit, so the inside flag keeps it
// from being sent twice.
void Button::EndPress() {
    const bool was = pointerDown_ && pointerInside_;
    pointerDown_ = false;
    if (was) onRelease.Invoke();
}

void Button::OnPointerUp(const PointerEventData&) { EndPress(); }

void Button::OnPointerClick(const PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

// Coming back with the press still held starts it again, pairing with the release sent on exit.
void Button::OnPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
    if (pointerDown_ && IsInteractable()) onPress.Invoke();
}

void Button::OnPointerExit(const PointerEventData&) {
    if (pointerDown_ && pointerInside_) onRelease.Invoke();
    pointerInside_ = false;
}

// Makes the next LateUpdate jump to the wanted colour instead of fading from an old one.
void Button::OnEnable() { tintStarted_ = false; }

void Button::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint) g->SetStateTint(Color::White());
}

// Disabled wins over pressed, and pressed over hovered. Channels are capped at 1 because the
// multiplier may exceed it.
Color Button::TargetTint() const {
    Color c = !IsInteractable() ? colors.disabledColor
              : IsPressed()     ? colors.pressedColor
              : IsHovered()     ? colors.highlightedColor
                                : colors.normalColor;
    const float m = colors.colorMultiplier;
    return {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f), std::min(c.a * m, 1.0f)};
}

void Button::LateUpdate() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    const Color want = TargetTint();
    if (!tintStarted_ || colors.fadeDuration <= 0) {
        tint_ = want;
        tintStarted_ = true;
    } else {
        // Every channel covers its whole range in fadeDuration at most.
        const float step = Time::unscaledDeltaTime() / colors.fadeDuration;
        // With a 0.1 second fade and a 0.02 second frame the step is 0.2, so 1 reaches 0.784 in
        // two frames, through 0.8.
        tint_ = {Mathf::MoveTowards(tint_.r, want.r, step), Mathf::MoveTowards(tint_.g, want.g, step),
                 Mathf::MoveTowards(tint_.b, want.b, step), Mathf::MoveTowards(tint_.a, want.a, step)};
    }
    g->SetStateTint(tint_);
}

}  // namespace Engine::UI
