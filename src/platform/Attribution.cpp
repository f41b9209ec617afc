#include "platform/Attribution.h"

#include "engine/ProcessState.h"
#include "platform/JsonLinesFile.h"

#include <nlohmann/json.hpp>

namespace Platform {

namespace {
struct AttributionState {
    std::vector<AdRevenueRecord> records;
    JsonLinesFile file{"attribution.jsonl"};
};

AttributionState& S() {
    static AttributionState s;
    return s;
}
}  // namespace

void Attribution::TrackAdRevenue(const AdRevenueRecord& r) {
    S().file.Append({{"event", "ad_revenue"},
                     {"source", r.source},
                     {"revenue", r.revenue},
                     {"currency", r.currency},
                     {"network", r.network},
                     {"ad_unit", r.adUnit},
                     {"placement", r.placement}});
    S().records.push_back(r);
}

const std::vector<AdRevenueRecord>& Attribution::Records() { return S().records; }

void Attribution::Reset() {
    S().records.clear();
    S().file.ResetWarning();
}

void Attribution::SetFileOutputEnabled(bool enabled) { S().file.SetEnabled(enabled); }

std::string Attribution::FilePath() { return S().file.Path(); }

namespace {
const Engine::ProcessState::Registration registration{
    "Attribution", Engine::ProcessState::Stage::Services, &Attribution::Reset, [] {
        return nlohmann::json{{"records", S().records.size()}, {"fileOutput", S().file.Enabled()}};
    }};
}  // namespace

}  // namespace Platform
