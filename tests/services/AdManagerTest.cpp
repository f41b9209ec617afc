/*
 * Tests the ad façade against the local ad SDK on clocks that only the test moves, so waits of
 * minutes take no real time. A test adjusts the sdk and units settings, calls Launch, then uses
 * Advance to let ads load, play and time out. WatchAndClose plays the viewer. Results are read
 * from the façade, the SDK, stored preferences and the recorded analytics, attribution and crash
 * events. The façade and the SDK keep static state, so a second launch within a test needs both
 * reset first.
 */
#include "engine/AppEvents.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/AdMediation.h"
#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "platform/CrashAnalytics.h"
#include "services/AdManager.h"
#include "services/RemoteVars.h"
#include "services/RewardedAdProvider.h"
#include "services/SecurePrefs.h"
#include "services/SessionManager.h"
#include "services/Ticks.h"
#include "support/StartedStoreFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <limits>

using Oriel::AdManager;
using Oriel::AdType;
using Oriel::SecurePrefs;
using Platform::AdMediation;
using Platform::Analytics;

namespace {

constexpr int64_t Second = Oriel::Ticks::PerSecond;

// The façade on the local SDK, both on clocks the test moves: `now` seconds
// of application time and `utc` ticks of wall time, stepped together.
class AdManagerTest : public TestSupport::StartedStoreFixture {
protected:
    // Static services are reset before use, and the two that can write files are kept from doing
    // so during the tests.
    void SetUp() override {
        StartedStoreFixture::SetUp();
        AdManager::Reset();
        AdMediation::Reset();
        Platform::Attribution::Reset();
        Platform::CrashAnalytics::Reset();
        Platform::Attribution::SetFileOutputEnabled(false);
        Platform::CrashAnalytics::SetFileOutputEnabled(false);
        sdk.initDelay = 0;
        sdk.interstitial = {0.5, 1.0, 3.0, 1.0, 0.0, 0.004, 30.0, 204};
        // The 0.012 in this row comes back as the revenue of a rewarded video in the attribution
        // record.
        sdk.rewarded = {0.5, 1.0, 4.0, 2.0, 0.0, 0.012, 30.0, 204};
        sdk.banner = {0.5, 1.0, 1.0, 0.0, 0.0, 0.0005, 30.0, 204};
        units.androidAdUnits = {"banner-1", "inter-1", "rv-1", "open-1"};
    }
    // Puts back the static switches the tests change, so later tests find file output on and
    // remote variables unloaded.
    void TearDown() override {
        AdManager::Reset();
        AdMediation::Reset();
        Oriel::RemoteVars::SetHasBeenLoaded(false);
        Platform::Attribution::SetFileOutputEnabled(true);
        Platform::CrashAnalytics::SetFileOutputEnabled(true);
        StartedStoreFixture::TearDown();
    }

    /// Starts SDK and façade as at a launch that is session number `session`.
    void Launch(int64_t session = 1) {
        SecurePrefs::SetLong(Oriel::SessionManager::PrefsSessionCount, session);
        AdMediation::Initialize(sdk);
        AdMediation::SetClock([this] { return now; });
        AdManager module;
        module.ApplySettings(units);
        AdManager::SetClock([this] { return now; }, [this] { return utc; });
        Platform::ModuleContext context;
        ASSERT_FALSE(module.Initialize(context).IsFaulted());
        module.OnPostInitialize(context);
    }
    // Time moves in steps of 0.05 s, with the request rounded to the nearest step: 4.1 s gives 82
    // steps. Both clocks are derived from the whole-number tick rather than summed up, so rounding
    // errors do not build up and the two stay together. They are set before the step, so code run
    // by it sees the new time.
    void Advance(double seconds) {
        const int steps = static_cast<int>(seconds * 20 + 0.5);
        for (int i = 0; i < steps; ++i) {
            ++tick;
            now = tick / 20.0;
            utc = start + tick * Second / 20;
            rt.Step();
        }
    }
    /// Watches the ad on screen to its end and closes it.
    void WatchAndClose() {
        // At most 400 rounds, or 20 s, so an ad that cannot be closed does not hang the test. The
        // ad is read again after each step because it may have gone by itself, and a rewarded one
        // stays open until its reward is granted even if it could be closed sooner.
        for (int i = 0; i < 400 && AdMediation::ShowingAd(); ++i) {
            Advance(0.05);
            auto ad = AdMediation::ShowingAd();
            if (ad && ad->closable && (ad->format != "rewarded" || ad->rewardGranted)) AdMediation::CloseAd();
        }
    }
    // An attempt is recognised by the stored time alone, so a key left over from earlier would
    // count as one.
    bool InterOpenAttempted() const { return SecurePrefs::HasKey(AdManager::PrefsInterOpenAdLastShown); }

    Engine::Runtime rt;
    Platform::AdMediationSettings sdk;
    Oriel::AdManagerSettings units;
    int64_t tick = 0;
    double now = 0;
    const int64_t start = 638'000'000'000'000'000;  // some day in 2022
    int64_t utc = start;
};

// Nothing is ready straight after Launch, since loading needs time to pass on the test's clock.
TEST_F(AdManagerTest, PreloadsOnceTheSdkIsUpAndShowsTheBannerWhenItLoads) {
    Launch();
    EXPECT_FALSE(AdManager::IsAdReady(AdType::Rewarded));
    Advance(1.0);
    EXPECT_TRUE(AdManager::IsAdReady(AdType::Rewarded));
    EXPECT_TRUE(AdMediation::IsInterstitialReady("inter-1"));
    EXPECT_FALSE(AdMediation::IsInterstitialReady("open-1")) << "app-open ads load when one is wanted";
    EXPECT_TRUE(AdManager::IsBannerAdVisible());
    EXPECT_EQ(AdMediation::VisibleBanner(), "banner-1");
    EXPECT_EQ(Oriel::RewardedAdProvider::Current()->RewardedAdId(), "rv-1");
}

TEST_F(AdManagerTest, ColdStartAppOpenAdsFollowTheSessionCount) {
    struct Case {
        int64_t session;
        int32_t interval;
        bool attempted;
    };
    // The rows fit a first ad in session 4 and then one every interval sessions: interval 2 gives
    // 4, 6 and 8, interval 3 gives 7 next. With interval 0 only session 4 has one.
    const Case cases[] = {{1, 2, false}, {3, 2, false}, {4, 2, true}, {5, 2, false}, {6, 2, true},
                          {8, 2, true},  {4, 0, true},  {6, 0, false}, {7, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "session " << c.session << ", interval " << c.interval);
        // The previous case may have stored this time, and InterOpenAttempted would take it for an
        // attempt of this one.
        SecurePrefs::DeleteKey(AdManager::PrefsInterOpenAdLastShown);
        units.interOpenColdStartInterval = c.interval;
        Launch(c.session);
        // No time has passed yet, so the attempt is made within Launch; the ad itself appears only
        // once it has loaded.
        EXPECT_EQ(InterOpenAttempted(), c.attempted);
        Advance(1.5);
        EXPECT_EQ(AdManager::ShowingAd() == AdType::InterOpen, c.attempted);
        AdManager::Reset();
        AdMediation::Reset();
    }
}

TEST_F(AdManagerTest, AnAppOpenAdBlocksInterstitialsForTheirGapEvenWithNoInterstitialBefore) {
    Launch(4);
    Advance(1.5);
    ASSERT_EQ(AdManager::ShowingAd(), AdType::InterOpen);
    EXPECT_EQ(Analytics::EventsNamed("custom_event").size(), 1u) << "AppOpenShow";
    WatchAndClose();
    // Taken right after the close, the moment from which the 90 s gap is measured.
    const int64_t closedAt = utc;
    // The interstitial's own timer runs from start-up; the app-open gap from the close.
    Advance(85.0);
    while (utc < closedAt + 89 * Second) Advance(0.05);
    // The ad closed more than 1.5 s after start-up, so by now more than 90 s have passed since
    // then. The interstitial's own timer is over and only the app-open gap still holds it back.
    EXPECT_FALSE(AdManager::IsAdReady(AdType::Interstitial));
    while (utc < closedAt + 90 * Second) Advance(0.05);
    EXPECT_TRUE(AdManager::IsAdReady(AdType::Interstitial));
}

TEST_F(AdManagerTest, StoredAppOpenTimesOutOfRangeAreRepairedOrReadAsNever) {
    Launch();
    struct Case {
        int64_t stored;
        int64_t read;
    };
    // The clock has not moved since Launch, so start is also the present time. A stored time in
    // the future is read as the present, and a negative one as 0, meaning no ad was shown yet.
    const Case cases[] = {{start + 3600 * Second, start},  // the clock was set back
                          {Oriel::Ticks::Max, start},
                          {std::numeric_limits<int64_t>::max(), start},
                          {-5, 0},
                          {std::numeric_limits<int64_t>::min(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SecurePrefs::SetLong(AdManager::PrefsInterOpenAdLastShown, c.stored);
        EXPECT_EQ(AdManager::LastShownInterOpenAd(), c.read);
        // A time from the future is also written back corrected; otherwise it would be ahead of
        // the clock again at the next read.
        if (c.read == start) {
            EXPECT_EQ(SecurePrefs::GetLong(AdManager::PrefsInterOpenAdLastShown), start);
        }
        EXPECT_NO_FATAL_FAILURE(AdManager::IsAdReady(AdType::Interstitial));
    }
    // Text under a key that should hold a number is read as 0 as well.
    SecurePrefs::SetString(AdManager::PrefsInterOpenAdLastShown, "yesterday");
    EXPECT_EQ(AdManager::LastShownInterOpenAd(), 0);
}

TEST_F(AdManagerTest, InterstitialsWaitForTheirTimersTheStartLevelAndARewardedVideo) {
    units.interstitialStartLevel = 3;
    Launch();
    Advance(1.0);
    EXPECT_FALSE(AdManager::IsAdReady(AdType::Interstitial)) << "none in the first 90 s";
    Advance(90.0);
    ASSERT_TRUE(AdManager::IsAdReady(AdType::Interstitial));
    Engine::LogCapture log;
    // IsAdReady takes no level, so it may say yes while level 2 is still refused here for being
    // below the start level of 3.
    AdManager::ShowInterstitialAd("level_end", 2);
    EXPECT_TRUE(log.Contains("Ad is not ready (2)."));
    EXPECT_FALSE(AdMediation::ShowingAd());

    AdManager::ShowRewardedAd("rv_revive");
    WatchAndClose();
    Advance(1.0);
    EXPECT_FALSE(AdManager::IsAdReady(AdType::Interstitial)) << "a rewarded video holds them off too";
    // Together with the second above this makes 91 s since the video closed, enough for the gap to
    // pass.
    Advance(90.0);
    int closed = 0;
    AdManager::SetInterstitialAdCallback([&] { ++closed; });
    AdManager::ShowInterstitialAd("level_end", 3);
    ASSERT_EQ(AdManager::ShowingAd(), AdType::Interstitial);
    // Being watched lasts from the show to the close, and the close callback runs once, at the
    // end.
    EXPECT_TRUE(AdManager::IsWatchingAd());
    WatchAndClose();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdManager::IsWatchingAd());
    EXPECT_EQ(Analytics::EventsNamed("interstitial_shown").size(), 1u);
    EXPECT_EQ(Analytics::EventsNamed("interstitial_ended").size(), 1u);
}

TEST_F(AdManagerTest, ARewardedVideoPaysItsRewardOnceAndReportsItsRevenue) {
    Launch();
    Advance(1.0);
    int rewards = 0;
    AdManager::SetAnalyticsLevel(7);
    AdManager::SetAnalyticsAdditionalData({{"mission", "main_7"}});
    // The callback both pays the player and returns what analytics should record as the reward; an
    // empty optional reports none.
    AdManager::SetRewardedAdCallback([&]() -> std::optional<Oriel::AnalyticsReward> {
        ++rewards;
        return Oriel::AnalyticsReward{"rv_revive", {}};
    });
    AdManager::ShowRewardedAd("rv_revive");
    ASSERT_EQ(AdManager::ShowingAd(), AdType::Rewarded);
    Advance(4.1);
    EXPECT_EQ(rewards, 1) << "granted when the SDK reports it, before the close";
    // A second report, before and after the close, finds no callback.
    const Platform::AdInfo info{"rv-1", "REWARDED", "LocalMediation", "rv_revive", 0.012};
    // The first grant used up the callback, so this repeat must not pay again, even with the video
    // still on screen.
    AdMediation::RewardedEvents().receivedReward.Invoke("rv-1", {"reward", 1}, info);
    WatchAndClose();
    AdMediation::RewardedEvents().receivedReward.Invoke("rv-1", {"reward", 1}, info);
    EXPECT_EQ(rewards, 1);

    const auto shown = Analytics::EventsNamed("rewarded_video_shown");
    ASSERT_EQ(shown.size(), 1u);
    // The level and the mission come from the analytics values set before the show, not from the
    // show call.
    EXPECT_EQ(shown[0].fields["level"], 7);
    EXPECT_EQ(shown[0].fields["additional_data"]["mission"], "main_7");
    const auto collected = Analytics::EventsNamed("rewarded_video_collected");
    ASSERT_FALSE(collected.empty());
    EXPECT_EQ(collected[0].fields["reward"]["reward_name"], "rv_revive");

    ASSERT_EQ(Platform::Attribution::Records().size(), 2u) << "the banner's impression and the video's";
    // Index 1, because the banner loaded and reported its impression before the video was shown.
    const auto& revenue = Platform::Attribution::Records()[1];
    EXPECT_EQ(revenue.source, "applovin_max_sdk");
    EXPECT_EQ(revenue.currency, "USD");
    EXPECT_EQ(revenue.adUnit, "rv-1");
    EXPECT_EQ(revenue.placement, "rv_revive");
    EXPECT_DOUBLE_EQ(revenue.revenue, 0.012);
    const auto& impression = Platform::CrashAnalytics::Events().back();
    EXPECT_EQ(impression.name, "ad_impression");
    std::vector<std::string> names;
    for (auto& [name, value] : impression.parameters) names.push_back(name);
    // ElementsAre also fixes the order of the names, which the lookup of parameters[0] below
    // relies on.
    EXPECT_THAT(names, testing::ElementsAre("ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"));
    EXPECT_EQ(impression.parameters[0].second, "AppLovin");
}

TEST_F(AdManagerTest, ARewardedVideoThatFailsToDisplayGivesNothingAndIsLoadedAgain) {
    // At 1.0 each display of a rewarded video fails, while loading still works.
    sdk.rewarded.displayFail = 1.0;
    Launch();
    Advance(1.0);
    bool rewarded = false;
    AdManager::SetRewardedAdCallback([&]() -> std::optional<Oriel::AnalyticsReward> {
        rewarded = true;
        return std::nullopt;
    });
    AdManager::ShowRewardedAd("rv_revive");
    // No time is advanced after the show, so the failure has already been handled inside that
    // call.
    EXPECT_FALSE(AdManager::IsWatchingAd());
    EXPECT_FALSE(AdManager::IsAdReady(AdType::Rewarded));
    ASSERT_EQ(Analytics::EventsNamed("rewarded_video_show_failed").size(), 1u);
    EXPECT_EQ(Analytics::EventsNamed("rewarded_video_show_failed")[0].fields["reason"], Platform::AdErrorCode::DisplayFailed);
    Advance(0.6);
    EXPECT_TRUE(AdManager::IsAdReady(AdType::Rewarded)) << "reloaded after the failure";
    // Half a minute more shows that neither the reload nor a late event pays the reward.
    Advance(30.0);
    EXPECT_FALSE(rewarded);
}

TEST_F(AdManagerTest, AnInterstitialThatFailsToDisplayDropsItsCloseCallbackForTheFailureOne) {
    sdk.interstitial.displayFail = 1.0;
    // Without these waits an interstitial can be shown as soon as it has loaded, not 90 s after
    // start-up.
    units.interstitialTimer = 0;
    units.rvInterstitialTimer = 0;
    Launch();
    Advance(1.0);
    int closed = 0, failed = 0, displayed = 0;
    AdManager::SetInterstitialAdCallback([&] { ++closed; });
    AdManager::SetInterstitialAdDisplayFailedCallback([&] { ++failed; });
    AdManager::SetInterstitialAdDisplayedCallback([&] { ++displayed; });
    AdManager::ShowInterstitialAd("level_end");
    EXPECT_EQ(failed, 1);
    // Both counters only go up, so a sum of 0 means that neither callback ran.
    EXPECT_EQ(closed + displayed, 0);
    EXPECT_FALSE(AdManager::IsWatchingAd());
    Advance(0.6);
    EXPECT_TRUE(AdMediation::IsInterstitialReady("inter-1")) << "loaded again";
    // The dropped close callback does not come back with a later close.
    AdMediation::InterstitialEvents().hidden.Invoke("inter-1", {"inter-1", "INTER", "LocalMediation", "level_end", 0});
    EXPECT_EQ(closed, 0);
}

TEST_F(AdManagerTest, FailedLoadsRetryWithGrowingWaits) {
    // With no fill and no latency each load fails at once, so the times of the failures depend on
    // the retry waits alone.
    sdk.rewarded.fill = 0;
    sdk.rewarded.latency = 0;
    Launch();
    int failures = 0;
    // Added after Launch, yet the first failure is still counted, because it arrives with the
    // first steps rather than during the launch.
    AdMediation::RewardedEvents().loadFailed.Add([&](const std::string&, const Platform::AdError&) { ++failures; });
    // Loads at 0, then after waits of 2, 4, 8, 16, 32, 64, 64 s: failures seen by each time.
    const std::pair<double, int> seen[] = {{1, 1}, {4, 2}, {10, 3}, {20, 4}, {50, 5},
                                           {100, 6}, {150, 7}, {180, 7}, {200, 8}};
    // The waits put the failures at 0, 2, 6, 14, 30, 62, 126 and 190 s. That is why the count
    // stays at 7 between 150 and 180 s: the wait has stopped growing at 64 s.
    for (auto [time, count] : seen) {
        // The table holds times since launch, so going from the row at 4 s to the one at 10 s
        // advances 6 s.
        Advance(time - now);
        EXPECT_EQ(failures, count) << "at " << time << " s";
    }
}

TEST_F(AdManagerTest, RemoveAdsStopsBannersInterstitialsAndAppOpenAdsButNotRewardedVideos) {
    Launch();
    Advance(1.0);
    ASSERT_TRUE(AdManager::IsBannerAdVisible());
    AdManager::ApplyPermanentRemoveAds();
    EXPECT_TRUE(SecurePrefs::GetBool(AdManager::PrefsRemoveAds));
    EXPECT_FALSE(AdManager::IsBannerAdVisible());
    EXPECT_EQ(AdMediation::VisibleBanner(), "");
    // Long enough for the interstitial timer to pass, so the timer cannot be what keeps the ad
    // away below.
    Advance(95.0);
    int closed = 0;
    AdManager::SetInterstitialAdCallback([&] { ++closed; });
    AdManager::ShowInterstitialAd("level_end");
    // The close callback still runs although no ad is shown, so a caller that continues its flow
    // from there is not left waiting.
    EXPECT_EQ(closed, 1) << "completes at once";
    EXPECT_FALSE(AdMediation::ShowingAd());

    // The next launch, in an app-open session, reads the stored flag.
    AdManager::Reset();
    AdMediation::Reset();
    // Session 4 would bring an app-open ad at start-up, as the session test shows, so its absence
    // here is due to the stored flag.
    Launch(4);
    Advance(3.0);
    EXPECT_FALSE(InterOpenAttempted());
    EXPECT_FALSE(AdMediation::ShowingAd());
    EXPECT_EQ(AdMediation::VisibleBanner(), "");
    EXPECT_TRUE(AdManager::HasRemoveAds());
    AdManager::ShowRewardedAd("rv_revive");
    EXPECT_EQ(AdManager::ShowingAd(), AdType::Rewarded);
}

TEST_F(AdManagerTest, ASecondNetworksBannerSlotMeansNoBannerIsEverCreated) {
    units.androidAPSAdUnits.bannerAdId = "aps-banner";
    Engine::LogCapture log;
    Launch();
    Advance(5.0);
    // Asking for the banner directly must not create one either.
    AdManager::LoadAds(AdType::Banner);
    Advance(5.0);
    EXPECT_FALSE(AdManager::IsBannerAdVisible());
    EXPECT_EQ(AdMediation::VisibleBanner(), "");
    EXPECT_FALSE(log.Contains("Amazon Banner Ad ID is null, skipping..."));
}

TEST_F(AdManagerTest, ReturningAfterTheirPauseShowsAnAppOpenAdBehindTheWaitingOverlay) {
    Launch();
    Advance(1.0);
    // Static state, set back to false in TearDown.
    Oriel::RemoteVars::SetHasBeenLoaded(true);
    std::vector<bool> overlay;
    // Records each change of the overlay in order, so the list also shows when nothing happened.
    AdManager::OnInterOpenPreloaderVisibilityChange().Add([&](bool v) { overlay.push_back(v); });

    Engine::AppEvents::FocusChanged().Invoke(false);
    Advance(60.0);
    Engine::AppEvents::FocusChanged().Invoke(true);
    Advance(3.0);
    EXPECT_FALSE(AdMediation::ShowingAd()) << "away for less than the pause";

    Engine::AppEvents::FocusChanged().Invoke(false);
    Advance(91.0);
    Engine::AppEvents::FocusChanged().Invoke(true);
    Advance(3.0);
    EXPECT_EQ(AdManager::ShowingAd(), AdType::InterOpen);
    // One showing and one hiding in all: the return after 60 s left the overlay alone, and the
    // return after 91 s raised it and took it down once the ad was there.
    EXPECT_THAT(overlay, testing::ElementsAre(true, false));
    WatchAndClose();

    // Another return soon after finds the app-open gap not yet passed.
    Engine::AppEvents::FocusChanged().Invoke(false);
    Advance(91.0 - 80.0);
    Engine::AppEvents::FocusChanged().Invoke(true);
    Advance(3.0);
    EXPECT_FALSE(AdMediation::ShowingAd());
}

TEST_F(AdManagerTest, LosingFocusDuringAVideoNeitherEndsItNorRewardsIt) {
    Launch();
    Advance(1.0);
    int rewards = 0;
    AdManager::SetRewardedAdCallback([&]() -> std::optional<Oriel::AnalyticsReward> {
        ++rewards;
        return std::nullopt;
    });
    AdManager::ShowRewardedAd("rv_revive");
    Advance(1.0);
    Engine::AppEvents::FocusChanged().Invoke(false);
    // Far longer than the video itself, so time counted while away would have finished it.
    Advance(200.0);
    Engine::AppEvents::FocusChanged().Invoke(true);
    EXPECT_EQ(rewards, 0);
    ASSERT_EQ(AdManager::ShowingAd(), AdType::Rewarded) << "the video is still there to finish";
    // With the 1 s watched before, this makes 4.1 s on screen, the same time after which the
    // reward test finds its reward granted.
    Advance(3.1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdManagerTest, TheBannerStopsRefreshingWhileTheWindowIsAwayAndStartsAgainOnReturn) {
    Launch();
    Advance(1.0);
    ASSERT_TRUE(AdManager::IsBannerAdVisible());
    int loads = 0;
    // Added after the first banner has loaded, so only refreshes are counted.
    AdMediation::BannerEvents().loaded.Add([&](const std::string&, const Platform::AdInfo&) { ++loads; });
    Engine::AppEvents::FocusChanged().Invoke(false);
    Advance(70.0);
    EXPECT_EQ(loads, 0);
    Engine::AppEvents::FocusChanged().Invoke(true);
    // One load in 31 s: refreshes missed during the 70 s away are not made up in a burst.
    Advance(31.0);
    EXPECT_EQ(loads, 1);
}

// A record of the wrong shape changes nothing; the host then logs it with the file's name.
TEST(AdManagerSettingsTest, ARecordWithAFieldOfTheWrongTypeIsRefusedWhole) {
    // The records hold text for a number, a number for text inside a nested object, a
    // floating-point 1e12, a number for a boolean, and an array in place of an object. The first
    // also carries a valid rewardedAdId, which must not be taken over either.
    const nlohmann::json bad[] = {
        {{"interstitialTimer", "90"}, {"androidAdUnits", {{"rewardedAdId", "x"}}}},
        {{"androidAdUnits", {{"bannerAdId", 7}}}},
        {{"interOpenPause", 1e12}},
        {{"disableAds", 1}},
        nlohmann::json::array(),
    };
    for (const auto& record : bad) {
        SCOPED_TRACE(record.dump());
        Oriel::AdManagerSettings s;
        EXPECT_THROW(s.Read(record), std::invalid_argument);
        // Comparing the written form with that of fresh settings covers the written fields at
        // once, so a half-applied record would show.
        EXPECT_EQ(s.Write(), Oriel::AdManagerSettings{}.Write());
    }
    Oriel::AdManagerSettings good;
    // Quotes and slashes in an id are kept as they are, and fields the record leaves out, like the
    // banner id, keep their defaults.
    good.Read({{"androidAdUnits", {{"rewardedAdId", "rv \"odd\" id/../x"}}}, {"interstitialTimer", 30}});
    EXPECT_EQ(good.RewardedAdId(), "rv \"odd\" id/../x");
    EXPECT_EQ(good.interstitialTimer, 30);
    EXPECT_EQ(good.BannerAdId(), "");
}

}  // namespace
