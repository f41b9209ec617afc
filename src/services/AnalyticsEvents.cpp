/*
 * Passes game events on to the platform's Analytics calls, filling in the arguments the game does
 * not supply. Mission builds the record that the start, completion, failure and power-up events
 * take. Nothing is remembered between calls, so the caller must hand the same record, or an equal
 * one, to each event of an attempt.
 */
#include "services/AnalyticsEvents.h"

#include "platform/Analytics.h"

#include <nlohmann/json.hpp>

namespace Oriel {

using Platform::Analytics;

// Level 7 with the prefix "level_" gives the id "7" and the name "level_7". The level appears only
// in these two strings, and the attempt number is what tells two tries at one level apart.
AnalyticsMission AnalyticsEvents::Mission(const std::string& missionType, const std::string& namePrefix,
                                          int32_t level, int32_t attempt) {
    AnalyticsMission m;
    m.tutorial = false;
    m.missionType = missionType;
    m.missionName = namePrefix + std::to_string(level);
    m.missionId = std::to_string(level);
    m.attempt = attempt;
    return m;
}

void AnalyticsEvents::GameStarted() { Analytics::GameStarted(); }
void AnalyticsEvents::SoftCurrencyBalance(int64_t balance) { Analytics::SoftCurrencyBalance(balance); }
void AnalyticsEvents::MissionStarted(const AnalyticsMission& mission) { Analytics::MissionStarted(mission); }

void AnalyticsEvents::MissionCompleted(const AnalyticsMission& mission, int64_t userScore) {
    Analytics::MissionCompleted(mission, userScore, std::nullopt);
}

void AnalyticsEvents::MissionFailed(const AnalyticsMission& mission, int64_t userScore) {
    Analytics::MissionFailed(mission, userScore, std::nullopt);
}

// The platform call takes the mission's fields one by one, with the mission name after the
// power-up name. Several neighbouring arguments are strings, so swapping two of them would still
// compile.
void AnalyticsEvents::PowerUpUsed(const AnalyticsMission& mission, const std::string& powerUpName) {
    Analytics::PowerUpUsed(mission.missionId, mission.missionType, mission.attempt, powerUpName, mission.missionName,
                           nullptr);
}

// Fills only the fields that a soft-currency purchase has; the others keep the record's defaults.
// The receipt status is set explicitly because there is no store receipt to check.
void AnalyticsEvents::Economy(const std::string& purchaseName, const AnalyticsProducts& spent,
                              const AnalyticsProducts& received, const std::string& purchaseLocation,
                              const nlohmann::json& additionalData) {
    Platform::AnalyticsEconomy e;
    e.purchaseName = purchaseName;
    e.spentProducts = spent;
    e.receivedProducts = received;
    e.purchaseLocation = purchaseLocation;
    e.additionalData = additionalData;
    e.receiptStatus = Platform::ReceiptStatus::NoValidation;
    Analytics::EconomyEvent(e);
}

void AnalyticsEvents::InterstitialShown(const std::string& placement, const std::string& network) {
    Analytics::InterstitialShown(placement, network);
}
void AnalyticsEvents::InterstitialEnded(const std::string& placement, const std::string& network) {
    Analytics::InterstitialEnded(placement, network);
}
void AnalyticsEvents::InterstitialClicked(const std::string& placement, const std::string& network) {
    Analytics::InterstitialClicked(placement, network);
}
void AnalyticsEvents::RewardedVideoShown(const std::string& placement, const std::string& network, int32_t level,
                                         const nlohmann::json& additionalData) {
    Analytics::RewardedVideoShown(placement, network, level, additionalData);
}
void AnalyticsEvents::RewardedVideoClicked(const std::string& placement, const std::string& network) {
    Analytics::RewardedVideoClicked(placement, network);
}
void AnalyticsEvents::RewardedVideoShowFailed(const std::string& placement, const std::string& network,
                                              int32_t errorCode) {
    Analytics::RewardedVideoShowFailed(placement, network, errorCode);
}
// The reward stays optional all the way through, so an absent one reaches the platform as absent
// and not as an empty reward.
void AnalyticsEvents::RewardedVideoCollected(const std::string& placement,
                                             const std::optional<AnalyticsReward>& reward,
                                             const nlohmann::json& additionalData) {
    Analytics::RewardedVideoCollected(placement, reward, additionalData);
}

}  // namespace Oriel
