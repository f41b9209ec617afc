/*
 * Turns what the game reports into named events and sends them along one path. The public calls
 * build a JSON object of fields and pass it with an event name to Record, which appends the event
 * to a JSON-lines file and then keeps it in memory for Events and EventsNamed. Both destinations
 * live in one process-wide state, reached through SharedAnalytics. No start-up call is needed, and
 * turning the file off does not stop the recording in memory.
 */
#include "platform/Analytics.h"

#include "engine/ProcessState.h"
#include "platform/GameEvent.h"
#include "platform/JsonLinesFile.h"

#include <nlohmann/json.hpp>

namespace Platform {

namespace {

struct AnalyticsState {
    std::vector<AnalyticsEvent> events;
    JsonLinesFile file{"analytics.jsonl"};
};

// The state is built on the first call, so it is ready even when code in another static
// initialiser records an event before this one's globals exist.
AnalyticsState& SharedAnalytics() {
    static AnalyticsState s;
    return s;
}

// The key names here are shared by the started, completed and failed events. PowerUpUsed spells
// its own copies, so a renamed key has to be changed there as well. Null additional data is
// written as JSON null, not left out.
nlohmann::json MissionFields(const AnalyticsMission& m) {
    return {{"tutorial", m.tutorial},        {"mission_type", m.missionType}, {"mission_name", m.missionName},
            {"mission_id", m.missionId},     {"mission_attempt", m.attempt},  {"additional_data", m.additionalData}};
}

// A missing reward becomes an explicit null, so the "reward" key is present in either case. Both
// branches must be JSON values for the conditional to compile.
nlohmann::json OptionalReward(const std::optional<AnalyticsReward>& reward) {
    return reward ? ToJson(*reward) : nlohmann::json(nullptr);
}

}  // namespace

void Analytics::Record(std::string name, nlohmann::json fields) {
    AnalyticsEvent e{std::move(name), std::move(fields)};
    // The file line has to be built before the next statement moves the event into the list; in
    // the other order it would be written without its name and fields. A failed write does not
    // keep the event out of memory.
    SharedAnalytics().file.Append(e.ToJson());
    SharedAnalytics().events.push_back(std::move(e));
}

// An explicit empty object is passed because an empty brace list would make a JSON null.
void Analytics::GameStarted() { Record("game_started", nlohmann::json::object()); }

void Analytics::SoftCurrencyBalance(int64_t balance) { Record("soft_currency_balance", {{"balance", balance}}); }

void Analytics::MissionStarted(const AnalyticsMission& mission) { Record("mission_started", MissionFields(mission)); }

// Extends the six mission fields with the outcome. A score of 1200 without a reward adds
// "user_score": 1200 and "reward": null.
void Analytics::MissionCompleted(const AnalyticsMission& mission, int64_t userScore,
                                 const std::optional<AnalyticsReward>& reward) {
    auto f = MissionFields(mission);
    f["user_score"] = userScore;
    f["reward"] = OptionalReward(reward);
    Record("mission_completed", std::move(f));
}

void Analytics::MissionFailed(const AnalyticsMission& mission, int64_t userScore,
                              const std::optional<std::string>& terminationReason) {
    auto f = MissionFields(mission);
    f["user_score"] = userScore;
    // No reason gives null, while an empty reason stays an empty string, so a reader can tell the
    // two apart.
    f["termination_reason"] = terminationReason ? nlohmann::json(*terminationReason) : nlohmann::json(nullptr);
    Record("mission_failed", std::move(f));
}

// The mission name comes after the power-up name here. Four of the parameters are strings, so
// swapped arguments compile and only show up in the recorded data.
void Analytics::PowerUpUsed(const std::string& missionId, const std::string& missionType, int32_t missionAttempt,
                            const std::string& powerUpName, const std::string& missionName,
                            const nlohmann::json& additionalData) {
    Record("power_up_used", {{"mission_id", missionId},
                             {"mission_type", missionType},
                             {"mission_attempt", missionAttempt},
                             {"power_up_name", powerUpName},
                             {"mission_name", missionName},
                             {"additional_data", additionalData}});
}

// Absent values take two forms here: a missing product or transaction id is written as null, but a
// missing product list is left out of its object by ToJson.
void Analytics::EconomyEvent(const AnalyticsEconomy& e) {
    Record("economy", {{"purchase_name", e.purchaseName},
                       {"spent_products", ToJson(e.spentProducts)},
                       {"received_products", ToJson(e.receivedProducts)},
                       {"purchase_location", e.purchaseLocation},
                       {"product_id", e.productId ? nlohmann::json(*e.productId) : nlohmann::json(nullptr)},
                       {"transaction_id", e.transactionId ? nlohmann::json(*e.transactionId) : nlohmann::json(nullptr)},
                       {"additional_data", e.additionalData},
                       {"receipt_status", ToString(e.receiptStatus)}});
}

void Analytics::InterstitialShown(const std::string& placement, const std::string& network) {
    Record("interstitial_shown", {{"placement", placement}, {"network", network}});
}

void Analytics::InterstitialEnded(const std::string& placement, const std::string& network) {
    Record("interstitial_ended", {{"placement", placement}, {"network", network}});
}

void Analytics::InterstitialClicked(const std::string& placement, const std::string& network) {
    Record("interstitial_clicked", {{"placement", placement}, {"network", network}});
}

void Analytics::RewardedVideoShown(const std::string& placement, const std::string& network, int32_t level,
                                   const nlohmann::json& additionalData) {
    Record("rewarded_video_shown",
           {{"placement", placement}, {"network", network}, {"level", level}, {"additional_data", additionalData}});
}

void Analytics::RewardedVideoClicked(const std::string& placement, const std::string& network) {
    Record("rewarded_video_clicked", {{"placement", placement}, {"network", network}});
}

void Analytics::RewardedVideoShowFailed(const std::string& placement, const std::string& network, int32_t errorCode) {
    // The numeric error code is stored under "reason", not under a key named after the parameter.
    Record("rewarded_video_show_failed", {{"placement", placement}, {"network", network}, {"reason", errorCode}});
}

// Unlike the other rewarded video events, this one carries no network.
void Analytics::RewardedVideoCollected(const std::string& placement, const std::optional<AnalyticsReward>& reward,
                                       const nlohmann::json& additionalData) {
    Record("rewarded_video_collected",
           {{"placement", placement}, {"reward", OptionalReward(reward)}, {"additional_data", additionalData}});
}

void Analytics::CustomEvent(const GameEvent& event) {
    nlohmann::json params = nlohmann::json::array();
    // An array of name and value pairs keeps the order in which parameters were added; a plain
    // JSON object would sort them by name.
    for (auto& [name, value] : event.Parameters()) params.push_back({{"name", name}, {"value", value}});
    Record("custom_event", {{"event_type", ToString(event.EventType())},
                            {"event_name", event.EventName()},
                            {"attribution_payload", event.GetAttributionPayloadEventName()},
                            {"parameters", std::move(params)},
                            {"additional_data", event.AdditionalData()},
                            {"is_called_explicitly", event.IsCalledExplicitly()}});
}

// This is the live list, not a snapshot: a later event may move its elements in memory, and Reset
// empties it. Don't hold references into it across either.
const std::vector<AnalyticsEvent>& Analytics::Events() { return SharedAnalytics().events; }

// Scans the whole list and returns copies, oldest first, which stay valid after Reset. An unknown
// name gives an empty list.
std::vector<AnalyticsEvent> Analytics::EventsNamed(const std::string& name) {
    std::vector<AnalyticsEvent> out;
    for (auto& e : SharedAnalytics().events)
        if (e.name == name) out.push_back(e);
    return out;
}

void Analytics::Reset() {
    SharedAnalytics().events.clear();
    // Lets a write failure after the reset be reported again. Whether file output is enabled is
    // left as it was.
    SharedAnalytics().file.ResetWarning();
}

void Analytics::SetFileOutputEnabled(bool enabled) { SharedAnalytics().file.SetEnabled(enabled); }

std::string Analytics::FilePath() { return SharedAnalytics().file.Path(); }

namespace {
// Gives the process state this facility's reset function and a lambda that reports the event count
// and the file switch, read at the time of the call.
const Engine::ProcessState::Registration analyticsRegistration{
    "Analytics", Engine::ProcessState::Stage::Services, &Analytics::Reset, [] {
        return nlohmann::json{{"events", SharedAnalytics().events.size()}, {"fileOutput", SharedAnalytics().file.Enabled()}};
    }};
}  // namespace

}  // namespace Platform
