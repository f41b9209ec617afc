#pragma once
#include "engine/Event.h"
#include "platform/AdMediationSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Platform {

/// What the SDK tells about an ad with its notifications.
struct AdInfo {
    std::string adUnitIdentifier;
    /// "INTER", "REWARDED" or "BANNER".
    std::string adFormat;
    std::string networkName;
    std::string placement;
    /// US dollars of this impression (0 until it is displayed).
    double revenue = 0;
};

struct AdError {
    int32_t code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int32_t amount = 0;
};

/// The error codes the SDK reports.
struct AdErrorCode {
    static constexpr int32_t NoFill = 204;
    static constexpr int32_t InvalidUnit = -5603;
    static constexpr int32_t NotReady = -24;
    static constexpr int32_t AlreadyShowing = -23;
    static constexpr int32_t DisplayFailed = -4205;
    static constexpr int32_t NotInitialized = -5601;
};

/// Notifications of full-screen units, each with the ad unit identifier.
struct FullScreenAdEvents {
    Engine::Event<const std::string&, const AdInfo&> loaded;
    Engine::Event<const std::string&, const AdError&> loadFailed;
    Engine::Event<const std::string&, const AdInfo&> displayed;
    Engine::Event<const std::string&, const AdError&, const AdInfo&> displayFailed;
    Engine::Event<const std::string&, const AdInfo&> hidden;
    Engine::Event<const std::string&, const AdInfo&> clicked;
    Engine::Event<const std::string&, const AdInfo&> revenuePaid;
};

struct RewardedAdEvents : FullScreenAdEvents {
    Engine::Event<const std::string&, const AdReward&, const AdInfo&> receivedReward;
};

struct BannerAdEvents {
    Engine::Event<const std::string&, const AdInfo&> loaded;
    Engine::Event<const std::string&, const AdError&> loadFailed;
    Engine::Event<const std::string&, const AdInfo&> clicked;
    Engine::Event<const std::string&, const AdInfo&> revenuePaid;
};

/// The ad mediation SDK, local to this machine: it behaves as a real one does
/// from the caller's side, scripted by its settings record. It initialises
/// after a delay; loads answer after a latency with an ad or an error code,
/// as the fill rate decides; ready units show as a full-screen ad screen the
/// game draws itself (clearly marked as an ad, with a countdown and a close
/// control; it opens nothing outside the game), and banners as a strip at the
/// bottom centre. Every notification is raised on the main thread from the
/// frame loop or from the call that caused it.
///
/// Interstitial and app-open units are both interstitial units. Time is real
/// (unscaled) time; a full-screen ad does not run on while the window has
/// lost focus.
class AdMediation {
public:
    /// Starts the SDK with the settings record in the host's settings folder
    /// (AdMediation.json); it reports itself initialised after the record's
    /// delay. Later calls do nothing.
    static void Initialize();
    /// Starts the SDK with these settings (tests, tools).
    static void Initialize(const AdMediationSettings& settings);
    static bool IsInitialized();
    static const AdMediationSettings& Settings();

    // Interstitial units (app-open ads too).
    static void LoadInterstitial(const std::string& unit);
    static bool IsInterstitialReady(const std::string& unit);
    static void ShowInterstitial(const std::string& unit, const std::string& placement = "");
    // Rewarded units.
    static void LoadRewardedAd(const std::string& unit);
    static bool IsRewardedAdReady(const std::string& unit);
    static void ShowRewardedAd(const std::string& unit, const std::string& placement = "");
    // Banners: created once per unit at the bottom centre, then loaded and refreshed by the SDK.
    static void CreateBanner(const std::string& unit);
    static void SetBannerPlacement(const std::string& unit, const std::string& placement);
    static void ShowBanner(const std::string& unit);
    static void HideBanner(const std::string& unit);
    static void StartBannerAutoRefresh(const std::string& unit);
    static void StopBannerAutoRefresh(const std::string& unit);

    static FullScreenAdEvents& InterstitialEvents();
    static RewardedAdEvents& RewardedEvents();
    static BannerAdEvents& BannerEvents();

    /// What is on screen, for the state dump, tools and the autoplay player.
    struct Showing {
        std::string unit;
        /// "interstitial" or "rewarded".
        std::string format;
        std::string placement;
        double elapsed = 0;
        double length = 0;
        bool closable = false;
        bool rewardGranted = false;
    };
    static std::optional<Showing> ShowingAd();
    static bool IsBannerShowing(const std::string& unit);
    /// The banner unit on screen, or empty.
    static std::string VisibleBanner();
    /// Screen pixels the banner on screen covers, from the bottom edge up (0 with none).
    static float VisibleBannerTop();

    /// The full-screen ad's close control, as a tap on it does; nothing when
    /// no ad is on screen or it may not be closed yet. A rewarded ad closed
    /// before its end forfeits its reward.
    static bool CloseAd();
    /// A tap on the ad's card: reported as a click, opens nothing.
    static void ClickAd();

    /// One step of the SDK (its driver calls this every frame).
    static void Update();
    /// Replaces the SDK's clock (seconds; default the engine's unscaled time).
    static void SetClock(std::function<double()> now);
    /// Back to not initialised, no units, no listeners, default clock (tests).
    static void Reset();
};

}  // namespace Platform
