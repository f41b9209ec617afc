/*
 * Drives the simulated ad SDK through loads, shows, rewards, banner refreshes and the ad overlay
 * without waiting in real time. A fixture gives the module a clock that moves only when a test
 * steps the runtime, hands it fixed settings, and turns notifications into text lines that the
 * tests compare with what they expect. The usual order is to adjust the settings, start the
 * module, let its initial delay pass, load, let the latency pass, and then show. Two further tests
 * outside the fixture cover the repair of settings files and the JSON lines that revenue records
 * leave in the data folder.
 */
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/AdMediation.h"
#include "platform/AdScreen.h"
#include "platform/Attribution.h"
#include "platform/CrashAnalytics.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

using Platform::AdMediation;
using Platform::AdMediationSettings;

namespace {

// Every notification as one line, so a test reads the order the SDK raised them in.
class AdMediationTest : public ::testing::Test {
protected:
    // The chances are certainties here, so no outcome depends on luck. The tests are timed to
    // these numbers: full-screen loads are answered after 1 s, an interstitial runs 5 s and may be
    // closed after 2, a rewarded ad runs 10 s and may be closed after 4, and a banner loads in 0.5
    // s and refreshes after 30. Changing one means retiming the Advance calls.
    void SetUp() override {
        AdMediation::Reset();
        AdMediation::SetClock([this] { return now; });
        settings.initDelay = 0.5;
        settings.interstitial = {1.0, 1.0, 5.0, 2.0, 0.0, 0.004, 30.0, 204};
        settings.rewarded = {1.0, 1.0, 10.0, 4.0, 0.0, 0.012, 30.0, 204};
        settings.banner = {0.5, 1.0, 0.0, 0.0, 0.0, 0.0005, 30.0, 204};
    }
    // Runs before the fixture is destroyed, so the module is reset while the `now` that the clock
    // lambda reads still exists.
    void TearDown() override { AdMediation::Reset(); }

    // The settings are handed over here, so a test that needs other chances or codes changes them
    // before this call. Listeners are added last, so anything raised inside Initialize is not in
    // the log.
    void Start() {
        AdMediation::Initialize(settings);
        AdMediation::SetClock([this] { return now; });
        Listen();
    }
    // The handlers write to the fixture's log through `this`, and `kind` is a pointer to a string
    // literal, so capturing it by value is enough. Full-screen kinds share one set of handlers;
    // the reward and the banner events differ in signature or text and are added separately.
    void Listen() {
        auto full = [this](const char* kind, Platform::FullScreenAdEvents& e) {
            e.loaded.Add([this, kind](const std::string& u, const Platform::AdInfo&) { log.push_back(std::string(kind) + " loaded " + u); });
            e.loadFailed.Add([this, kind](const std::string& u, const Platform::AdError& err) {
                log.push_back(std::string(kind) + " loadFailed " + u + " " + std::to_string(err.code));
            });
            e.displayed.Add([this, kind](const std::string& u, const Platform::AdInfo& i) {
                log.push_back(std::string(kind) + " displayed " + u + " " + i.placement);
            });
            e.displayFailed.Add([this, kind](const std::string& u, const Platform::AdError& err, const Platform::AdInfo&) {
                log.push_back(std::string(kind) + " displayFailed " + u + " " + std::to_string(err.code));
            });
            e.hidden.Add([this, kind](const std::string& u, const Platform::AdInfo&) { log.push_back(std::string(kind) + " hidden " + u); });
            e.clicked.Add([this, kind](const std::string& u, const Platform::AdInfo&) { log.push_back(std::string(kind) + " clicked " + u); });
            // std::to_string prints six decimals, so a revenue of 0.012 is logged as 0.012000 and
            // the expected lines must spell it that way.
            e.revenuePaid.Add([this, kind](const std::string& u, const Platform::AdInfo& i) {
                log.push_back(std::string(kind) + " revenue " + u + " " + std::to_string(i.revenue));
            });
        };
        full("inter", AdMediation::InterstitialEvents());
        full("rv", AdMediation::RewardedEvents());
        AdMediation::RewardedEvents().receivedReward.Add(
            [this](const std::string& u, const Platform::AdReward&, const Platform::AdInfo&) { log.push_back("rv reward " + u); });
        auto& b = AdMediation::BannerEvents();
        b.loaded.Add([this](const std::string& u, const Platform::AdInfo&) { log.push_back("banner loaded " + u); });
        b.loadFailed.Add([this](const std::string& u, const Platform::AdError& e) {
            log.push_back("banner loadFailed " + u + " " + std::to_string(e.code));
        });
        b.revenuePaid.Add([this](const std::string& u, const Platform::AdInfo& i) {
            log.push_back("banner revenue " + u + " " + std::to_string(i.revenue));
        });
    }
    /// Moves the scripted clock on in frames of 1/60 s.
    void Advance(double seconds) {
        // Adding 0.5 before the cut rounds to the nearest frame, so a product that lands just
        // under a whole number loses none: 0.9 s is 54 frames even if the multiplication gives
        // 53.999.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            // Time comes from the total frame count, not from adding 1/60 again and again, so no
            // error builds up: after 30 frames it is exactly 0.5, the moment the initial delay
            // ends. It is set before the step, so the frame sees the new time.
            now = static_cast<double>(++frame) / 60.0;
            rt.Step();
        }
    }
    // Empties the log as it returns it, so each expectation covers only what was raised since the
    // previous Take.
    std::vector<std::string> Take() {
        auto out = log;
        log.clear();
        return out;
    }

    Engine::Runtime rt;
    double now = 0;
    // Runs on across Advance calls: 0.5 s followed by 0.9 s ends at frame 84, which is 1.4 s.
    int64_t frame = 0;
    AdMediationSettings settings;
    std::vector<std::string> log;
};

TEST_F(AdMediationTest, InitialisesAfterItsDelayAndAnswersLoadsAfterTheLatency) {
    Start();
    EXPECT_FALSE(AdMediation::IsInitialized());
    Advance(0.5);
    EXPECT_TRUE(AdMediation::IsInitialized());

    AdMediation::LoadInterstitial("inter-1");
    AdMediation::LoadRewardedAd("rv-1");
    // The loads were asked for at 0.5 s and are due at 1.5. This stops at 1.4, the next step at
    // 1.6, so the answer is pinned between the two.
    Advance(0.9);
    EXPECT_FALSE(AdMediation::IsInterstitialReady("inter-1"));
    EXPECT_TRUE(Take().empty());
    Advance(0.2);
    EXPECT_TRUE(AdMediation::IsInterstitialReady("inter-1"));
    EXPECT_TRUE(AdMediation::IsRewardedAdReady("rv-1"));
    // Both answers fall due at the same moment, and the test leaves their order open.
    EXPECT_THAT(Take(), ::testing::UnorderedElementsAre("inter loaded inter-1", "rv loaded rv-1"));
}

TEST_F(AdMediationTest, ARewardedAdGrantsItsRewardAtTheEndAndIsHiddenWhenClosed) {
    Start();
    Advance(0.5);
    AdMediation::LoadRewardedAd("rv-1");
    Advance(1.1);
    Take();

    AdMediation::ShowRewardedAd("rv-1", "rv_revive");
    // No frame runs between the show and this check, so both notifications must be raised inside
    // ShowRewardedAd itself.
    EXPECT_THAT(Take(), ::testing::ElementsAre("rv displayed rv-1 rv_revive", "rv revenue rv-1 0.012000"));
    EXPECT_FALSE(AdMediation::IsRewardedAdReady("rv-1")) << "a shown ad is used up";
    ASSERT_TRUE(AdMediation::ShowingAd());
    EXPECT_FALSE(AdMediation::CloseAd()) << "no close control in the first seconds";
    Advance(4.1);
    EXPECT_TRUE(AdMediation::ShowingAd()->closable);
    // Brings the ad to about 10.1 s, just past its 10 s length, where the reward falls due without
    // the ad being closed.
    Advance(6.0);
    EXPECT_THAT(Take(), ::testing::ElementsAre("rv reward rv-1"));
    Advance(3.0);
    EXPECT_TRUE(Take().empty()) << "the reward comes once";
    EXPECT_TRUE(AdMediation::ShowingAd()) << "the ad stays until the player closes it";
    EXPECT_TRUE(AdMediation::CloseAd());
    EXPECT_THAT(Take(), ::testing::ElementsAre("rv hidden rv-1"));
    EXPECT_FALSE(AdMediation::ShowingAd());
}

TEST_F(AdMediationTest, ClosingARewardedAdBeforeItsEndForfeitsTheReward) {
    Start();
    Advance(0.5);
    AdMediation::LoadRewardedAd("rv-1");
    Advance(1.1);
    AdMediation::ShowRewardedAd("rv-1", "p");
    // Five seconds lies between the 4 s after which closing is allowed and the 10 s at which the
    // reward is earned. The later wait of 10 s passes the point where a reward would have come if
    // the closed ad were still counted.
    Advance(5.0);
    Take();
    EXPECT_TRUE(AdMediation::CloseAd());
    Advance(10.0);
    EXPECT_THAT(Take(), ::testing::ElementsAre("rv hidden rv-1"));
}

TEST_F(AdMediationTest, TheAdDoesNotPlayOnWhileTheWindowHasLostFocus) {
    Start();
    Advance(0.5);
    AdMediation::LoadRewardedAd("rv-1");
    Advance(1.1);
    AdMediation::ShowRewardedAd("rv-1", "p");
    Advance(3.0);
    Engine::AppEvents::FocusChanged().Invoke(false);
    Advance(60.0);
    // The tolerance of 0.05 s is three frames. Had the 60 s without focus counted, the ad would be
    // long past its end; the 7.1 s after focus returns add up with the first 3 to 10.1, enough for
    // the reward.
    EXPECT_NEAR(AdMediation::ShowingAd()->elapsed, 3.0, 0.05);
    EXPECT_FALSE(AdMediation::ShowingAd()->rewardGranted);
    Engine::AppEvents::FocusChanged().Invoke(true);
    Advance(7.1);
    EXPECT_TRUE(AdMediation::ShowingAd()->rewardGranted);
}

TEST_F(AdMediationTest, ShowsThatCannotDisplayReportWhy) {
    // A chance of 1 makes the rewarded display fail for certain, which also leaves the screen free
    // for inter-1 afterwards.
    settings.rewarded.displayFail = 1.0;
    Start();
    AdMediation::ShowInterstitial("inter-1", "early");
    Advance(0.5);
    AdMediation::ShowInterstitial("inter-1", "unloaded");
    AdMediation::LoadRewardedAd("rv-1");
    AdMediation::LoadInterstitial("inter-1");
    Advance(1.1);
    Take();
    AdMediation::ShowRewardedAd("rv-1", "p");
    EXPECT_FALSE(AdMediation::IsRewardedAdReady("rv-1")) << "a failed display uses the ad up";
    AdMediation::ShowInterstitial("inter-1", "first");
    AdMediation::LoadInterstitial("inter-2");
    // Loads inter-2 while inter-1 stays on screen: only 1.1 s of its 5 have run and nobody closes
    // it. The show that follows is therefore refused with -23, and unlike a failed display this
    // leaves the ad loaded.
    Advance(1.1);
    Take();
    AdMediation::ShowInterstitial("inter-2", "second");
    EXPECT_THAT(Take(), ::testing::ElementsAre("inter displayFailed inter-2 -23")) << "one ad on screen at a time";
    EXPECT_TRUE(AdMediation::IsInterstitialReady("inter-2")) << "the refused ad is kept";
}

TEST_F(AdMediationTest, FailedLoadsCarryTheNoFillCodeAndAnEmptyUnitIsInvalid) {
    settings.interstitial.fill = 0;
    // Differs from the 204 of the fixture, so the code in the log can only have come from this
    // setting.
    settings.interstitial.noFillCode = 1204;
    Start();
    Advance(0.5);
    AdMediation::LoadInterstitial("inter-1");
    AdMediation::LoadRewardedAd("");
    Advance(1.1);
    EXPECT_THAT(Take(), ::testing::UnorderedElementsAre("inter loadFailed inter-1 1204", "rv loadFailed  -5603"));
    EXPECT_FALSE(AdMediation::IsInterstitialReady("inter-1"));
}

TEST_F(AdMediationTest, ABannerPaysOnceForEveryAdItShowsAndRefreshesOnlyWhileAsked) {
    Start();
    Advance(0.5);
    AdMediation::CreateBanner("banner-1");
    // The second call for the same unit must not start another load, as one loaded line is
    // expected. The same holds for the repeated ShowBanner, which must not pay twice.
    AdMediation::CreateBanner("banner-1");
    Advance(0.6);
    EXPECT_THAT(Take(), ::testing::ElementsAre("banner loaded banner-1"));
    EXPECT_FALSE(AdMediation::IsBannerShowing("banner-1"));
    AdMediation::ShowBanner("banner-1");
    AdMediation::ShowBanner("banner-1");
    EXPECT_THAT(Take(), ::testing::ElementsAre("banner revenue banner-1 0.000500"));
    EXPECT_EQ(AdMediation::VisibleBanner(), "banner-1");
    // A refresh needs 30 s plus 0.5 s of loading, so 30.6 s holds exactly one. The 61 s after the
    // refresh is stopped would have room for two.
    Advance(30.6);
    EXPECT_THAT(Take(), ::testing::ElementsAre("banner loaded banner-1", "banner revenue banner-1 0.000500"));
    AdMediation::StopBannerAutoRefresh("banner-1");
    Advance(61.0);
    EXPECT_TRUE(Take().empty());
    AdMediation::HideBanner("banner-1");
    EXPECT_FALSE(AdMediation::IsBannerShowing("banner-1"));
}

TEST_F(AdMediationTest, TheAdScreenCoversTheScreenAndItsCloseControlAppearsWithTheRightToClose) {
    Start();
    Advance(0.5);
    AdMediation::LoadInterstitial("inter-1");
    Advance(1.1);
    auto* screen = rt.FindObjectOfType<Platform::AdScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->fullScreen->activeSelf());
    AdMediation::ShowInterstitial("inter-1", "p");
    // The overlay follows the ad state when a frame runs, so a short step is needed after showing
    // and again after closing before its objects are checked.
    Advance(0.1);
    EXPECT_TRUE(screen->fullScreen->activeSelf());
    EXPECT_FALSE(screen->buttonClose->gameObject().activeSelf());
    // At 0.1 s of 5 there are 4.9 s left, which the countdown shows as 5.
    EXPECT_THAT(screen->textCountdown->text, ::testing::HasSubstr("Ad ends in 5"));
    Advance(2.0);
    ASSERT_TRUE(screen->buttonClose->gameObject().activeSelf());
    Take();
    screen->buttonCard->onClick.Invoke();
    screen->buttonClose->onClick.Invoke();
    EXPECT_THAT(Take(), ::testing::ElementsAre("inter clicked inter-1", "inter hidden inter-1"));
    Advance(0.1);
    EXPECT_FALSE(screen->fullScreen->activeSelf());
}

// Counts lines, not occurrences: a line that holds the part twice adds one.
int LinesWith(const Engine::LogCapture& log, const std::string& part, Engine::LogLevel level) {
    int n = 0;
    for (const std::string& t : log.Texts(level)) n += t.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// Bad settings records: repaired where the intent is plain, refused whole
// (with the file named) where it is not.
TEST(AdMediationSettingsTest, BadRecordsAreRepairedOrRefusedWithAClearMessage) {
    TestSupport::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream(dir.File(name)) << text;
        return dir.File(name);
    };
    Engine::LogCapture log;
    // The length of 0 is raised to 1 first, and closeAfter is then held to that length, so 9
    // becomes 1. Unit names are only keys and come back unchanged, whatever characters they hold.
    auto repaired = AdMediationSettings::Load(
        write("a.json", R"({"rewarded": {"fill": -0.5, "length": 0, "closeAfter": 9}, "units": {"ünit /x;rm -rf": {"fill": 0}}})"));
    EXPECT_EQ(repaired.rewarded.fill, 0.0);
    EXPECT_EQ(repaired.rewarded.length, 1.0) << "a zero-length ad would reward nothing watched";
    EXPECT_EQ(repaired.rewarded.closeAfter, 1.0);
    EXPECT_EQ(repaired.units.at("ünit /x;rm -rf").fill, 0.0);
    EXPECT_EQ(LinesWith(log, "rewarded.fill", Engine::LogLevel::Warning), 1);
    EXPECT_EQ(LinesWith(log, "rewarded.length", Engine::LogLevel::Warning), 1);

    // The delay of 3 is valid in itself, yet it is dropped with the rest because one field has the
    // wrong type.
    auto refused = AdMediationSettings::Load(write("b.json", R"({"rewarded": {"fill": "all"}, "initDelay": 3})"));
    EXPECT_EQ(refused.initDelay, AdMediationSettings{}.initDelay) << "nothing of a refused record is taken";
    EXPECT_EQ(LinesWith(log, "rewarded.fill must be a number", Engine::LogLevel::Error), 1);
    EXPECT_EQ(LinesWith(log, dir.File("b.json"), Engine::LogLevel::Error), 1);

    AdMediationSettings::Load(write("c.json", "{ not json"));
    EXPECT_EQ(LinesWith(log, "malformed", Engine::LogLevel::Error), 1);
    // A file that does not exist gives the defaults; the two records are compared through their
    // written form.
    EXPECT_EQ(AdMediationSettings::Load(dir.File("missing.json")).Write(), AdMediationSettings{}.Write());
}

TEST(AdRevenueSinksTest, EachRecordIsOneJsonLineInTheDataFolder) {
    TestSupport::TempDir dir;
    // The data folder is redirected before anything is recorded, so both files land in the
    // temporary folder.
    Engine::Paths::SetPersistentDataDirectory(dir.Path());
    Platform::Attribution::Reset();
    Platform::CrashAnalytics::Reset();
    // The quote and the line break must be escaped in the output. A raw line break would split the
    // record in two, and parsing the first half would throw.
    Platform::Attribution::TrackAdRevenue({"applovin_max_sdk", 0.012, "USD", "Net\"A", "rv-\n1", "rv_revive"});
    Platform::CrashAnalytics::LogEvent("ad_impression", {{"ad_platform", "AppLovin"}, {"value", 0.012}, {"currency", "USD"}});

    auto lines = [](const std::string& path) {
        std::vector<nlohmann::json> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    };
    auto attribution = lines(dir.File("attribution.jsonl"));
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["network"], "Net\"A");
    EXPECT_EQ(attribution[0]["ad_unit"], "rv-\n1");
    EXPECT_EQ(attribution[0]["revenue"], 0.012);
    auto crash = lines(dir.File("crash_analytics.jsonl"));
    ASSERT_EQ(crash.size(), 1u);
    EXPECT_EQ(crash[0]["event"], "ad_impression");
    EXPECT_EQ(crash[0]["parameters"][0]["name"], "ad_platform");
    EXPECT_EQ(crash[0]["parameters"][2]["value"], "USD");
    Platform::Attribution::Reset();
    Platform::CrashAnalytics::Reset();
    Engine::Paths::Reset();
}

}  // namespace
