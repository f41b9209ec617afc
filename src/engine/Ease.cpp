/*
 * Turns linear progress into eased progress as pure arithmetic, with no state kept between calls.
 * Evaluate clamps the time, then computes the simple curves in place and hands bounce and elastic
 * ones to the local helpers. The shared third parameter is the overshoot for the Back curves and
 * the amplitude for the elastic ones; only the latter read the period. Back and elastic results
 * may leave 0..1 on the way, so callers must not rely on that range.
 */
#include "engine/Ease.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float PiF = 3.14159265358979323846f;
constexpr float HalfPi = PiF * 0.5f;
constexpr float TwoPi = PiF * 2.0f;

float OutBounce(float t) {
    // This is 2.75 squared, so the first parabola reaches exactly 1 at t = 1/2.75.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Each later arc is centred on its own low point and meets 1 at both edges: here the half
        // width is 0.5/2.75, which adds 0.25 to the 0.75.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The same bounces run backwards and upside down, so the small ones come first.
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

// Penner's amplitude/period handling: an amplitude below 1 cannot reach the
// curve's ends, so it is raised to 1 and the phase becomes a quarter period.
struct Spring {
    float amplitude;
    float period;
    float phase;
};

Spring MakeSpring(float amplitude, float period, float defaultPeriod) {
    Spring s{amplitude, period > 0.0f ? period : defaultPeriod, 0.0f};
    if (s.amplitude < 1.0f) {
        s.amplitude = 1.0f;
        s.phase = s.period / 4.0f;
    } else {
        // Picks the phase where amplitude times sine is 1, so the wave meets the curve's end:
        // amplitude 2 gives a twelfth of the period, amplitude 1 a quarter.
        s.phase = s.period / TwoPi * std::asin(1.0f / s.amplitude);
    }
    return s;
}

float InElastic(float t, float amplitude, float period) {
    // At t = 0 the decay factor is still 2^-10, so the start is pinned to an exact 0.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    Spring s = MakeSpring(amplitude, period, 0.3f);
    float u = t - 1.0f;
    return -(s.amplitude * std::pow(2.0f, 10.0f * u) * std::sin((u - s.phase) * TwoPi / s.period));
}

float OutElastic(float t, float amplitude, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    Spring s = MakeSpring(amplitude, period, 0.3f);
    return s.amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s.phase) * TwoPi / s.period) + 1.0f;
}

float InOutElastic(float t, float amplitude, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Time is stretched to -1..1 here, so the default period is half as long again. Both halves
    // give 0.5 at u = 0, where amplitude times wave is -1.
    Spring s = MakeSpring(amplitude, period, 0.3f * 1.5f);
    float u = t * 2.0f - 1.0f;
    float wave = std::sin((u - s.phase) * TwoPi / s.period);
    if (u < 0.0f) return -0.5f * s.amplitude * std::pow(2.0f, 10.0f * u) * wave;
    return 0.5f * s.amplitude * std::pow(2.0f, -10.0f * u) * wave + 1.0f;
}

}  // namespace

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    // Besides holding the ends, this keeps the square roots of the Circ curves from going
    // negative.
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = overshootOrAmplitude;
    switch (ease) {
        case Ease::Linear: return t;

        case Ease::InSine: return 1.0f - std::cos(t * HalfPi);
        case Ease::OutSine: return std::sin(t * HalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(PiF * t) - 1.0f);

        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u;
            u -= 1.0f;
            return -0.5f * (u * (u - 2.0f) - 1.0f);
        }

        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u;
            // Shifted to run from -1 to 0, the second half mirrors the first: t = 0.75 gives u =
            // -0.5 and a result of 0.9375.
            u -= 2.0f;
            return 0.5f * (u * u * u + 2.0f);
        }

        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1.0f;
            // An even power loses the sign of u, hence the negation that the cubic and quintic
            // forms do without.
            return -(u * u * u * u - 1.0f);
        }
        case Ease::InOutQuart: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u * u;
            u -= 2.0f;
            return -0.5f * (u * u * u * u - 2.0f);
        }

        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u * u * u;
            u -= 2.0f;
            return 0.5f * (u * u * u * u * u + 2.0f);
        }

        // The exponential curves never reach their ends on their own (2^-10 is
        // not 0), so the ends are pinned.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (u - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));
        }

        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            float u = t * 2.0f;
            if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
            u -= 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }

        case Ease::InElastic: return InElastic(t, s, period);
        case Ease::OutElastic: return OutElastic(t, s, period);
        case Ease::InOutElastic: return InOutElastic(t, s, period);

        // Negative while t is below s / (s + 1): with s = 1, t = 0.25 gives -0.03125. An overshoot
        // of 0 leaves a plain cubic.
        case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // The 1.525 factor keeps the InOut swing as large as the one-sided curves'.
            float k = s * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((k + 1.0f) * u - k));
            u -= 2.0f;
            return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
        }

        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return InBounce(t * 2.0f) * 0.5f;
            return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    }
    // Reached only by a value that matches no case, which then eases linearly.
    return t;
}

}  // namespace Engine
