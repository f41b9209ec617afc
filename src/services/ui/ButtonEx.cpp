/*
 * Adds game-wide announcements and a hover lift to the engine's button. Each pointer override
 * fires a static event shared by all buttons, with itself as the argument, and then calls the base
 * handler whether or not it announced. LateUpdate moves a lift amount between 0 and 1 and derives
 * the scale from it, giving way to tweens and to scales written by others. The registration clears
 * the listeners and switches the lift back on.
 */
#include "services/ui/ButtonEx.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ProcessState.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"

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
bool& HoverLiftSwitch() {
    static bool on = true;
    return on;
}
}  // namespace

void ButtonEx::SetHoverLift(bool on) { HoverLiftSwitch() = on; }
bool ButtonEx::HoverLiftOn() { return HoverLiftSwitch(); }

void ButtonEx::LateUpdate() {
    const bool lift = HoverLiftOn();
    colors.highlightedColor = lift ? Engine::Color::White() : Engine::Color{0.9f, 0.9f, 0.9f, 1};
    Button::LateUpdate();
    // Switching the lift off during a hover only changes the goal, so a raised button sinks back
    // over several frames instead of snapping.
    const bool want = lift && IsHovered() && IsInteractable();
    // An idle button leaves here and never writes its scale.
    if (hover_ <= 0 && !want) return;
    Engine::Transform& t = transform();
    // A press or a panel's tween owns the scale while it runs; the lift waits.
    if (Engine::Tweens::IsTweening(t)) return;
    // A tween that ran meanwhile may end a rounding error away from where
    // the lift left it: that is still the lift's scale, or lifts would pile up.
    if (hover_ > 0 && (t.localScale() - written_).Magnitude() > 1e-4f * (1 + written_.Magnitude())) {
        // Someone else set the scale, so it is left as it stands. If the button is still hovered,
        // the next frame takes that scale as the new rest and lifts from there.
        hover_ = 0;
        return;
    }
    // Taken only when a lift starts from zero. Reading it midway would include the lift already
    // applied and compound it.
    if (hover_ <= 0) restScale_ = t.localScale();
    // Unscaled time keeps the hover alive when game time is stopped. A frame of 0.016 s moves it
    // by 0.2, so a full lift takes five such frames.
    hover_ = Engine::Mathf::MoveTowards(hover_, want ? 1.0f : 0.0f, Engine::Time::unscaledDeltaTime() / HoverSeconds);
    written_ = hover_ > 0 ? restScale_ * (1 + HoverLift * hover_) : restScale_;
    t.SetLocalScale(written_);
}

namespace {
const Engine::ProcessState::Registration buttonExRegistration{
    "ButtonEx", Engine::ProcessState::Stage::Services,
    [] {
        // This drops every subscriber, so anything that listens has to subscribe again after a
        // reset.
        for (auto* e : {&ButtonEx::OnMouseClick(), &ButtonEx::OnMouseDown(), &ButtonEx::OnMouseUp(), &ButtonEx::OnMouseExit()})
            e->Clear();
        ButtonEx::SetHoverLift(true);
    },
    [] {
        return nlohmann::json{{"listeners",
                               {ButtonEx::OnMouseClick().Count(), ButtonEx::OnMouseDown().Count(),
                                ButtonEx::OnMouseUp().Count(), ButtonEx::OnMouseExit().Count()}},
                              {"hoverLift", ButtonEx::HoverLiftOn()}};
    }};
}  // namespace

}  // namespace Oriel::UI
