#pragma once

namespace Oriel {

/// The mobile platform's published haptic feedback constants, as passed to its view.
struct HapticFeedbackConstants {
    static constexpr int LONG_PRESS = 0;
    static constexpr int VIRTUAL_KEY = 1;
    /// A flag for the second argument: play even when the system-wide touch
    /// feedback setting is off.
    static constexpr int FLAG_IGNORE_GLOBAL_SETTING = 2;
    static constexpr int KEYBOARD_TAP = 3;
    static constexpr int CLOCK_TICK = 4;
    static constexpr int CONTEXT_CLICK = 6;
};

}  // namespace Oriel
