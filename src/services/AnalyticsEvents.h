#pragma once
#include "platform/AnalyticsRecords.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Oriel {

using AnalyticsProduct = Platform::AnalyticsProduct;
using AnalyticsProducts = Platform::AnalyticsProducts;
using AnalyticsReward = Platform::AnalyticsReward;
using AnalyticsMission = Platform::AnalyticsMission;

/// The analytics the game sends to the publisher's facility. Game code calls
/// these rather than the platform, so the facility can change in one place.
class AnalyticsEvents {
public:
    /// The mission record of a level attempt: not a tutorial, id = level in
    /// decimal, name = `namePrefix` + level, no additional data.
    static AnalyticsMission Mission(const std::string& missionType, const std::string& namePrefix, int32_t level,
                                    int32_t attempt);

    static void GameStarted();
    static void SoftCurrencyBalance(int64_t balance);
    static void MissionStarted(const AnalyticsMission& mission);
    /// A won level; `userScore` is the coins matched, no reward.
    static void MissionCompleted(const AnalyticsMission& mission, int64_t userScore);
    /// A lost level; `userScore` as for completion, no termination reason.
    static void MissionFailed(const AnalyticsMission& mission, int64_t userScore);
    /// A paid booster use, without additional data.
    static void PowerUpUsed(const AnalyticsMission& mission, const std::string& powerUpName);
    /// A purchase with soft currency: no product or transaction id, no receipt validation.
    static void Economy(const std::string& purchaseName, const AnalyticsProducts& spent,
                        const AnalyticsProducts& received, const std::string& purchaseLocation,
                        const nlohmann::json& additionalData);

    static void InterstitialShown(const std::string& placement, const std::string& network);
    static void InterstitialEnded(const std::string& placement, const std::string& network);
    static void InterstitialClicked(const std::string& placement, const std::string& network);
    static void RewardedVideoShown(const std::string& placement, const std::string& network, int32_t level,
                                   const nlohmann::json& additionalData);
    static void RewardedVideoClicked(const std::string& placement, const std::string& network);
    static void RewardedVideoShowFailed(const std::string& placement, const std::string& network, int32_t errorCode);
    static void RewardedVideoCollected(const std::string& placement, const std::optional<AnalyticsReward>& reward,
                                       const nlohmann::json& additionalData);
};

}  // namespace Oriel
