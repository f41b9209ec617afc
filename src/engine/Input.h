#pragma once
#include "engine/InputEvent.h"
#include "engine/Math.h"

namespace Engine {

class InputSystem;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

/// A finger on the screen as seen in the current frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;       ///< screen pixels, origin bottom left, y up
    Vector2 deltaPosition;  ///< movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

/// What the player does this frame, read the way game code expects
/// (`Input::GetMouseButtonDown(0)`). State changes once per frame, in the
/// input phase before Update; everything here reads that frame's state.
/// Positions are screen pixels with the origin at the bottom left.
///
/// Mouse buttons: 0 primary, 1 secondary, 2 middle. On a touch screen the
/// first finger also drives button 0, as the platform reports it.
class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();

    static int touchCount();
    /// The index-th current touch (in the order they began); a default Touch
    /// for an index out of range.
    static Touch GetTouch(int index);

    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);

    /// The player closed the window (or the process got an interrupt). The
    /// shell reads this and ends the run; nothing here stops the runtime.
    static bool quitRequested();

    // Injection for tests and tools. Injected events are applied in the next
    // input phase, in the order given. A button, key or finger changes at most
    // once per frame, so an event that would change it again waits (with all
    // events after it) for the following frame: a press and a release injected
    // together give a press this frame and a release the next.

    /// Primary (or given) button goes down at a screen point.
    static void InjectPress(Vector2 screenPoint, int button = 0);
    static void InjectRelease(Vector2 screenPoint, int button = 0);
    /// Releases where the pointer was last put (by injection or the mouse).
    static void InjectRelease(int button = 0);
    /// Press in the next frame, release in the frame after.
    static void InjectTap(Vector2 screenPoint, int button = 0);
    static void InjectMove(Vector2 screenPoint);
    /// Key down in the next frame, up in the frame after.
    static void InjectKey(Key key);
    static void Inject(const InputEvent& event);

    /// The input system of the running runtime; one (with the SDL event pump
    /// when SDL's event subsystem is up) is added if the shell did not.
    static InputSystem& System();
};

}  // namespace Engine
