#pragma once
#include "services/RewardedAdProvider.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace TestSupport {

/// An ad façade with a rewarded ad always ready that grants every reward at once.
class GrantingAds : public Oriel::RewardedAdProvider {
public:
    std::vector<std::string> shown;
    std::string RewardedAdId() const override { return "test-rewarded"; }
    bool IsRewardedAdReady() const override { return true; }
    void SetAnalyticsLevel(int32_t) override {}
    void SetAnalyticsAdditionalData(const nlohmann::json&) override {}
    void SetRewardedAdCallback(RewardCallback callback) override { callback_ = std::move(callback); }
    void ShowRewardedAd(const std::string& placement) override {
        shown.push_back(placement);
        if (callback_) callback_();
    }

private:
    RewardCallback callback_;
};

}  // namespace TestSupport
