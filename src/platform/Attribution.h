#pragma once
#include <string>
#include <vector>

namespace Platform {

/// An ad impression's revenue as the attribution SDK takes it.
struct AdRevenueRecord {
    std::string source;
    double revenue = 0;
    std::string currency;
    std::string network;
    std::string adUnit;
    std::string placement;
};

/// Stand-in for the attribution SDK: every tracked record is appended as one
/// JSON line to attribution.jsonl in the persistent data directory and kept
/// in memory for tests and tools.
class Attribution {
public:
    static void TrackAdRevenue(const AdRevenueRecord& record);

    static const std::vector<AdRevenueRecord>& Records();
    /// Forgets the recorded revenue (the file is left alone).
    static void Reset();
    static void SetFileOutputEnabled(bool enabled);
    static std::string FilePath();
};

}  // namespace Platform
