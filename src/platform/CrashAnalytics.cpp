/*
 * Logs named events with ordered parameters to a JSON-lines file and to a list in memory. LogEvent
 * feeds both, and the other calls read or reset the one shared state behind them.
 */
#include "platform/CrashAnalytics.h"

#include "engine/ProcessState.h"
#include "platform/JsonLinesFile.h"

#include <nlohmann/json.hpp>

namespace Platform {

namespace {
struct CrashAnalyticsState {
    std::vector<CrashAnalytics::Event> events;
    JsonLinesFile file{"crash_analytics.jsonl"};
};

CrashAnalyticsState& SharedCrashAnalytics() {
    static CrashAnalyticsState s;
    return s;
}
}  // namespace

void CrashAnalytics::LogEvent(const std::string& name, const Parameters& parameters) {
    // An array keeps the parameters in the order the caller gave them.
    nlohmann::json params = nlohmann::json::array();
    // A parameter "level" of 3 becomes {"name": "level", "value": 3}. Repeated names are all kept.
    for (const auto& [key, value] : parameters) params.push_back({{"name", key}, {"value", value}});
    SharedCrashAnalytics().file.Append({{"event", name}, {"parameters", std::move(params)}});
    // Stores the caller's values unchanged, whereas the file line gets a time stamp and has
    // invalid UTF-8 replaced.
    SharedCrashAnalytics().events.push_back({name, parameters});
}

const std::vector<CrashAnalytics::Event>& CrashAnalytics::Events() { return SharedCrashAnalytics().events; }

void CrashAnalytics::Reset() {
    // Invalidates references taken from Events. File output stays on or off as set.
    SharedCrashAnalytics().events.clear();
    SharedCrashAnalytics().file.ResetWarning();
}

void CrashAnalytics::SetFileOutputEnabled(bool enabled) { SharedCrashAnalytics().file.SetEnabled(enabled); }

std::string CrashAnalytics::FilePath() { return SharedCrashAnalytics().file.Path(); }

namespace {
const Engine::ProcessState::Registration crashAnalyticsRegistration{
    "CrashAnalytics", Engine::ProcessState::Stage::Services, &CrashAnalytics::Reset, [] {
        return nlohmann::json{{"events", SharedCrashAnalytics().events.size()}, {"fileOutput", SharedCrashAnalytics().file.Enabled()}};
    }};
}  // namespace

}  // namespace Platform
