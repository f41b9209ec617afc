/*
 * Checks how large numbers are shortened to a text and a suffix, for int64 and for GMP integers.
 * Each division by 1000 moves one suffix on: K, M, B, T, then letter pairs. The int64 form keeps
 * whole units only, while the GMP form also keeps some decimals. The locale is set in each
 * formatting test, because the GMP result depends on its digit grouping.
 */
#include "util/Utils.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <limits>

#include "support/ScopedLocale.h"

namespace Mintfall {
namespace {

using TestSupport::ScopedLocale;

// The number is kept as text because some values do not fit in 64 bits; each test parses it into
// the type it needs.
struct Case {
    const char* number;
    const char* text;
    const char* suffix;
};

TEST(UtilsTest, FormatNumberDropsTheRemainder) {
    ScopedLocale locale(std::locale::classic());
    const Case cases[] = {
        {"0", "0", ""},
        {"999", "999", ""},
        {"1000", "1", "K"},
        {"1234", "1", "K"},
        {"999999", "999", "K"},
        {"1000000", "1", "M"},
        {"1234567890", "1", "B"},
        {"999999999999999", "999", "T"},
        {"1000000000000000", "1", "aa"},
        {"1000000000000000000", "1", "ab"},
        {"9223372036854775807", "9", "ab"},
    };
    for (const Case& c : cases) {
        // The largest case is the int64 maximum, about 9.2 * 10^18. Six divisions by 1000 leave 9
        // and the suffix "ab".
        auto [text, suffix] = Utils::FormatNumber(static_cast<int64_t>(std::stoll(c.number)));
        EXPECT_EQ(text, c.text) << c.number;
        EXPECT_EQ(suffix, c.suffix) << c.number;
    }
}

TEST(UtilsTest, BigFormatNumberKeepsThreeSignificantDigits) {
    ScopedLocale locale(std::locale::classic());
    // Two decimals are kept below 100 and one from 100 up. Digits are cut, not rounded: 12345
    // gives 12.34, and 999999 stays 999.9 K and does not become 1.00 M.
    const Case cases[] = {
        {"0", "0", ""},
        {"999", "999", ""},
        {"1000", "1.00", "K"},
        {"1234", "1.23", "K"},
        {"12345", "12.34", "K"},
        {"123456", "123.4", "K"},
        {"999999", "999.9", "K"},
        {"1234567", "1.23", "M"},
        {"987654321098", "987.6", "B"},
        {"1000000000000000", "1.00", "aa"},
        {"1500000000000000000", "1.50", "ab"},
        // 31 divisions: past "az" the first letter moves on.
        {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
         "1.00", "ba"},
    };
    for (const Case& c : cases) {
        auto [text, suffix] = Utils::FormatNumber(mpz_class(c.number));
        EXPECT_EQ(text, c.text) << c.number;
        EXPECT_EQ(suffix, c.suffix) << c.number;
    }
}

TEST(UtilsTest, BigFormatNumberKeepsOtherGroupSeparators) {
    {
        // Groups of three digits with "." between them. The GMP form then shows the first two
        // groups whole, so 123456789 gives 123.456 and M.
        ScopedLocale locale('.', "\3");
        EXPECT_EQ(Utils::FormatNumber(mpz_class(1234)), std::make_pair(std::string("1.234"), std::string("K")));
        EXPECT_EQ(Utils::FormatNumber(mpz_class(123456789)), std::make_pair(std::string("123.456"), std::string("M")));
        // The int64 form has no decimals, so the separator does not affect it.
        EXPECT_EQ(Utils::FormatNumber(int64_t{1234}), std::make_pair(std::string("1"), std::string("K")));
    }
    {
        ScopedLocale locale(' ', "\3");
        EXPECT_EQ(Utils::FormatNumber(mpz_class(12345)), std::make_pair(std::string("12 345"), std::string("K")));
    }
}

TEST(UtilsTest, SuffixBeyondTheTable) {
    EXPECT_EQ(Utils::Suffix(4), "T");
    EXPECT_EQ(Utils::Suffix(5), "aa");
    EXPECT_EQ(Utils::Suffix(6), "ab");
    // From 5 on, the index minus 5 is split by 26: 25 gives the first letter "a" and the last "z",
    // and 26 moves on to "ba".
    EXPECT_EQ(Utils::Suffix(5 + 25), "az");
    EXPECT_EQ(Utils::Suffix(5 + 26), "ba");
    // The first letter stops at "z".
    EXPECT_EQ(Utils::Suffix(5 + 26 * 26 + 3), "zd");
    // 26 * 40 + 3 would need a 41st first letter, so it stays at "z", while the remainder 3 still
    // gives "d". Suffixes are therefore not unique this far out.
    EXPECT_EQ(Utils::Suffix(5 + 26 * 40 + 3), "zd");
}

}  // namespace
}  // namespace Mintfall
