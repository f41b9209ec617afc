#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Platform {

/// Stand-in for the analytics and crash-reporting SDK, reduced to its event
/// log: every event is appended as one JSON line to crash_analytics.jsonl in
/// the persistent data directory, its parameters in the order given, and
/// kept in memory for tests and tools.
class CrashAnalytics {
public:
    using Parameters = std::vector<std::pair<std::string, nlohmann::json>>;
    struct Event {
        std::string name;
        Parameters parameters;
    };

    static void LogEvent(const std::string& name, const Parameters& parameters);

    static const std::vector<Event>& Events();
    /// Forgets the recorded events (the file is left alone).
    static void Reset();
    static void SetFileOutputEnabled(bool enabled);
    static std::string FilePath();
};

}  // namespace Platform
