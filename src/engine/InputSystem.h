#pragma once
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Runtime.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace Engine {

/// Per-frame input state behind `Input`, and the one place SDL's event queue is
/// drained. In its input phase it applies, in order, the events held over from
/// the last frame, the injected ones and (when pumping) SDL's, then raises
/// `onEventReceived` for each one applied. Window close and interrupts set
/// quitRequested; focus changes go to Runtime::SetApplicationFocus.
class InputSystem : public EngineSystem {
public:
    struct Options {
        /// Drain SDL's event queue each frame (only while SDL's event
        /// subsystem is initialised). Headless runs turn it off and rely on
        /// injection alone.
        bool pumpSdlEvents = true;
    };

    InputSystem() : InputSystem(Options{}) {}
    explicit InputSystem(Options options);
    ~InputSystem() override;

    /// The live input system, or null.
    static InputSystem* Current();

    void PollInput() override;
    /// Blocks until the window system has an event for us (input, a resize,
    /// an uncovered window) or `seconds` pass; the event stays queued for the
    /// next input phase. Returns at once when live input is off.
    void WaitForEvents(double seconds);

    /// Queues an event for the next input phase (its `frame` is ignored).
    void Inject(const InputEvent& event);
    /// Where the last queued pointer event puts the pointer, else the current position.
    Vector2 InjectedPointerPosition() const;

    /// Every event the game receives, with the frame it was applied in: what a
    /// recorder needs to reproduce the session through Inject. Releases the
    /// system makes itself on focus loss are not raised; they follow from the
    /// focus event again on replay.
    Event<const InputEvent&> onEventReceived;
    /// Every raw SDL event drained from the queue, for systems that care about
    /// window events (resizes) without draining the queue themselves.
    Event<const SDL_Event&> onSdlEvent;

    /// While off, SDL's pointer, touch, key and focus events are dropped (a
    /// replay drives the game instead); quit still gets through.
    void SetLiveInputEnabled(bool enabled) { liveInput_ = enabled; }
    bool LiveInputEnabled() const { return liveInput_; }
    /// The window whose coordinates mouse and touch events are mapped from
    /// when an event names none; by default the window of the event.
    void SetWindow(SDL_Window* window) { window_ = window; }

    bool ButtonDown(int b) const { return Valid(b) && buttons_[b].down; }
    bool ButtonHeld(int b) const { return Valid(b) && buttons_[b].held; }
    bool ButtonUp(int b) const { return Valid(b) && buttons_[b].up; }
    Vector2 PointerPosition() const { return pointer_; }
    const std::vector<Touch>& Touches() const { return touches_; }
    bool KeyDown(Key k) const { return KeyState(k).down; }
    bool KeyHeld(Key k) const { return KeyState(k).held; }
    bool KeyUp(Key k) const { return KeyState(k).up; }
    bool QuitRequested() const { return quitRequested_; }

    static constexpr int ButtonCount = 3;

    /// A point in window coordinates (points, origin top left) as screen
    /// pixels (origin bottom left), for a window of the given size in points
    /// whose output has the given size in pixels (larger on high-DPI screens).
    static Vector2 WindowToScreen(Vector2 windowPoint, Vector2 windowSize, Vector2 outputSize);
    /// A normalised touch point (0..1, origin top left) as screen pixels.
    static Vector2 NormalizedToScreen(Vector2 normalized, Vector2 outputSize);

private:
    struct Switch {
        bool down = false, held = false, up = false, changed = false;
    };
    struct Pending {
        InputEvent event;
        bool synthetic = false;  // made here, not received
    };
    static bool Valid(int b) { return b >= 0 && b < ButtonCount; }
    const Switch& KeyState(Key k) const;
    void BeginFrame();
    /// false when the event has to wait for the next frame.
    bool Apply(const Pending& p, std::deque<Pending>& rest);
    void ReleaseEverything(std::deque<Pending>& rest);
    void Pump(std::deque<Pending>& into);
    void Convert(const SDL_Event& e, std::deque<Pending>& into);
    bool MapPoint(uint32_t windowId, float x, float y, bool normalized, Vector2& out);

    static InputSystem* current_;
    Options options_;
    std::deque<Pending> injected_;
    std::deque<Pending> heldOver_;
    std::array<Switch, ButtonCount> buttons_{};
    std::array<Switch, static_cast<size_t>(Key::Count)> keys_{};
    Vector2 pointer_;
    std::vector<Touch> touches_;
    std::vector<int> touchesChanged_;  // fingers that began or ended this frame
    std::map<int64_t, int> sdlFingers_;  // SDL finger id → our small id
    SDL_Window* window_ = nullptr;
    bool liveInput_ = true;
    bool quitRequested_ = false;
};

}  // namespace Engine
