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
};

}  // namespace Oriel::UI
