#pragma once
#include "platform/SettingsRecord.h"

#include <cstdint>
#include <string>

namespace Oriel {

/// Ad unit identifiers of one platform. An empty identifier turns that kind
/// of ad off everywhere.
struct AdUnitInfo {
    std::string bannerAdId;
    std::string interstitialAdId;
    std::string rewardedAdId;
    std::string interOpenAdId;
};

/// The ad façade's settings record (assets/settings/AdManager.json): unit
/// identifiers and pacing. This build plays the Android role, so it reads
/// `androidAdUnits` and `androidAPSAdUnits`.
class AdManagerSettings : public Platform::SettingsRecord {
public:
    AdUnitInfo iosAdUnits;
    AdUnitInfo androidAdUnits;
    std::string iosAPSAdAppId;
    std::string androidAPSAdAppId;
    AdUnitInfo iosAPSAdUnits;
    AdUnitInfo androidAPSAdUnits;
    int32_t interstitialStartLevel = 1;
    /// Carried with the settings; no rule reads it.
    int32_t interstitialStartTimer = 1;
    int32_t interstitialTimer = 90;
    int32_t rvInterstitialTimer = 90;
    int32_t interOpenColdStartLevel = 4;
    int32_t interOpenColdStartInterval = 2;
    int32_t interOpenPause = 90;
    int32_t interOpenTimer = 90;
    bool disableAds = false;

    const AdUnitInfo& AdUnits() const { return androidAdUnits; }
    const AdUnitInfo& APSAdUnits() const { return androidAPSAdUnits; }
    const std::string& AmazonAppId() const { return androidAPSAdAppId; }
    const std::string& BannerAdId() const { return AdUnits().bannerAdId; }
    const std::string& InterstitialAdId() const { return AdUnits().interstitialAdId; }
    const std::string& RewardedAdId() const { return AdUnits().rewardedAdId; }
    const std::string& InterOpenAdId() const { return AdUnits().interOpenAdId; }
    const std::string& BannerAPSAdId() const { return APSAdUnits().bannerAdId; }
    const std::string& InterstitialAPSAdId() const { return APSAdUnits().interstitialAdId; }
    const std::string& RewardedAPSAdId() const { return APSAdUnits().rewardedAdId; }
    const std::string& InterOpenAPSAdId() const { return APSAdUnits().interOpenAdId; }

    /// Takes the fields present; absent ones keep their values. Throws
    /// std::invalid_argument naming the field when one has the wrong type.
    void Read(const nlohmann::json& record) override;
    nlohmann::json Write() const override;
    std::unique_ptr<Platform::SettingsRecord> Clone() const override {
        return std::make_unique<AdManagerSettings>(*this);
    }
};

}  // namespace Oriel
