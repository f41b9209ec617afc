/*
 * Records ad revenue twice, as a line in a JSON-lines file and as a copy in memory that Records
 * returns. Both sit in one shared state that is built on first use.
 */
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

AttributionState& SharedAttribution() {
    static AttributionState s;
    return s;
}
}  // namespace

void Attribution::TrackAdRevenue(const AdRevenueRecord& r) {
    // The list of key and value pairs forms a JSON object, which Append needs because it adds its
    // time stamp as another key. The copy in memory carries no time.
    SharedAttribution().file.Append({{"event", "ad_revenue"},
                     {"source", r.source},
                     {"revenue", r.revenue},
                     {"currency", r.currency},
                     {"network", r.network},
                     {"ad_unit", r.adUnit},
                     {"placement", r.placement}});
    SharedAttribution().records.push_back(r);
}

const std::vector<AdRevenueRecord>& Attribution::Records() { return SharedAttribution().records; }

void Attribution::Reset() {
    // Empties the list that Records returned by reference, so earlier references to its elements
    // become invalid. The file switch keeps its setting.
    SharedAttribution().records.clear();
    SharedAttribution().file.ResetWarning();
}

void Attribution::SetFileOutputEnabled(bool enabled) { SharedAttribution().file.SetEnabled(enabled); }

std::string Attribution::FilePath() { return SharedAttribution().file.Path(); }

namespace {
const Engine::ProcessState::Registration attributionRegistration{
    "Attribution", Engine::ProcessState::Stage::Services, &Attribution::Reset, [] {
        return nlohmann::json{{"records", SharedAttribution().records.size()}, {"fileOutput", SharedAttribution().file.Enabled()}};
    }};
}  // namespace

}  // namespace Platform
