/*
 * Checks the small helpers in Extensions: number text, timer text, NaN tests, vector conversions
 * and Unix seconds. The grouping of digits comes from the current locale, so the number tests
 * install a ScopedLocale before they format, and it puts the earlier locale back when its scope
 * ends. The remaining tests are plain input and output pairs with no shared state.
 */
#include "services/Extensions.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/ScopedLocale.h"

namespace Oriel {
namespace {

using namespace std::chrono;
using TestSupport::ScopedLocale;

TEST(ExtensionsTest, FormatGroupsByThreesInTheClassicLocale) {
    ScopedLocale locale(std::locale::classic());
    EXPECT_EQ(Extensions::Format(0), "0");
    EXPECT_EQ(Extensions::Format(999), "999");
    EXPECT_EQ(Extensions::Format(1000), "1,000");
    EXPECT_EQ(Extensions::Format(1234567), "1,234,567");
    // The magnitude 2,147,483,648 does not fit in an int32_t, so the sign cannot be split off by
    // negating within that type.
    EXPECT_EQ(Extensions::Format(std::numeric_limits<int32_t>::min()), "-2,147,483,648");
    EXPECT_EQ(Extensions::Format(int64_t{-123456}), "-123,456");  // no separator after the sign
    EXPECT_EQ(Extensions::Format(std::numeric_limits<int64_t>::max()), "9,223,372,036,854,775,807");
    // 10^21 lies beyond int64_t, so this takes the arbitrary-precision path.
    EXPECT_EQ(Extensions::Format(mpz_class("1000000000000000000000")), "1,000,000,000,000,000,000,000");
    EXPECT_EQ(Extensions::Format(mpz_class(-1234)), "-1,234");
}

TEST(ExtensionsTest, FormatUsesTheLocaleSeparatorAndGrouping) {
    {
        ScopedLocale locale('.', "\3");
        EXPECT_EQ(Extensions::Format(1234567), "1.234.567");
        EXPECT_EQ(Extensions::Format(mpz_class(1234567)), "1.234.567");
        // The value is rounded to 1234 before grouping, so the dot in the result is the separator
        // and not a decimal point.
        EXPECT_EQ(Extensions::Format(1234.4f), "1.234");
    }
    {
        // Groups of three, then of two.
        ScopedLocale locale(',', "\3\2");
        // Counted from the right: 678, then 45, 23 and the leftover 1, because the last group size
        // repeats.
        EXPECT_EQ(Extensions::Format(int64_t{12345678}), "1,23,45,678");
    }
    {
        // CHAR_MAX ends grouping after the first group.
        ScopedLocale locale(' ', std::string{'\3', std::numeric_limits<char>::max()});
        EXPECT_EQ(Extensions::Format(1234567), "1234 567");
    }
    EXPECT_EQ(Extensions::Format(1234567), "1,234,567");  // previous locale is back
}

TEST(ExtensionsTest, FormatRoundsFloats) {
    ScopedLocale locale(std::locale::classic());
    // Halves go away from zero here. Rounding to even would give 1,234 and, for the next two
    // cases, 2 and -2.
    EXPECT_EQ(Extensions::Format(1234.5f), "1,235");
    EXPECT_EQ(Extensions::Format(2.5f), "3");
    EXPECT_EQ(Extensions::Format(-2.5f), "-3");
    // Rounding -0.4 gives negative zero, whose sign must not reach the text.
    EXPECT_EQ(Extensions::Format(-0.4f), "0");
    EXPECT_EQ(Extensions::Format(1e10f), "10,000,000,000");
    EXPECT_EQ(Extensions::Format(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

TEST(ExtensionsTest, ToTimer) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // From 86400 seconds on, the text starts with days and drops the seconds: 93784 is 86400 +
    // 7200 + 180 + 4, and the last 4 are not shown.
    const Case cases[] = {
        {0, "0h 0m 0s"},          {307, "0h 5m 7s"},        {3600, "1h 0m 0s"},
        {86399, "23h 59m 59s"},   {86400, "1d 0h 0m"},      {93784, "1d 2h 3m"},
        {10 * 86400 + 59, "10d 0h 0m"},
    };
    for (const Case& c : cases) EXPECT_EQ(Extensions::ToTimer(c.seconds), c.text) << c.seconds;
}

TEST(ExtensionsTest, IsNanLooksAtEveryComponent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Extensions::IsNan(Engine::Vector3(1, 2, 3)));
    EXPECT_TRUE(Extensions::IsNan(Engine::Vector3(nan, 0, 0)));
    EXPECT_TRUE(Extensions::IsNan(Engine::Vector3(0, 0, nan)));
    EXPECT_FALSE(Extensions::IsNan(Engine::Quaternion::Identity()));
    EXPECT_TRUE(Extensions::IsNan(Engine::Quaternion(0, 0, 0, nan)));
    EXPECT_TRUE(Extensions::IsNan(Engine::Quaternion(0, nan, 0, 1)));
}

TEST(ExtensionsTest, VectorConversionsDropAndZeroZ) {
    EXPECT_EQ(Extensions::ToVector2(Engine::Vector3(1, 2, 3)), Engine::Vector2(1, 2));
    EXPECT_EQ(Extensions::ToVector3(Engine::Vector2(1, 2)), Engine::Vector3(1, 2, 0));
}

TEST(ExtensionsTest, UnixSecondsRoundsHalvesToEven) {
    const system_clock::time_point epoch{};
    struct Case {
        system_clock::duration offset;
        int64_t seconds;
    };
    // Unlike Format, ties go to the even second: 2.5 gives 2, and one nanosecond more gives 3.
    // Negative offsets follow the same rule, so -0.5 gives 0 and -1.5 gives -2.
    const Case cases[] = {
        {seconds(0), 0},
        {milliseconds(1500), 2},
        {milliseconds(2500), 2},
        {milliseconds(2500) + nanoseconds(1), 3},
        {milliseconds(2499), 2},
        {milliseconds(-500), 0},
        {milliseconds(-1500), -2},
        {milliseconds(-2600), -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Extensions::UnixSeconds(epoch + c.offset), c.seconds) << c.offset.count();
    EXPECT_EQ(Extensions::UnixSeconds(sys_days{year(2024) / 1 / 1}), 1704067200);
}

}  // namespace
}  // namespace Oriel
