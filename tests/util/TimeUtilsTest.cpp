/*
 * Checks how times become two-digit text, from plain seconds and from chrono durations. The two
 * formatters differ past one hour: one drops the hours, the other keeps counting minutes.
 */
#include "util/TimeUtils.h"

#include <gtest/gtest.h>

namespace Mintfall {
namespace {

using namespace std::chrono;

TEST(TimeUtilsTest, CastLeadingZeroOnTime) {
    EXPECT_EQ(TimeUtils::CastLeadingZeroOnTime(0), "00");
    // Negative input is shown as zero, without a sign.
    EXPECT_EQ(TimeUtils::CastLeadingZeroOnTime(-5), "00");
    EXPECT_EQ(TimeUtils::CastLeadingZeroOnTime(7), "07");
    EXPECT_EQ(TimeUtils::CastLeadingZeroOnTime(9), "09");
    EXPECT_EQ(TimeUtils::CastLeadingZeroOnTime(10), "10");
    EXPECT_EQ(TimeUtils::CastLeadingZeroOnTime(42), "42");
    EXPECT_EQ(TimeUtils::CastLeadingZeroOnTime(123), "123");
}

TEST(TimeUtilsTest, FormatTimeDropsHours) {
    EXPECT_EQ(TimeUtils::FormatTime(0), "00:00");
    EXPECT_EQ(TimeUtils::FormatTime(59), "00:59");
    EXPECT_EQ(TimeUtils::FormatTime(90), "01:30");
    EXPECT_EQ(TimeUtils::FormatTime(3599), "59:59");
    // 3725 s is 1 h 2 min 5 s, and the hour is left out.
    EXPECT_EQ(TimeUtils::FormatTime(3725), "02:05");
}

TEST(TimeUtilsTest, FormatTimeSpanKeepsMinutesPastTheHour) {
    EXPECT_EQ(TimeUtils::FormatTimeSpan(seconds(0)), "00:00");
    EXPECT_EQ(TimeUtils::FormatTimeSpan(seconds(90)), "01:30");
    // The same 3725 s as a span is 62 * 60 + 5.
    EXPECT_EQ(TimeUtils::FormatTimeSpan(seconds(3725)), "62:05");
    EXPECT_EQ(TimeUtils::FormatTimeSpan(seconds(6000)), "100:00");
    // Fractions are cut, not rounded, so 59.9 s does not show as a full minute.
    EXPECT_EQ(TimeUtils::FormatTimeSpan(duration<double>(59.9)), "00:59");
    EXPECT_EQ(TimeUtils::FormatTimeSpan(milliseconds(61999)), "01:01");
}

}  // namespace
}  // namespace Mintfall
