#pragma once
#include "engine/Event.h"
#include "services/AdManagerSettings.h"
#include "services/AdType.h"
#include "services/AnalyticsEvents.h"
#include "services/SdkModule.h"
#include "services/SettingsProvider.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Oriel {

/// The game's façade over the ad mediation SDK: loads and shows banners,
/// interstitials, app-open ads and rewarded videos, keeps them paced,
/// retries failed loads, keeps the remove-ads entitlement, reports ad events
/// to analytics and ad revenue to the attribution and crash-analytics SDKs.
/// All state is class-wide; the module object the host creates only starts it.
class AdManager : public SdkModule, public SettingsProvider {
public:
    static constexpr const char* PrefsRemoveAds = "remove_ads";
    static constexpr const char* PrefsInterOpenAdLastShown = "Oriel_AdManager_PrefsInterOpenAdLastShown";

    using RewardCallback = std::function<std::optional<AnalyticsReward>()>;

    /// Starts from the default settings record.
    AdManager();

    bool IsInitialized() const override;
    int32_t Priority() const override { return 3; }
    /// Subscribes to the SDK and the focus changes and creates the task
    /// runner. Fails (as a faulted task) when no engine runs to host it.
    Platform::Task Initialize(Platform::ModuleContext& context) override;
    /// Preloads once the SDK is up and applies the cold-start app-open rule.
    void OnPostInitialize(Platform::ModuleContext& context) override;
    std::string Name() const override { return "AdManager"; }
    const Platform::SettingsRecord& GetSettings() const override;
    void ApplySettings(const Platform::SettingsRecord& record) override;

    static const AdManagerSettings& Settings();
    static void SetSettings(const AdManagerSettings& settings);
    static const std::string& BannerAdId() { return Settings().BannerAdId(); }
    static const std::string& InterstitialAdId() { return Settings().InterstitialAdId(); }
    static const std::string& RewardedAdId() { return Settings().RewardedAdId(); }
    static const std::string& InterOpenAdId() { return Settings().InterOpenAdId(); }
    static void OverrideInterstitialTimer(int32_t seconds);
    static void OverrideInterstitialStartLevel(int32_t level);
    static void OverrideInterstitialStartTimer(int32_t seconds);
    static void OverrideRVInterstitialTimer(int32_t seconds);
    static void OverrideDisableAds(bool disable);

    // Queries.
    static bool HasPermanentRemoveAds();
    static bool HasRemoveAds();
    static bool HasInterstitialTimePassed();
    static bool HasRewardVideoTimePassed();
    static bool HasPassedMinLevel(int64_t level);
    static int64_t UTCTimestamp();
    /// Ticks of the last app-open ad; a stored time later than now (the clock
    /// was set back) is pulled back to now and stored.
    static int64_t LastShownInterOpenAd();
    static bool IsAdReady(AdType type);
    static bool IsBannerAdVisible();
    /// Screen pixels at the bottom the banner covers while it shows, else 0.
    static float BannerCoverHeight();
    static bool IsWatchingAd();
    /// The kind of full-screen ad on screen, if any.
    static std::optional<AdType> ShowingAd();

    // Commands.
    static void LoadAds(AdType type);
    static void ShowInterstitialAd(const std::string& placement, std::optional<int64_t> level = std::nullopt);
    static void ShowRewardedAd(const std::string& placement);
    static void ShowInterOpenAd(bool coldStart);
    static void ShowBannerAd();
    static void HideBanner();
    static void CreateBannerAd();
    static void ApplyPermanentRemoveAds();
    static void ApplyRemoveAdsEffect();

    // Set by callers before a show.
    static void SetRewardedAdCallback(RewardCallback callback);
    static void SetInterstitialAdCallback(std::function<void()> callback);
    static void SetInterstitialAdDisplayedCallback(std::function<void()> callback);
    static void SetInterstitialAdDisplayFailedCallback(std::function<void()> callback);
    static void SetAnalyticsAdditionalData(const nlohmann::json& data);
    static void SetAnalyticsLevel(int32_t level);

    /// Show (true) or hide (false) a waiting overlay around a returning
    /// player's app-open ad.
    static Engine::Event<bool>& OnInterOpenPreloaderVisibilityChange();

    /// The "ads" section of the state dump.
    static void WriteState(nlohmann::json& out);

    /// Replaces the clocks: unscaled application seconds and UTC ticks (tests).
    static void SetClock(std::function<double()> unscaledNow, std::function<int64_t()> utcNow);
    /// Back to the state before start-up with default settings (tests).
    static void Reset();
};

}  // namespace Oriel
