/*
 * Pins the conversion between system_clock time points and 64-bit counts of 100 ns ticks, from
 * known dates and the round trip to the clamped ends and the current time.
 */
#include "services/Ticks.h"

#include <gtest/gtest.h>

namespace Oriel {
namespace {

using namespace std::chrono;

TEST(TicksTest, CountsHundredNanosecondsSinceYearOne) {
    EXPECT_EQ(Ticks::FromTimePoint(system_clock::time_point{}), Ticks::UnixEpoch);
    EXPECT_EQ(Ticks::FromTimePoint(sys_days{year(2000) / 1 / 1}), 630822816000000000);
    // 250 ns is two and a half ticks, and the half is dropped, which leaves 2.
    EXPECT_EQ(Ticks::FromTimePoint(system_clock::time_point{} + nanoseconds(250)), Ticks::UnixEpoch + 2);
    // Before 1970 the partial tick still rounds towards the past.
    EXPECT_EQ(Ticks::FromTimePoint(system_clock::time_point{} - nanoseconds(1)), Ticks::UnixEpoch - 1);
}

TEST(TicksTest, ConvertsBackToTimePoints) {
    // The 1234567 microseconds make 12345670 whole ticks, so nothing is lost on the way back; a
    // part finer than 100 ns would be.
    const auto time = sys_days{year(2024) / 3 / 15} + hours(13) + microseconds(1234567);
    EXPECT_EQ(Ticks::ToTimePoint(Ticks::FromTimePoint(time)), time);
    EXPECT_EQ(Ticks::ToTimePoint(Ticks::UnixEpoch), system_clock::time_point{});
}

TEST(TicksTest, UnrepresentableTimesSaturateInsteadOfOverflowing) {
    // 0 is the stored "never"; year 1 is far outside a nanosecond clock's range.
    EXPECT_EQ(Ticks::ToTimePoint(0), system_clock::time_point::min());
    EXPECT_EQ(Ticks::ToTimePoint(-5), system_clock::time_point::min());
    EXPECT_EQ(Ticks::ToTimePoint(Ticks::Max), system_clock::time_point::max());
    // Clamping must keep the order, so that "never" still sorts before real times.
    EXPECT_LT(Ticks::ToTimePoint(0), Ticks::ToTimePoint(Ticks::UnixEpoch));
}

TEST(TicksTest, UtcNowFollowsTheSystemClock) {
    int64_t before = Ticks::FromTimePoint(system_clock::now());
    int64_t now = Ticks::UtcNow();
    int64_t after = Ticks::FromTimePoint(system_clock::now());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

}  // namespace
}  // namespace Oriel
