#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RaycastResult.h"

#include <vector>

namespace Engine::UI {

/// The pointer's way into the screen UI: casts the pointer over every canvas
/// and sends presses, releases and clicks to the elements hit. In the input
/// phase it lays the canvases out and dispatches the primary button's state
/// of the frame; after LateUpdate it lays them out again so what is drawn and
/// read is current. A free pointer (no button held) is a hover: the handler
/// under it hears enter and exit as the pointer moves onto and off it. Add
/// it after the input system (Ensure does both).
class EventSystem : public EngineSystem {
public:
    EventSystem();
    ~EventSystem() override;

    /// The live event system, or null.
    static EventSystem* current();
    /// The live event system, added to the running runtime (after the input
    /// system, so it reads this frame's input) when there is none yet.
    static EventSystem& Ensure();

    void PollInput() override;
    void EndOfFrame() override;

    /// One step of the pointer: a press this frame, a release this frame, and
    /// where the pointer is. Input drives it every frame; tests may call it.
    void Process(bool pressed, bool released, Vector2 position);

    /// Every element with raycastTarget under a screen point, topmost first:
    /// by canvas drawing order (overlays above cameras, then sorting order),
    /// then by drawing order inside the canvas.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const;
    /// Whether any element is under the pointer (the primary pointer's
    /// current position, or a given point).
    bool IsPointerOverGameObject() const;
    bool IsPointerOverGameObject(Vector2 screenPoint) const;

    /// The handler holding the current press, or null.
    PointerHandler* pressedHandler() const { return pressed_.get(); }
    /// Off: the pointer reaches nothing (an input processed nowhere).
    bool sendPointerEvents = true;

private:
    static EventSystem* current_;
    Ref<PointerHandler> pressed_;
    Ref<PointerHandler> hovered_;
    PointerEventData data_;
    bool over_ = false;
    void UpdateHover(Vector2 position);
    PointerHandler* HandlerUnder(Vector2 position, Ref<GameObject>& top) const;
};

}  // namespace Engine::UI
