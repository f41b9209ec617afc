/*
 * Turns the frame's button state into calls on the handler under the pointer. PollInput lays the
 * canvases out before Process, because hit tests depend on current positions. Process takes one of
 * three paths: a press captures a handler in pressed_, a held press tracks enter, exit and drag
 * for that handler alone, and otherwise moving the pointer updates hovered_. A release then ends
 * the press within the same call.
 */
#include "engine/ui/EventSystem.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace Engine::UI {

EventSystem* EventSystem::current_ = nullptr;

EventSystem::EventSystem() { current_ = this; }

EventSystem::~EventSystem() {
    // A newer instance may have taken over current_, so only the registered one clears it.
    if (current_ == this) current_ = nullptr;
}

EventSystem* EventSystem::current() { return current_; }

EventSystem& EventSystem::Ensure() {
    if (current_) return *current_;
    Input::System();
    return Runtime::Instance().AddSystem<EventSystem>();
}

void EventSystem::PollInput() {
    Canvas::ForceUpdateCanvases();
    Process(Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), Input::mousePosition());
}

void EventSystem::EndOfFrame() { Canvas::ForceUpdateCanvases(); }

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
    results.clear();
    std::vector<Canvas*> canvases = Canvas::CanvasesInDrawOrder();
    // Walk the canvases from the one drawn last, each canvas's hits reversed,
    // so the first result is what the player sees on top.
    std::vector<RaycastResult> hits;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        hits.clear();
        (*it)->Raycast(screenPoint, hits);
        results.insert(results.end(), hits.rbegin(), hits.rend());
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> results;
    RaycastAll(screenPoint, results);
    return results;
}

bool EventSystem::IsPointerOverGameObject() const { return IsPointerOverGameObject(Input::mousePosition()); }

bool EventSystem::IsPointerOverGameObject(Vector2 screenPoint) const { return !RaycastAll(screenPoint).empty(); }

PointerHandler* EventSystem::HandlerUnder(Vector2 position, Ref<GameObject>& top) const {
    top.reset();
    auto hits = RaycastAll(position);
    if (hits.empty()) return nullptr;
    top = hits.front().gameObject;
    // Only the topmost hit is climbed from: when neither it nor an ancestor has an enabled handler
    // the result is null, even if a handler lies beneath it.
    for (Transform* t = top ? &top->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->isActiveAndEnabled()) return h;
    return nullptr;
}

void EventSystem::Process(bool pressed, bool released, Vector2 position) {
    if (!sendPointerEvents) {
        // Forgetting the press means that switching events back on mid-press brings no drag, up or
        // click for it.
        pressed_.reset();
        return;
    }
    data_.delta = position - data_.position;
    data_.position = position;

    if (pressed) {
        PointerHandler* h = HandlerUnder(position, data_.pointerCurrent);
        data_.pressPosition = position;
        data_.pointerPress = data_.pointerCurrent;
        // The jump from the last known position to the press is not movement, so it must not count
        // as a drag.
        data_.delta = {};
        pressed_ = h;
        over_ = h != nullptr;
        if (h) h->OnPointerDown(data_);
    } else if (PointerHandler* h = pressed_.get(); h && h->isActiveAndEnabled()) {
        bool nowOver = HandlerUnder(position, data_.pointerCurrent) == h;
        if (over_ && !nowOver) {
            over_ = false;
            h->OnPointerExit(data_);
        } else if (!over_ && nowOver) {
            over_ = true;
            h->OnPointerEnter(data_);
        }
        // The enter or exit call may have destroyed the handler, so the Ref is tested again.
        if (data_.delta != Vector2{} && pressed_) pressed_->OnDrag(data_);
    } else if (data_.delta != Vector2{} || (hovered_ && !hovered_->isActiveAndEnabled())) {
        // Cast only when the pointer moved (or what it hovered went): a
        // still mouse costs nothing.
        UpdateHover(position);
    }

    // Not an else: a press and release in one frame get down, up and click from a single call.
    if (released) {
        PointerHandler* h = pressed_.get();
        // Cleared before the callbacks, so pressedHandler() is already null inside OnPointerUp and
        // OnPointerClick.
        pressed_.reset();
        if (!h || !h->isActiveAndEnabled()) return;
        Ref<PointerHandler> keep = h;
        bool overNow = HandlerUnder(position, data_.pointerCurrent) == h;
        // Released over it, it is still under the pointer: hovered until the pointer leaves.
        hovered_ = overNow ? h : nullptr;
        h->OnPointerUp(data_);
        if (overNow && keep && keep->isActiveAndEnabled()) keep->OnPointerClick(data_);
    }
}

void EventSystem::UpdateHover(Vector2 position) {
    Ref<GameObject> top;
    PointerHandler* h = HandlerUnder(position, top);
    PointerHandler* old = hovered_.get();
    // Moving between two children of one handler changes the top element but not h, so no exit and
    // enter are sent.
    if (h == old) return;
    hovered_ = h;
    if (old && old->isActiveAndEnabled()) old->OnPointerExit(data_);
    if (h) h->OnPointerEnter(data_);
}

}  // namespace Engine::UI
