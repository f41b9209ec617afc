/*
 * Computes easing curves in plain arithmetic; the overloads with start and end clamp t, while the
 * others use t as given and extrapolate outside 0 to 1.
 */
#include "util/EasingUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace Mintfall {

float EasingUtils::EaseInQuad(float start, float end, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return start + (end - start) * t * t;
}

float EasingUtils::EaseInOutSine(float start, float end, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The cosine term over 2 gives 0, 0.5 and 1 at t = 0, 0.5 and 1.
    return start + (end - start) * (1.0f - std::cos(Engine::Pi * t)) / 2.0f;
}

float EasingUtils::EaseInBack(float t, float power) { return (power + 1.0f) * t * t * t - power * t * t; }

float EasingUtils::EaseOutBack(float t, float power) {
    // u runs from -1 to 0, which makes the result equal to 1 - EaseInBack(1 - t, power).
    float u = t - 1.0f;
    return 1.0f + (power + 1.0f) * u * u * u + power * u * u;
}

float EasingUtils::EaseInQuad(float t) { return t * t; }

float EasingUtils::EaseOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

}  // namespace Mintfall
