#pragma once
#include "engine/Math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// Keys the game and its debug tools listen to. Escape is also the phone's
/// back button.
enum class Key : uint8_t {
    None,
    Escape,
    Return,
    Space,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Count
};

/// Stable lower-case name of a key ("escape", "f1", "a", "0"); "none" for None.
std::string_view KeyName(Key key);
/// The key of a name given by KeyName; nullopt when unknown.
std::optional<Key> KeyFromName(std::string_view name);

enum class InputEventType : uint8_t {
    PointerDown,  ///< mouse button (0 primary, 1 secondary, 2 middle) pressed at `position`
    PointerUp,
    PointerMove,
    TouchDown,    ///< finger `finger` touched at `position`
    TouchMove,
    TouchUp,
    KeyDown,
    KeyUp,
    Focus,        ///< the application gained (`hasFocus`) or lost focus
    Quit,         ///< the player closed the window or the process was asked to stop
};

/// One thing the game received from the player or the window, already in
/// screen pixels (origin bottom left, y up). Recording these with their frame
/// and injecting them again before the same frames reproduces a session.
struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    Vector2 position{};
    int button = 0;        ///< PointerDown/PointerUp
    int finger = 0;        ///< Touch*: small id, lowest free when the finger went down
    Key key = Key::None;   ///< KeyDown/KeyUp
    bool hasFocus = true;  ///< Focus
    int frame = 0;         ///< frame in which the game received it (set on receipt)

    bool operator==(const InputEvent&) const = default;

    static InputEvent PointerDown(Vector2 p, int button = 0) { return {InputEventType::PointerDown, p, button}; }
    static InputEvent PointerUp(Vector2 p, int button = 0) { return {InputEventType::PointerUp, p, button}; }
    static InputEvent PointerMove(Vector2 p) { return {InputEventType::PointerMove, p}; }
    static InputEvent TouchDown(int finger, Vector2 p) { return {InputEventType::TouchDown, p, 0, finger}; }
    static InputEvent TouchMove(int finger, Vector2 p) { return {InputEventType::TouchMove, p, 0, finger}; }
    static InputEvent TouchUp(int finger, Vector2 p) { return {InputEventType::TouchUp, p, 0, finger}; }
    static InputEvent KeyDown(Key k) { return {InputEventType::KeyDown, {}, 0, 0, k}; }
    static InputEvent KeyUp(Key k) { return {InputEventType::KeyUp, {}, 0, 0, k}; }
    static InputEvent Focus(bool focused) { return {InputEventType::Focus, {}, 0, 0, Key::None, focused}; }
    static InputEvent Quit() { return {InputEventType::Quit}; }

    /// One line, locale-independent, floats written so they read back
    /// bit-exact: "<frame> <type> <fields…>", e.g. "12 down 0 120.5 300".
    std::string ToText() const;
    /// Reads a line written by ToText; nullopt for anything malformed.
    static std::optional<InputEvent> FromText(std::string_view line);
};

}  // namespace Engine
