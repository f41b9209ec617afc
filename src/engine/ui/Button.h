#pragma once
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/PointerHandler.h"

namespace Engine::UI {

class Graphic;

/// A tappable element. A click is a press and a release over the same
/// button while it is interactable; `onPress` and `onRelease` mark the
/// press's start and end for press animations. The colour tint shows the
/// state on `targetGraphic` (the graphic on the same object by default)
/// without touching its authored colour.
class Button : public PointerHandler {
public:
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        Color normalColor = Color::White();
        /// Under the mouse, not pressed: a light touch darker, so the player
        /// sees what a click would hit.
        Color highlightedColor{0.9f, 0.9f, 0.9f, 1};
        Color pressedColor{0.784f, 0.784f, 0.784f, 1};
        Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
        float colorMultiplier = 1;
        /// Seconds of unscaled time to blend between states.
        float fadeDuration = 0.1f;
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    Event<> onClick;
    /// The pointer went down on the interactable button.
    Event<> onPress;
    /// That press ended: released (over the button or not) or moved off it.
    Event<> onRelease;

    /// Interactable itself and under no group that turns interaction off.
    bool IsInteractable() const;
    /// Held down with the pointer over it.
    bool IsPressed() const { return pointerDown_ && pointerInside_; }
    /// The pointer is over it and not pressing.
    bool IsHovered() const { return pointerInside_ && !pointerDown_; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool tintStarted_ = false;
    Color tint_ = Color::White();
    Color TargetTint() const;
    void EndPress();
};

}  // namespace Engine::UI
