#pragma once
#include <chrono>
#include <string>

namespace Mintfall {

/// Clock texts for the interface.
class TimeUtils {
public:
    /// "mm:ss" within the hour; hours are dropped (3725 gives "02:05").
    static std::string FormatTime(int seconds);
    /// "00" for n <= 0, "07" for 7, "42" for 42.
    static std::string CastLeadingZeroOnTime(int n);
    /// Whole minutes and seconds of the span, at least two digits each; minutes
    /// are not limited to the hour (3725 s gives "62:05").
    static std::string FormatTimeSpan(std::chrono::duration<double> span);
};

}  // namespace Mintfall
