/*
 * Compares the easing functions with independently computed values and pins down their edge
 * behaviour. A table holds one row per ease with its expected values at five shared sample times,
 * and other tests walk the enum by number to check end points and clamping. The rest look at the
 * extra parameters: overshoot for the back curves, amplitude and period for the elastic ones.
 * Evaluate keeps no state that the tests rely on, so they can run in any order.
 */
#include "engine/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace Engine {
namespace {

// The times mirror each other about 0.5, so in and out rows can be checked against one another:
// Out(t) = 1 - In(1 - t), as with InQuad 0.01 at 0.1 and OutQuad 0.99 at 0.9.
constexpr std::array<float, 5> SampleTimes = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};

struct Reference {
    Ease ease;
    // In the order of SampleTimes: values[i] belongs to SampleTimes[i].
    std::array<float, 5> values;
    // Passed as the third argument of Evaluate, where back curves read an overshoot and elastic
    // ones an amplitude. Rows that leave it out get the overshoot default, so the elastic rows
    // have to state 1.0 themselves.
    float param = DefaultOvershoot;
};

// Values of the textbook closed forms, computed independently in double
// precision: back with overshoot 1.70158, elastic with amplitude 1 and the
// default periods 0.3 / 0.45.
const Reference References[] = {
    {Ease::Linear, {0.1000000f, 0.3000000f, 0.5000000f, 0.7000000f, 0.9000000f}},
    {Ease::InSine, {0.0123117f, 0.1089935f, 0.2928932f, 0.5460095f, 0.8435655f}},
    {Ease::OutSine, {0.1564345f, 0.4539905f, 0.7071068f, 0.8910065f, 0.9876883f}},
    {Ease::InOutSine, {0.0244717f, 0.2061074f, 0.5000000f, 0.7938926f, 0.9755283f}},
    {Ease::InQuad, {0.0100000f, 0.0900000f, 0.2500000f, 0.4900000f, 0.8100000f}},
    {Ease::OutQuad, {0.1900000f, 0.5100000f, 0.7500000f, 0.9100000f, 0.9900000f}},
    {Ease::InOutQuad, {0.0200000f, 0.1800000f, 0.5000000f, 0.8200000f, 0.9800000f}},
    {Ease::InCubic, {0.0010000f, 0.0270000f, 0.1250000f, 0.3430000f, 0.7290000f}},
    {Ease::OutCubic, {0.2710000f, 0.6570000f, 0.8750000f, 0.9730000f, 0.9990000f}},
    {Ease::InOutCubic, {0.0040000f, 0.1080000f, 0.5000000f, 0.8920000f, 0.9960000f}},
    {Ease::InQuart, {0.0001000f, 0.0081000f, 0.0625000f, 0.2401000f, 0.6561000f}},
    {Ease::OutQuart, {0.3439000f, 0.7599000f, 0.9375000f, 0.9919000f, 0.9999000f}},
    {Ease::InOutQuart, {0.0008000f, 0.0648000f, 0.5000000f, 0.9352000f, 0.9992000f}},
    {Ease::InQuint, {0.0000100f, 0.0024300f, 0.0312500f, 0.1680700f, 0.5904900f}},
    {Ease::OutQuint, {0.4095100f, 0.8319300f, 0.9687500f, 0.9975700f, 0.9999900f}},
    {Ease::InOutQuint, {0.0001600f, 0.0388800f, 0.5000000f, 0.9611200f, 0.9998400f}},
    {Ease::InExpo, {0.0019531f, 0.0078125f, 0.0312500f, 0.1250000f, 0.5000000f}},
    {Ease::OutExpo, {0.5000000f, 0.8750000f, 0.9687500f, 0.9921875f, 0.9980469f}},
    {Ease::InOutExpo, {0.0019531f, 0.0312500f, 0.5000000f, 0.9687500f, 0.9980469f}},
    {Ease::InCirc, {0.0050126f, 0.0460608f, 0.1339746f, 0.2858572f, 0.5641101f}},
    {Ease::OutCirc, {0.4358899f, 0.7141428f, 0.8660254f, 0.9539392f, 0.9949874f}},
    {Ease::InOutCirc, {0.0101021f, 0.1000000f, 0.5000000f, 0.9000000f, 0.9898979f}},
    {Ease::InElastic, {0.0019531f, -0.0039062f, -0.0156250f, 0.1250000f, -0.2500000f}, 1.0f},
    {Ease::OutElastic, {1.2500000f, 0.8750000f, 1.0156250f, 1.0039062f, 0.9980469f}, 1.0f},
    {Ease::InOutElastic, {0.0003392f, 0.0239389f, 0.5000000f, 0.9760611f, 0.9996608f}, 1.0f},
    {Ease::InBack, {-0.0143142f, -0.0801995f, -0.0876975f, 0.0928677f, 0.5911720f}},
    {Ease::OutBack, {0.4088280f, 0.9071323f, 1.0876975f, 1.0801995f, 1.0143142f}},
    {Ease::InOutBack, {-0.0375186f, -0.0788335f, 0.5000000f, 1.0788335f, 1.0375186f}},
    {Ease::InBounce, {0.0118750f, 0.0693750f, 0.2343750f, 0.3193750f, 0.9243750f}},
    {Ease::OutBounce, {0.0756250f, 0.6806250f, 0.7656250f, 0.9306250f, 0.9881250f}},
    {Ease::InOutBounce, {0.0300000f, 0.0450000f, 0.5000000f, 0.9550000f, 0.9700000f}},
};

TEST(EaseTest, MatchesReferenceCurves) {
    // An ease added to the enum without a row in the table fails here instead of going untested.
    ASSERT_EQ(std::size(References), static_cast<size_t>(EaseCount));
    for (const Reference& ref : References) {
        for (size_t i = 0; i < SampleTimes.size(); ++i) {
            // The references carry seven decimals and Evaluate works in float, so the tolerance
            // covers rounding but not a different formula.
            EXPECT_NEAR(Evaluate(ref.ease, SampleTimes[i], ref.param), ref.values[i], 2e-5f)
                << "ease " << static_cast<int>(ref.ease) << " at t=" << SampleTimes[i];
        }
    }
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int e = 0; e < EaseCount; ++e) {
        // The cast relies on the enumerators running from 0 to EaseCount - 1 without gaps.
        Ease ease = static_cast<Ease>(e);
        // The same three numbers serve as overshoot or amplitude, depending on the ease. Neither
        // may shift the end points, even an amplitude far below 1.
        for (float param : {DefaultOvershoot, 0.01f, 2.0f}) {
            EXPECT_FLOAT_EQ(Evaluate(ease, 0.0f, param), 0.0f) << "ease " << e << " param " << param;
            EXPECT_FLOAT_EQ(Evaluate(ease, 1.0f, param), 1.0f) << "ease " << e << " param " << param;
        }
    }
}

TEST(EaseTest, TimeOutsideUnitRangeIsClamped) {
    for (int e = 0; e < EaseCount; ++e) {
        Ease ease = static_cast<Ease>(e);
        // Without the clamp InQuad would give 0.25 at -0.5 and 2.25 at 1.5.
        EXPECT_FLOAT_EQ(Evaluate(ease, -0.5f), 0.0f) << "ease " << e;
        EXPECT_FLOAT_EQ(Evaluate(ease, 1.5f), 1.0f) << "ease " << e;
    }
}

TEST(EaseTest, BackOvershootScalesTheSwing) {
    // Overshoot 2, as the pop-in animations use: 1 + 3u^3 + 2u^2 with u = t - 1.
    EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f, 2.0f), 1.125f, 1e-6f);
    // The mirrored form is 3t^3 - 2t^2, which at 0.5 gives 0.375 - 0.5 = -0.125.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 2.0f), -0.125f, 1e-6f);

    float peakDefault = 0, peakTwo = 0, dipTwo = 0;
    // Steps of a hundredth are fine enough to land close to the extremes. For overshoot 2 the
    // lowest point is at t = 4/9, about -0.132.
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.0f;
        peakDefault = std::max(peakDefault, Evaluate(Ease::OutBack, t));
        peakTwo = std::max(peakTwo, Evaluate(Ease::OutBack, t, 2.0f));
        dipTwo = std::min(dipTwo, Evaluate(Ease::InBack, t, 2.0f));
    }
    EXPECT_NEAR(peakDefault, 1.1f, 0.005f);  // the classic "10% overshoot" constant
    EXPECT_GT(peakTwo, peakDefault);
    EXPECT_LT(dipTwo, -0.1f);
}

TEST(EaseTest, ElasticAmplitudeBelowOneBehavesAsOne) {
    // The game pops panels in with amplitude 0.01: it must still spring past 1.
    float peak = 0;
    for (float t : SampleTimes) {
        // The phase uses asin(1 / amplitude), which has no value for an amplitude below 1, as
        // asin(100) shows. Such amplitudes must therefore give the same curve as 1.
        EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, t, 0.01f), Evaluate(Ease::OutElastic, t, 1.0f));
        EXPECT_FLOAT_EQ(Evaluate(Ease::InElastic, t, 0.01f), Evaluate(Ease::InElastic, t, 1.0f));
    }
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::OutElastic, i / 100.0f, 0.01f));
    // With period 0.3 the curve at t = 0.15 is 1 + 2^-1.5, about 1.354, so the peak is at least
    // that high.
    EXPECT_GT(peak, 1.3f);
    // Worked by hand: 1 + 2^-1 × sin(30°) = 1 + 0.5 × 0.5.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.1f, 0.01f), 1.25f, 1e-5f);
}

TEST(EaseTest, ElasticLargeAmplitudeAndExplicitPeriod) {
    // Amplitude 2, period 0.4: phase = p / 2pi * asin(1 / a).
    const std::array<float, 5> expected = {1.8660254f, 0.7834936f, 1.0541266f, 0.9864684f, 1.0033829f};
    for (size_t i = 0; i < SampleTimes.size(); ++i)
        EXPECT_NEAR(Evaluate(Ease::OutElastic, SampleTimes[i], 2.0f, 0.4f), expected[i], 2e-5f);
    // Period 0 means the default period, not a division by zero.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, 0.3f, 1.0f, 0.0f), Evaluate(Ease::OutElastic, 0.3f, 1.0f, 0.3f));
    // The in-out form has a longer default period than the out form above, 0.45 against 0.3, so
    // each needs its own check.
    EXPECT_NEAR(Evaluate(Ease::InOutElastic, 0.3f, 1.0f, 0.0f), Evaluate(Ease::InOutElastic, 0.3f, 1.0f, 0.45f), 1e-6f);
}

TEST(EaseTest, DefaultEaseIsOutQuad) {
    EXPECT_EQ(DefaultEase, Ease::OutQuad);
    // 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_FLOAT_EQ(Evaluate(DefaultEase, 0.5f), 0.75f);
}

}  // namespace
}  // namespace Engine
