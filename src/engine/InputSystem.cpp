/*
 * Gathers input from SDL and from injection into one queue and applies it once per frame to the
 * button, key, touch and pointer state that queries read. PollInput first clears last frame's
 * edges, then queues held-over events, injected ones and fresh SDL events, in that order. Apply
 * takes them one at a time; the first it refuses goes back to the front, and the rest of the queue
 * waits for the next frame. Convert translates SDL events into the game's own, with positions in
 * screen pixels and small finger ids. Applied events are announced through onEventReceived, which
 * is how a recording gets them.
 */
#include "engine/InputSystem.h"
#include "engine/Time.h"

#include "engine/Log.h"
#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {

InputSystem* InputSystem::current_ = nullptr;

InputSystem::InputSystem(Options options) : options_(options) {
    if (current_) Log::Warning("A second input system replaces the first");
    // The newest system wins; queries through Current() reach it from here on.
    current_ = this;
}

InputSystem::~InputSystem() {
    // A system that has been replaced must not clear the pointer to its successor.
    if (current_ == this) current_ = nullptr;
}

InputSystem* InputSystem::Current() { return current_; }

const InputSystem::Switch& InputSystem::KeyState(Key k) const {
    // Stands in for Key::None and out-of-range values, so a reference can be returned in every
    // case.
    static const Switch none;
    auto i = static_cast<size_t>(k);
    return k != Key::None && i < keys_.size() ? keys_[i] : none;
}

// Not marked synthetic, so an injected event is reported to listeners just like a real one.
void InputSystem::Inject(const InputEvent& event) { injected_.push_back({event, false}); }

// Where the pointer will be once the queued events are applied. It looks from newest to oldest,
// first in injected_, then in heldOver_, whose events are applied earlier, and falls back to the
// current pointer. With a press at (100, 200) still queued, the answer is (100, 200).
Vector2 InputSystem::InjectedPointerPosition() const {
    auto last = [](const std::deque<Pending>& q, Vector2& out) {
        for (auto it = q.rbegin(); it != q.rend(); ++it) {
            auto t = it->event.type;
            if (t == InputEventType::PointerDown || t == InputEventType::PointerUp || t == InputEventType::PointerMove) {
                out = it->event.position;
                return true;
            }
        }
        return false;
    };
    Vector2 p = pointer_;
    if (!last(injected_, p)) last(heldOver_, p);
    return p;
}

// Clears what lasts a single frame and keeps what is held. A touch that ended stays in the list
// for the rest of its frame so that game code can see the Ended phase, and is removed here at the
// start of the next.
void InputSystem::BeginFrame() {
    for (auto& b : buttons_) b.down = b.up = b.changed = false;
    for (auto& k : keys_) k.down = k.up = k.changed = false;
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    touchesChanged_.clear();
}

// The first event in the queue is always accepted, because BeginFrame has just cleared every
// changed mark. So a held-over queue moves on by at least one event per frame.
void InputSystem::PollInput() {
    BeginFrame();
    std::deque<Pending> queue = std::move(heldOver_);
    // A moved-from deque has no guaranteed content, so it is emptied explicitly.
    heldOver_.clear();
    for (auto& p : injected_) queue.push_back(p);
    injected_.clear();
    Pump(queue);

    int frame = Runtime::HasInstance() ? Runtime::Instance().time().frameCount : 0;
    while (!queue.empty()) {
        Pending p = std::move(queue.front());
        queue.pop_front();
        // Stamped again on each attempt: an event held over from frame 7 and applied in 8 carries
        // 8, the frame a replay must inject it before.
        p.event.frame = frame;
        if (!Apply(p, queue)) {
            // Keeps the order: this event and everything after it wait a frame.
            queue.push_front(std::move(p));
            heldOver_ = std::move(queue);
            break;
        }
        // Synthetic releases are not reported. The focus loss that caused them is, and replaying
        // it creates them again.
        if (!p.synthetic) onEventReceived.Invoke(p.event);
    }
}

// Returns false when the event must wait for the next frame, in which case no state has been
// changed. True means it was applied or had nothing to do, such as a release of a button that is
// not held. `rest` is the queue behind this event, which a focus loss adds to.
bool InputSystem::Apply(const Pending& p, std::deque<Pending>& rest) {
    const InputEvent& e = p.event;
    auto findTouch = [&](int finger) -> Touch* {
        for (auto& t : touches_)
            if (t.fingerId == finger && t.phase != TouchPhase::Ended) return &t;
        return nullptr;
    };
    auto touchChanged = [&](int finger) {
        return std::find(touchesChanged_.begin(), touchesChanged_.end(), finger) != touchesChanged_.end();
    };
    switch (e.type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerUp: {
            if (!Valid(e.button)) return true;
            Switch& s = buttons_[e.button];
            // This test comes before the pointer moves, so a waiting release does not shift the
            // position early. A press and release arriving together thus show as down in one frame
            // and up in the next.
            if (s.changed) return false;
            pointer_ = e.position;
            bool press = e.type == InputEventType::PointerDown;
            // A press of a button already held only moves the pointer; it makes no new edge.
            if (s.held != press) {
                s.held = press;
                (press ? s.down : s.up) = true;
                s.changed = true;
            }
            return true;
        }
        case InputEventType::PointerMove:
            pointer_ = e.position;
            return true;
        case InputEventType::TouchDown:
            if (e.finger < 0 || findTouch(e.finger)) return true;
            // The finger ended its last touch in this same frame. Waiting until that entry is gone
            // keeps one entry per finger id.
            if (touchChanged(e.finger)) return false;
            touches_.push_back({e.finger, e.position, {}, TouchPhase::Began});
            touchesChanged_.push_back(e.finger);
            return true;
        case InputEventType::TouchMove:
            if (Touch* t = findTouch(e.finger)) {
                // Adds up over the frame: moves from x 10 to 13 and then to 18 give a delta of 8.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                // A touch that began this frame stays Began even if it also moves, so its start is
                // not missed.
                if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            }
            return true;
        case InputEventType::TouchUp: {
            Touch* t = findTouch(e.finger);
            if (!t) return true;
            // A finger that went down this frame is lifted in the next, so Began is visible for
            // one frame.
            if (touchChanged(e.finger)) return false;
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Ended;
            touchesChanged_.push_back(e.finger);
            return true;
        }
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            auto i = static_cast<size_t>(e.key);
            if (e.key == Key::None || i >= keys_.size()) return true;
            Switch& s = keys_[i];
            if (s.changed) return false;
            bool press = e.type == InputEventType::KeyDown;
            if (s.held != press) {
                s.held = press;
                (press ? s.down : s.up) = true;
                s.changed = true;
            }
            return true;
        }
        case InputEventType::Focus: {
            if (!Runtime::HasInstance()) return true;
            Runtime& rt = Runtime::Instance();
            // Restoring a window can bring two focus gains, one from the restore and one from the
            // gain itself; the second stops here.
            if (rt.HasFocus() == e.hasFocus) return true;
            // Releases that happen while another window has the focus never
            // reach us; without these a button would stay held for good.
            if (!e.hasFocus) ReleaseEverything(rest);
            // The releases are only queued at this point, so buttons still read as held while the
            // runtime handles the change of focus.
            rt.SetApplicationFocus(e.hasFocus);
            return true;
        }
        case InputEventType::Quit:
            // Stays set; BeginFrame does not clear it.
            quitRequested_ = true;
            return true;
    }
    return true;
}

// Queues a release for every held button, key and live touch in front of the remaining events, so
// a press that follows the focus loss starts from a released state. The releases go through Apply
// like any others: a button pressed in this very frame is let go in the next.
void InputSystem::ReleaseEverything(std::deque<Pending>& rest) {
    std::vector<Pending> ups;
    for (int b = 0; b < ButtonCount; ++b)
        if (buttons_[b].held) ups.push_back({InputEvent::PointerUp(pointer_, b), true});
    for (size_t k = 0; k < keys_.size(); ++k)
        if (keys_[k].held) ups.push_back({InputEvent::KeyUp(static_cast<Key>(k)), true});
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended) ups.push_back({InputEvent::TouchUp(t.fingerId, t.position), true});
    rest.insert(rest.begin(), ups.begin(), ups.end());
}

// --- SDL ----------------------------------------------------------------------

void InputSystem::WaitForEvents(double seconds) {
    // Returns at once when there is nothing to wait for: SDL events are not pumped here, live
    // input is off, or no time is given.
    if (!options_.pumpSdlEvents || !liveInput_ || !SDL_WasInit(SDL_INIT_EVENTS) || seconds <= 0) return;
    // With a null event SDL leaves what arrived in its queue, so the next Pump still gets it. The
    // time is cut to whole milliseconds: 0.25 becomes 250, and anything under 0.001 becomes 0.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000));
}

void InputSystem::Pump(std::deque<Pending>& into) {
    if (!options_.pumpSdlEvents || !SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Listeners get the raw event first, even one that Convert drops or that live input being
        // off holds back.
        onSdlEvent.Invoke(e);
        Convert(e, into);
    }
}

namespace {

int MouseButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        // Other buttons give -1, which Convert drops.
        default: return -1;
    }
}

// The range cases rely on letters, digits and F1 to F12 being consecutive both in SDL and in Key:
// SDLK_c is two past SDLK_a and gives Key::C. Reordering the enum would break them without a
// compile error.
Key KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return Key::None;
    }
}

}  // namespace

// Scales window units to output pixels and flips y, since SDL counts from the top. In a 400x800
// window with 800x1600 output, (100, 200) becomes (200, 1200). A window size of zero gives a scale
// of 1 instead of a division by zero.
Vector2 InputSystem::WindowToScreen(Vector2 p, Vector2 windowSize, Vector2 outputSize) {
    float sx = windowSize.x > 0 ? outputSize.x / windowSize.x : 1.0f;
    float sy = windowSize.y > 0 ? outputSize.y / windowSize.y : 1.0f;
    return {p.x * sx, outputSize.y - p.y * sy};
}

// For SDL's finger positions, which run from 0 to 1 with y down: (0.25, 0.25) on an 800x1600
// output is (200, 1200).
Vector2 InputSystem::NormalizedToScreen(Vector2 n, Vector2 outputSize) {
    return {n.x * outputSize.x, (1.0f - n.y) * outputSize.y};
}

// Uses the event's own window if it still exists, then window_, then the window under the mouse.
// False means there is none, and the caller drops the event.
bool InputSystem::MapPoint(uint32_t windowId, float x, float y, bool normalized, Vector2& out) {
    SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!win) win = window_;
    if (!win) win = SDL_GetMouseFocus();
    if (!win) return false;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(win, &ww, &wh);
    SDL_Renderer* r = SDL_GetRenderer(win);
    // The renderer's output size is preferred; the window's size in pixels serves when there is no
    // renderer or the query fails.
    if (!r || SDL_GetRendererOutputSize(r, &ow, &oh) != 0) SDL_GetWindowSizeInPixels(win, &ow, &oh);
    Vector2 output{static_cast<float>(ow), static_cast<float>(oh)};
    out = normalized ? NormalizedToScreen({x, y}, output)
                     : WindowToScreen({x, y}, {static_cast<float>(ww), static_cast<float>(wh)}, output);
    return true;
}

void InputSystem::Convert(const SDL_Event& e, std::deque<Pending>& into) {
    auto push = [&](const InputEvent& ev) {
        // With live input off only a quit gets through, so the window can still be closed. Redraw
        // requests and pausing do not pass through here and work either way.
        if (liveInput_ || ev.type == InputEventType::Quit) into.push_back({ev, false});
    };
    Vector2 p;
    switch (e.type) {
        case SDL_QUIT:
            push(InputEvent::Quit());
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: push(InputEvent::Quit()); break;
                // The window system may have dropped our picture; the screen
                // is only drawn again when something changes otherwise.
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    Renderer::RequestRedraw();
                    Time::SetPaused(Time::PauseReason::WindowHidden, false);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    Renderer::RequestRedraw();
                    Time::SetPaused(Time::PauseReason::WindowHidden, false);
                    push(InputEvent::Focus(true));
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: push(InputEvent::Focus(true)); break;
                case SDL_WINDOWEVENT_HIDDEN: Time::SetPaused(Time::PauseReason::WindowHidden, true); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Nobody watches a minimised game: it waits where it was.
                    Time::SetPaused(Time::PauseReason::WindowHidden, true);
                    // Later motion of these fingers finds no id and is dropped until they are put
                    // down again.
                    sdlFingers_.clear();
                    push(InputEvent::Focus(false));
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Fingers lifted while we are away are never reported.
                    sdlFingers_.clear();
                    push(InputEvent::Focus(false));
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEMOTION:
            if (MapPoint(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false, p))
                push(InputEvent::PointerMove(p));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = MouseButton(e.button.button);
            if (b < 0 ||
                !MapPoint(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y), false, p))
                break;
            push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(p, b) : InputEvent::PointerUp(p, b));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!MapPoint(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true, p)) break;
            auto it = sdlFingers_.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                // A second down for a finger already known is ignored, so it keeps its id.
                if (it != sdlFingers_.end()) break;
                auto used = [&](int v) {
                    for (auto& kv : sdlFingers_)
                        if (kv.second == v) return true;
                    return false;
                };
                // The lowest free number: with 0 and 2 in use the new finger gets 1.
                int id = 0;
                while (used(id)) ++id;
                sdlFingers_[e.tfinger.fingerId] = id;
                push(InputEvent::TouchDown(id, p));
            } else if (it != sdlFingers_.end()) {
                // Copied before the erase below, which invalidates the iterator.
                int id = it->second;
                if (e.type == SDL_FINGERUP) sdlFingers_.erase(it);
                push(e.type == SDL_FINGERUP ? InputEvent::TouchUp(id, p) : InputEvent::TouchMove(id, p));
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Apply would make no new edge from a repeat, but listeners would still be told, and a
            // repeat in the frame of the first press would hold up the whole queue.
            if (e.key.repeat) break;
            Key k = KeyOf(e.key.keysym.sym);
            if (k == Key::None) break;
            push(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(k) : InputEvent::KeyUp(k));
            break;
        }
        default: break;
    }
}

}  // namespace Engine
