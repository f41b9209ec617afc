#include "util/TimeUtils.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Mintfall {

namespace {

// At least two digits, sign in front of the padding ("-05").
std::string TwoDigits(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (digits.size() < 2) digits.insert(0, "0");
    return n < 0 ? "-" + digits : digits;
}

}  // namespace

std::string TimeUtils::FormatTime(int seconds) {
    return CastLeadingZeroOnTime(seconds % 3600 / 60) + ":" + CastLeadingZeroOnTime(seconds % 60);
}

std::string TimeUtils::CastLeadingZeroOnTime(int n) {
    if (n <= 0) return "00";
    if (n > 9) return std::to_string(n);
    return "0" + std::to_string(n);
}

std::string TimeUtils::FormatTimeSpan(std::chrono::duration<double> span) {
    double total = std::trunc(span.count());
    // Out-of-range spans would make the integer conversion undefined.
    if (!(std::fabs(total) < 9.2e18)) total = 0;
    const auto s = static_cast<int64_t>(total);
    return TwoDigits(s / 60) + ":" + TwoDigits(s % 60);
}

}  // namespace Mintfall
