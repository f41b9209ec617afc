/*
 * Converts the analytics records to the JSON and the fixed strings that the event log stores,
 * building nested records from the inside out.
 */
#include "platform/AnalyticsRecords.h"

#include <nlohmann/json.hpp>

namespace Platform {

namespace {
nlohmann::json ToJson(const std::vector<AnalyticsProduct>& list) {
    nlohmann::json out = nlohmann::json::array();
    // An empty list becomes an empty array, which differs from an absent list.
    for (auto& p : list) out.push_back({{"name", p.name}, {"type", p.type}, {"amount", p.amount}});
    return out;
}
}  // namespace

nlohmann::json AnalyticsEvent::ToJson() const {
    // Fields that are not an object are dropped, since a key can't be set on, say, an array. The
    // name is set last, so it replaces a field called "event".
    nlohmann::json out = fields.is_object() ? fields : nlohmann::json::object();
    out["event"] = name;
    return out;
}

nlohmann::json ToJson(const AnalyticsProducts& products) {
    nlohmann::json out = nlohmann::json::object();
    if (products.virtualCurrencies) out["virtual_currencies"] = ToJson(*products.virtualCurrencies);
    if (products.items) out["items"] = ToJson(*products.items);
    return out;
}

nlohmann::json ToJson(const AnalyticsReward& reward) {
    return {{"reward_name", reward.rewardName}, {"products", ToJson(reward.products)}};
}

const char* ToString(ReceiptStatus status) {
    switch (status) {
        case ReceiptStatus::NoValidation: return "no_validation";
        case ReceiptStatus::Valid: return "valid";
        case ReceiptStatus::Invalid: return "invalid";
        case ReceiptStatus::Unknown: return "unknown";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

}  // namespace Platform
