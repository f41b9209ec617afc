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

CrashAnalyticsState& S() {
    static CrashAnalyticsState s;
    return s;
}
}  // namespace

void CrashAnalytics::LogEvent(const std::string& name, const Parameters& parameters) {
    // An array keeps the parameters in the order the caller gave them.
    nlohmann::json params = nlohmann::json::array();
    for (const auto& [key, value] : parameters) params.push_back({{"name", key}, {"value", value}});
    S().file.Append({{"event", name}, {"parameters", std::move(params)}});
    S().events.push_back({name, parameters});
}

const std::vector<CrashAnalytics::Event>& CrashAnalytics::Events() { return S().events; }

void CrashAnalytics::Reset() {
    S().events.clear();
    S().file.ResetWarning();
}

void CrashAnalytics::SetFileOutputEnabled(bool enabled) { S().file.SetEnabled(enabled); }

std::string CrashAnalytics::FilePath() { return S().file.Path(); }

namespace {
const Engine::ProcessState::Registration registration{
    "CrashAnalytics", Engine::ProcessState::Stage::Services, &CrashAnalytics::Reset, [] {
        return nlohmann::json{{"events", S().events.size()}, {"fileOutput", S().file.Enabled()}};
    }};
}  // namespace

}  // namespace Platform
