#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/PointerHandler.h"

namespace Engine::UI {

class RectTransform;

/// A value between `minValue` and `maxValue` shown as a bar: the fill rect
/// stretches from the start of its parent to the value, and the handle sits
/// at the value. Dragging on the slider sets the value while interactable.
class Slider : public PointerHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    /// Raised with the new value whenever SetValue changes it.
    Event<float> onValueChanged;

    float value() const { return value_; }
    /// Clamps (and rounds, for whole numbers), updates the bar and notifies.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    bool IsInteractable() const;
    /// Places the fill and the handle for the current value.
    void UpdateVisuals();

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void Awake() override;

private:
    float value_ = 0;
    float Clamp(float v) const;
    bool Set(float v);
    void SetFromPointer(Vector2 screenPoint);
};

}  // namespace Engine::UI
