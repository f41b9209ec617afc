#pragma once
#include <chrono>
#include <cstdint>

namespace Oriel {

/// Persisted timestamps: UTC ticks, 100-nanosecond units since 0001-01-01 00:00:00.
class Ticks {
public:
    static constexpr int64_t PerSecond = 10'000'000;
    /// Ticks of 1970-01-01 00:00:00 UTC.
    static constexpr int64_t UnixEpoch = 621'355'968'000'000'000;
    /// Ticks of 9999-12-31 23:59:59.9999999, the latest representable time.
    static constexpr int64_t Max = 3'155'378'975'999'999'999;

    /// Sub-tick parts are dropped (rounded towards the past).
    static int64_t FromTimePoint(std::chrono::system_clock::time_point time);
    /// Stored values outside [0, Max] are clamped first; times the system clock
    /// cannot hold (such as 0, "never") become its earliest or latest time point.
    static std::chrono::system_clock::time_point ToTimePoint(int64_t ticks);
    static int64_t UtcNow();
};

}  // namespace Oriel
