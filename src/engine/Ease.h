#pragma once

namespace Engine {

/// Penner's easing curves. Each maps normalised time t in [0, 1] to eased
/// progress with 0 -> 0 and 1 -> 1; back and elastic curves leave [0, 1] on the way.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

/// Number of values in Ease, for iterating over all of them.
inline constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// Ease of a tween that names none.
inline constexpr Ease DefaultEase = Ease::OutQuad;
/// Back overshoot and elastic amplitude used when none is given (about 10% overshoot for back).
inline constexpr float DefaultOvershoot = 1.70158f;
/// Elastic period used when none is given: 0 means 0.3 (0.45 for InOutElastic).
inline constexpr float DefaultPeriod = 0.0f;

/// Eased progress of `ease` at time t (clamped to [0, 1]).
///
/// `overshootOrAmplitude` is the overshoot of the back curves (larger swings
/// further past the ends) and the amplitude of the elastic curves; an elastic
/// amplitude below 1 behaves as 1, so small values give the plain spring.
/// `period` is the elastic oscillation period in normalised time; 0 or less
/// picks 0.3 for In/Out and 0.45 for InOut. Other curves ignore both.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = DefaultOvershoot, float period = DefaultPeriod);

}  // namespace Engine
