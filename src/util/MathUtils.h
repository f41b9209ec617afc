#pragma once
#include "services/BigIntegerFwd.h"

#include <cstdint>

namespace Mintfall {

/// Rounding and range mapping with the game's own rounding rule: halves always
/// go up (towards +infinity), so 2.5 gives 3 and -2.5 gives -2.
class MathUtils {
public:
    /// aValue's place in [aMin, aMax], clamped, carried over to [bMin, bMax].
    /// An empty source range maps everything to bMin.
    static float Map(float aValue, float aMin, float aMax, float bMin, float bMax);
    /// Rounds to steps of 1 / (decimalPoint * 10), not 10^-decimalPoint:
    /// Round(1.26, 2) is 1.25. decimalPoint <= 0 rounds to a whole number.
    static float Round(float value, int decimalPoint);
    /// Halves up; saturates at the int32 range, NaN gives 0.
    static int32_t RoundToInt(float value);
    /// Halves up; infinities and NaN give 0.
    static mpz_class RoundToBigInteger(double value);
    /// Saturates at the int32 range, NaN gives 0.
    static int32_t CeilToInt(float value);
    /// a + b held at the int64 range instead of wrapping: level and attempt
    /// numbers count up without bound, and a wrapped one would be saved negative.
    static int64_t SaturatingAdd(int64_t a, int64_t b);
};

}  // namespace Mintfall
