/*
 * Holds a clamped value and shows it by moving the anchors of the fill and handle. Pointer presses
 * and drags are turned into a fraction of the track, then into a value through SetValue, so they
 * notify listeners just as a call from code does. Both setters end in Set, which clamps, stores
 * and redraws.
 */
#include "engine/ui/Slider.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

float Slider::Clamp(float v) const {
    // std::clamp needs its bounds in order, so a range given backwards, such as 10 to 0, is sorted
    // first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

bool Slider::Set(float v) {
    v = Clamp(v);
    // Compared after clamping, so pushing past an end already reached raises no event. The visuals
    // are refreshed even when the value is unchanged.
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    return changed;
}

void Slider::SetValue(float v) {
    if (Set(v)) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { Set(v); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero and counts as 0. A backwards range still works: 7.5 in
    // 10 to 0 gives 0.25.
    return minValue == maxValue ? 0.0f : std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

bool Slider::IsInteractable() const { return interactable && CanvasGroup::StateAt(gameObject()).interactable; }

void Slider::Awake() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    auto along = [axis](Vector2 v, float value) {
        (axis == 0 ? v.x : v.y) = value;
        return v;
    };
    if (RectTransform* fill = fillRect.get()) {
        Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
        // At 0.25 a reversed slider fills from 0.75 to 1 and puts its handle at 0.75. Anchors on
        // the other axis keep their values.
        if (reverse) {
            mn = along(mn, 1 - n);
            mx = along(mx, 1);
        } else {
            mn = along(mn, 0);
            mx = along(mx, n);
        }
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reverse ? 1 - n : n;
        handle->SetAnchors(along(handle->anchorMin(), at), along(handle->anchorMax(), at));
    }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
    // The track is the fill's parent (the fill area), else the slider itself.
    const RectTransform* track = fillRect ? fillRect->parentRect() : nullptr;
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Vector2 local;
    if (!track->ScreenPointToLocalPoint(screenPoint, local)) return;
    const Rect r = track->rect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const float size = horizontal ? r.width : r.height;
    if (size <= 0) return;
    // The rectangle is relative to the pivot, so its corner is subtracted first: local 50 in a
    // track from -100 with size 200 gives 0.75.
    float n = horizontal ? (local.x - r.x) / size : (local.y - r.y) / size;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

}  // namespace Engine::UI
