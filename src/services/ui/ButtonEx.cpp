#include "services/ui/ButtonEx.h"

#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

namespace Oriel::UI {

Engine::Event<ButtonEx*>& ButtonEx::OnMouseClick() {
    static Engine::Event<ButtonEx*> e;
    return e;
}
Engine::Event<ButtonEx*>& ButtonEx::OnMouseDown() {
    static Engine::Event<ButtonEx*> e;
    return e;
}
Engine::Event<ButtonEx*>& ButtonEx::OnMouseUp() {
    static Engine::Event<ButtonEx*> e;
    return e;
}
Engine::Event<ButtonEx*>& ButtonEx::OnMouseExit() {
    static Engine::Event<ButtonEx*> e;
    return e;
}

void ButtonEx::OnPointerClick(const Engine::UI::PointerEventData& data) {
    if (IsInteractable()) OnMouseClick().Invoke(this);
    Button::OnPointerClick(data);
}

void ButtonEx::OnPointerDown(const Engine::UI::PointerEventData& data) {
    if (IsInteractable()) OnMouseDown().Invoke(this);
    Button::OnPointerDown(data);
}

void ButtonEx::OnPointerUp(const Engine::UI::PointerEventData& data) {
    if (IsInteractable()) OnMouseUp().Invoke(this);
    Button::OnPointerUp(data);
}

void ButtonEx::OnPointerExit(const Engine::UI::PointerEventData& data) {
    if (IsInteractable()) OnMouseExit().Invoke(this);
    Button::OnPointerExit(data);
}

namespace {
const Engine::ProcessState::Registration registration{
    "ButtonEx", Engine::ProcessState::Stage::Services,
    [] {
        for (auto* e : {&ButtonEx::OnMouseClick(), &ButtonEx::OnMouseDown(), &ButtonEx::OnMouseUp(), &ButtonEx::OnMouseExit()})
            e->Clear();
    },
    [] {
        return nlohmann::json{{"listeners",
                               {ButtonEx::OnMouseClick().Count(), ButtonEx::OnMouseDown().Count(),
                                ButtonEx::OnMouseUp().Count(), ButtonEx::OnMouseExit().Count()}}};
    }};
}  // namespace

}  // namespace Oriel::UI
