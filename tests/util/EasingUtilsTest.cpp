/*
 * Checks easing curves at their ends and at points worked out by hand, both as ranged forms with a
 * start and an end value and as unit forms from 0 to 1.
 */
#include "util/EasingUtils.h"

#include <gtest/gtest.h>

namespace Mintfall {
namespace {

TEST(EasingUtilsTest, RangedEasesClampTime) {
    EXPECT_FLOAT_EQ(EasingUtils::EaseInQuad(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(EasingUtils::EaseInQuad(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(EasingUtils::EaseInQuad(0, 10, 0.5f), 2.5f);
    // A falling range works the same way: 10 + (0 - 10) * 0.25 = 7.5.
    EXPECT_FLOAT_EQ(EasingUtils::EaseInQuad(10, 0, 0.5f), 7.5f);
    EXPECT_FLOAT_EQ(EasingUtils::EaseInOutSine(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(EasingUtils::EaseInOutSine(2, 4, 2), 4);
    EXPECT_NEAR(EasingUtils::EaseInOutSine(0, 1, 0.25f), 0.1464466f, 1e-6f);
}

TEST(EasingUtilsTest, UnitEases) {
    EXPECT_FLOAT_EQ(EasingUtils::EaseOutQuad(0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EasingUtils::EaseInQuad(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(EasingUtils::EaseInBack(0), 0);
    EXPECT_FLOAT_EQ(EasingUtils::EaseInBack(1), 1);
    EXPECT_FLOAT_EQ(EasingUtils::EaseOutBack(0), 0);
    EXPECT_FLOAT_EQ(EasingUtils::EaseOutBack(1), 1);
    EXPECT_NEAR(EasingUtils::EaseInBack(0.5f), -0.0876975f, 1e-6f);
    EXPECT_NEAR(EasingUtils::EaseOutBack(0.5f), 1.0876975f, 1e-6f);
    // With overshoot 2 the curve is 1 + 3 * (-0.5)^3 + 2 * (-0.5)^2, which is 1 - 0.375 + 0.5.
    EXPECT_NEAR(EasingUtils::EaseOutBack(0.5f, 2), 1.125f, 1e-6f);
}

}  // namespace
}  // namespace Mintfall
