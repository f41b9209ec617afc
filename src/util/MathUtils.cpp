#include "util/MathUtils.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Mintfall {

namespace {

double RoundHalfUp(double value) {
    double whole = std::floor(value);
    return value - whole >= 0.5 ? whole + 1.0 : whole;
}

// Converting an out-of-range float to an integer is undefined; clamp instead.
int32_t ToInt32(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, lo, hi));
}

}  // namespace

float MathUtils::Map(float aValue, float aMin, float aMax, float bMin, float bMax) {
    float t = aMin == aMax ? 0.0f : std::clamp((aValue - aMin) / (aMax - aMin), 0.0f, 1.0f);
    return bMin + (bMax - bMin) * t;
}

float MathUtils::Round(float value, int decimalPoint) {
    // A multiplier of 0 would divide by zero; round to whole numbers instead.
    const float m = decimalPoint > 0 ? static_cast<float>(decimalPoint) * 10.0f : 1.0f;
    return static_cast<float>(ToInt32(RoundHalfUp(m * value))) / m;
}

int32_t MathUtils::RoundToInt(float value) { return ToInt32(RoundHalfUp(value)); }

mpz_class MathUtils::RoundToBigInteger(double value) {
    // GMP's conversion from double is undefined for infinities and NaN.
    if (!std::isfinite(value)) return 0;
    return mpz_class(RoundHalfUp(value));
}

int32_t MathUtils::CeilToInt(float value) {
    double v = value;
    if (v - std::trunc(v) > 0) v += 1.0;
    return ToInt32(std::trunc(v));
}

int64_t MathUtils::SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace Mintfall
