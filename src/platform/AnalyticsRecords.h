#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

/// A virtual currency or an item in an analytics product record.
struct AnalyticsProduct {
    std::string name;
    std::string type;
    int64_t amount = 0;
};

/// What was spent or received. Each list is absent when there was nothing of its kind.
struct AnalyticsProducts {
    std::optional<std::vector<AnalyticsProduct>> virtualCurrencies;
    std::optional<std::vector<AnalyticsProduct>> items;
};

struct AnalyticsReward {
    std::string rewardName;
    AnalyticsProducts products;
};

/// The mission description every mission and power-up event carries.
struct AnalyticsMission {
    bool tutorial = false;
    std::string missionType;
    std::string missionName;
    std::string missionId;
    int32_t attempt = 0;
    /// A JSON object, or null for none.
    nlohmann::json additionalData;
};

enum class ReceiptStatus { NoValidation, Valid, Invalid, Unknown };

struct AnalyticsEconomy {
    std::string purchaseName;
    AnalyticsProducts spentProducts;
    AnalyticsProducts receivedProducts;
    std::string purchaseLocation;
    std::optional<std::string> productId;
    std::optional<std::string> transactionId;
    nlohmann::json additionalData;
    ReceiptStatus receiptStatus = ReceiptStatus::NoValidation;
};

/// One event as the facility records it: its name and its fields.
struct AnalyticsEvent {
    std::string name;
    nlohmann::json fields = nlohmann::json::object();
    /// The event as one JSON object: {"event": name, ...fields}.
    nlohmann::json ToJson() const;
};

nlohmann::json ToJson(const AnalyticsProducts& products);
nlohmann::json ToJson(const AnalyticsReward& reward);
const char* ToString(ReceiptStatus status);

}  // namespace Platform
