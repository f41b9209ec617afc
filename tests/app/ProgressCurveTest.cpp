/*
 * Samples a ProgressCurve densely to show that it never falls, never passes its keys and holds its
 * end values outside their range.
 */
#include "app/ProgressCurve.h"

#include <gtest/gtest.h>

using Mintfall::ProgressCurve;

namespace {

TEST(ProgressCurveTest, TheLoadingCurveRunsFromZeroToNinetyPercentWithoutGoingBack) {
    const ProgressCurve curve = ProgressCurve::LoadingDefault();
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0.0f);
    EXPECT_NEAR(curve.Evaluate(0.9f), 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0.0f);
    EXPECT_NEAR(curve.Evaluate(2), 0.9f, 1e-5f);
    EXPECT_GT(curve.Evaluate(0.3f), 0.3f) << "quick at first";
    float previous = 0;
    for (int i = 1; i <= 900; ++i) {
        const float v = curve.Evaluate(i / 1000.0f);
        EXPECT_GE(v, previous) << i;
        EXPECT_LE(v, 0.9f + 1e-5f) << i;
        previous = v;
    }
}

TEST(ProgressCurveTest, SteepKeysDoNotOvershootBetweenThem) {
    // The middle segment rises by only 0.01 after one with a slope of 8. Smoothing that carried
    // the steep slope across the key would swing above 0.81 and then come back.
    const ProgressCurve curve({{0, 0}, {0.1f, 0.8f}, {0.2f, 0.81f}, {1, 1}});
    for (int i = 0; i <= 100; ++i) {
        const float t = 0.1f + i * 0.001f;
        EXPECT_GE(curve.Evaluate(t), 0.8f - 1e-5f);
        EXPECT_LE(curve.Evaluate(t), 0.81f + 1e-5f);
    }
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(ProgressCurve().Evaluate(0.5f), 0.0f);
}

}  // namespace
