#pragma once
#include "services/AnalyticsEvents.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Oriel {

/// What the game's rewarded-ad entry needs from the ad façade. The façade
/// registers itself as the current provider when it starts; until one does,
/// no rewarded ad is available.
class RewardedAdProvider {
public:
    /// Returns the reward record to report when the reward is granted (none allowed).
    using RewardCallback = std::function<std::optional<AnalyticsReward>()>;

    virtual ~RewardedAdProvider() = default;

    /// The configured rewarded ad unit; empty disables rewarded ads.
    virtual std::string RewardedAdId() const = 0;
    /// Whether a rewarded ad is loaded and can be shown now.
    virtual bool IsRewardedAdReady() const = 0;
    /// Level reported with the next rewarded-video display event.
    virtual void SetAnalyticsLevel(int32_t level) = 0;
    /// Mission description attached to rewarded-video analytics.
    virtual void SetAnalyticsAdditionalData(const nlohmann::json& data) = 0;
    /// Called when the ad grants its reward; replaces any earlier callback.
    virtual void SetRewardedAdCallback(RewardCallback callback) = 0;
    virtual void ShowRewardedAd(const std::string& placement) = 0;

    /// The registered provider, or null.
    static RewardedAdProvider* Current();
    /// Registers (or, with null, removes) the provider; it must outlive its registration.
    static void SetCurrent(RewardedAdProvider* provider);
};

}  // namespace Oriel
