#pragma once
#include "engine/Event.h"
#include "engine/ui/Button.h"

namespace Oriel::UI {

/// The game's button: every pointer event on an interactable one is first
/// announced to the whole game (press animation, click sound, click haptic
/// listen there), then handled as by a plain button, so the click
/// notification comes before the button's own click action.
class ButtonEx : public Engine::UI::Button {
public:
    static Engine::Event<ButtonEx*>& OnMouseClick();
    static Engine::Event<ButtonEx*>& OnMouseDown();
    static Engine::Event<ButtonEx*>& OnMouseUp();
    static Engine::Event<ButtonEx*>& OnMouseExit();

    void OnPointerClick(const Engine::UI::PointerEventData& data) override;
    void OnPointerDown(const Engine::UI::PointerEventData& data) override;
    void OnPointerUp(const Engine::UI::PointerEventData& data) override;
    void OnPointerExit(const Engine::UI::PointerEventData& data) override;

    /// Under the mouse an interactable button rises a little towards the
    /// player, as a hover should read, instead of darkening as if pressed.
    /// Off (reduced motion) it keeps the darker tint alone.
    static constexpr float HoverLift = 0.06f;
    static constexpr float HoverSeconds = 0.08f;
    static void SetHoverLift(bool on);
    static bool HoverLiftOn();

    void LateUpdate() override;

private:
    // How far the lift has gone (0 to 1), the scale it rises from, and the
    // scale last written, so a scale set by anyone else (a tween's end, a
    // panel hiding it) is theirs and the lift lets go of it.
    float hover_ = 0;
    Engine::Vector3 restScale_{1, 1, 1};
    Engine::Vector3 written_{1, 1, 1};
};

}  // namespace Oriel::UI
