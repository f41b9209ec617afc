#include "services/Ticks.h"

#include <algorithm>

namespace Oriel {

namespace {
using TickDuration = std::chrono::duration<int64_t, std::ratio<1, Ticks::PerSecond>>;
using Clock = std::chrono::system_clock;
}  // namespace

int64_t Ticks::FromTimePoint(Clock::time_point time) {
    return std::chrono::floor<TickDuration>(time.time_since_epoch()).count() + UnixEpoch;
}

Clock::time_point Ticks::ToTimePoint(int64_t ticks) {
    const int64_t sinceEpoch = std::clamp<int64_t>(ticks, 0, Max) - UnixEpoch;
    // The clock counts in units finer than ticks on most systems, so a far-off
    // date would overflow its 64-bit count.
    const TickDuration lowest = std::chrono::ceil<TickDuration>(Clock::duration::min());
    const TickDuration highest = std::chrono::floor<TickDuration>(Clock::duration::max());
    if (sinceEpoch < lowest.count()) return Clock::time_point::min();
    if (sinceEpoch > highest.count()) return Clock::time_point::max();
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(TickDuration(sinceEpoch)));
}

int64_t Ticks::UtcNow() { return FromTimePoint(Clock::now()); }

}  // namespace Oriel
