#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {

/// What the event system tells a handler about the pointer.
struct PointerEventData {
    Vector2 position;       ///< screen pixels, origin bottom left
    Vector2 pressPosition;  ///< where the press began
    Vector2 delta;          ///< movement since the last event
    Ref<GameObject> pointerPress;    ///< the element the press landed on
    Ref<GameObject> pointerCurrent;  ///< the topmost element under the pointer now
};

/// Base of components that react to the pointer. A press goes to the first
/// handler found on the topmost element hit or above it; that handler then
/// gets the rest of the gesture: OnPointerExit when the pointer leaves it
/// while held (OnPointerEnter when it comes back), OnDrag while it moves,
/// OnPointerUp on release, and OnPointerClick when the release is over it.
class PointerHandler : public Component {
public:
    virtual void OnPointerDown(const PointerEventData& data) {}
    virtual void OnPointerUp(const PointerEventData& data) {}
    virtual void OnPointerClick(const PointerEventData& data) {}
    virtual void OnPointerEnter(const PointerEventData& data) {}
    virtual void OnPointerExit(const PointerEventData& data) {}
    virtual void OnDrag(const PointerEventData& data) {}
};

}  // namespace Engine::UI
