/*
 * Boots the whole game four times with ad units configured and follows the ads of the fourth
 * launch: an app-open ad first, then the banner during play. The launches share stored data, which
 * is how the session count reaches four. Each one has to be shut down before the next boot.
 */
#include "GameHarness.h"
#include "core/GameController.h"
#include "platform/AdMediation.h"
#include "platform/Analytics.h"
#include "services/AdManager.h"
#include "services/SecurePrefs.h"
#include "services/SessionManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Platform::AdMediation;

namespace {

// A settings record that turns every kind of ad on, as the read-me shows.
class AllAdsTest : public TestSupport::GameHarness {
protected:
    Mintfall::LaunchOptions AllOn() {
        // Builds on the harness's own options. Only the app-open unit gets a latency here, so its
        // ad takes a moment to load.
        return WithSettings(Options(), {{"AdManager",
                                         {{"androidAdUnits",
                                           {{"bannerAdId", "mintfall-banner"},
                                            {"interstitialAdId", "mintfall-interstitial"},
                                            {"rewardedAdId", "mintfall-rewarded"},
                                            {"interOpenAdId", "mintfall-app-open"}}}}},
                                        {"AdMediation", {{"units", {{"mintfall-app-open", {{"latency", 0.3}}}}}}}});
    }
};

TEST_F(AllAdsTest, TheFourthLaunchOpensWithAnAppOpenAdAndThenTheBannerShows) {
    for (int launch = 1; launch <= 3; ++launch) {
        Boot(AllOn());
        // Gives each early launch 150 frames in which an ad could wrongly appear.
        for (int i = 0; i < 150; ++i) game->Step();
        EXPECT_FALSE(AdMediation::ShowingAd()) << "launch " << launch;
        game->Shutdown();
    }
    Boot(AllOn());
    EXPECT_EQ(Oriel::SessionManager::SessionCount(), 4);
    ASSERT_GT(StepUntil([] { return AdMediation::ShowingAd().has_value(); }, 180), 0);
    EXPECT_EQ(game->DumpState()["ads"]["showing"], "InterOpen");
    EXPECT_EQ(Platform::Analytics::EventsNamed("custom_event").size(), 1u) << "AppOpenShow";
    // The ad can't be closed as soon as it shows, so the test waits until it says it may be.
    // Reading through the optional relies on the ad staying up until CloseAd.
    ASSERT_GT(StepUntil([] { return AdMediation::ShowingAd()->closable; }, 600), 0);
    EXPECT_TRUE(AdMediation::CloseAd());

    ASSERT_GT(StepUntil([] { return Mintfall::GameController::Instance() && Mintfall::GameController::Instance()->IsGameStarted(); }, 3000), 0);
    const nlohmann::json ads = game->DumpState()["ads"];
    EXPECT_TRUE(ads["isBannerVisible"]);
    EXPECT_EQ(AdMediation::VisibleBanner(), "mintfall-banner");
    // A visible banner does not count as a showing ad; that field is for full-screen ones, and the
    // app-open ad has been closed.
    EXPECT_TRUE(ads["showing"].is_null());
    EXPECT_TRUE(ads["ready"]["rewarded"]);
    EXPECT_FALSE(ads["ready"]["interstitial"]) << "the app-open ad holds interstitials off for 90 s";
}

}  // namespace
