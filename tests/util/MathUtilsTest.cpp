/*
 * Checks range mapping and the rounding helpers, chiefly at the edges: halves, negative values,
 * empty ranges, NaN and results too large for the integer type. Expected values follow one rule
 * for ties, which is that a half goes up towards positive infinity.
 */
#include "util/MathUtils.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Mintfall {
namespace {

TEST(MathUtilsTest, MapClampsAndHandlesEmptyRange) {
    EXPECT_FLOAT_EQ(MathUtils::Map(5, 0, 10, 100, 200), 150);
    EXPECT_FLOAT_EQ(MathUtils::Map(15, 0, 10, 100, 200), 200);
    EXPECT_FLOAT_EQ(MathUtils::Map(-5, 0, 10, 100, 200), 100);
    // Source start and end are equal, so there is no ratio to compute and the target start is
    // returned.
    EXPECT_FLOAT_EQ(MathUtils::Map(3, 2, 2, 0, 1), 0);
    // (2.5 - 5) / (0 - 5) = 0.5. Clamping has to act on this ratio, as 5 is not a lower bound
    // here.
    EXPECT_FLOAT_EQ(MathUtils::Map(2.5f, 5, 0, 0, 1), 0.5f);     // reversed source range
    EXPECT_FLOAT_EQ(MathUtils::Map(7.5f, 0, 10, 1, -1), -0.5f);  // reversed target range
}

TEST(MathUtilsTest, RoundUsesStepsOfOneOverTenTimesDecimalPoint) {
    struct Case {
        float value;
        int decimalPoint;
        float expected;
    };
    // With decimalPoint 2 the step is 1/20: 1.26 * 20 = 25.2 rounds to 25, giving 1.25. With 0 the
    // value is rounded to a whole number.
    const Case cases[] = {
        {1.26f, 1, 1.3f},  {1.26f, 2, 1.25f}, {1.22f, 2, 1.2f}, {1.24f, 2, 1.25f},
        {1.25f, 1, 1.3f},  {-1.25f, 1, -1.2f}, {0.1f, 3, 0.1f},  {2.5f, 0, 3.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathUtils::Round(c.value, c.decimalPoint), c.expected) << c.value << " " << c.decimalPoint;
}

TEST(MathUtilsTest, RoundToIntSendsHalvesUp) {
    EXPECT_EQ(MathUtils::RoundToInt(2.5f), 3);
    // std::round would give -3 here, as it sends halves away from zero.
    EXPECT_EQ(MathUtils::RoundToInt(-2.5f), -2);
    EXPECT_EQ(MathUtils::RoundToInt(2.49f), 2);
    EXPECT_EQ(MathUtils::RoundToInt(-2.51f), -3);
    // Out-of-range values stop at the int32 limits; a plain cast of such a float is undefined in
    // C++.
    EXPECT_EQ(MathUtils::RoundToInt(1e10f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(MathUtils::RoundToInt(-1e10f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(MathUtils::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathUtilsTest, RoundToBigIntegerBeyondInt64) {
    EXPECT_EQ(MathUtils::RoundToBigInteger(2.5), 3);
    EXPECT_EQ(MathUtils::RoundToBigInteger(-2.5), -2);
    // Above the int64 limit of about 9.2e18, so the result cannot pass through a 64-bit integer.
    EXPECT_EQ(MathUtils::RoundToBigInteger(1e20), mpz_class("100000000000000000000"));
    EXPECT_EQ(MathUtils::RoundToBigInteger(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(MathUtils::RoundToBigInteger(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(MathUtilsTest, CeilToInt) {
    EXPECT_EQ(MathUtils::CeilToInt(2.1f), 3);
    EXPECT_EQ(MathUtils::CeilToInt(2.0f), 2);
    EXPECT_EQ(MathUtils::CeilToInt(-2.5f), -2);
    EXPECT_EQ(MathUtils::CeilToInt(-0.5f), 0);
    // Adding 1 in single precision would round this up to 2.
    EXPECT_EQ(MathUtils::CeilToInt(std::nextafter(1.0f, 0.0f)), 1);
    EXPECT_EQ(MathUtils::CeilToInt(3e9f), std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace Mintfall
