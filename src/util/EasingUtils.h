#pragma once

namespace Mintfall {

/// Plain easing functions for code that animates by hand rather than through tweens.
class EasingUtils {
public:
    /// t is clamped to [0, 1].
    static float EaseInQuad(float start, float end, float t);
    /// t is clamped to [0, 1].
    static float EaseInOutSine(float start, float end, float t);
    /// Dips below 0 before rising; larger power dips further.
    static float EaseInBack(float t, float power = 1.70158f);
    /// Overshoots 1 before settling; larger power overshoots further.
    static float EaseOutBack(float t, float power = 1.70158f);
    static float EaseInQuad(float t);
    static float EaseOutQuad(float t);
};

}  // namespace Mintfall
