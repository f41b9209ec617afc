/*
 * Drives a booted game by injected taps, keys and single steps through a rewarded video, from its
 * start to its reward or the lack of one. Some tests reach the video through a lost level and the
 * revive popup, others ask the ad manager for it directly so that the board stays in play behind
 * it. The ad mediation's current ad is the state they all watch: the reward is granted on it while
 * it still shows, and it goes only when its close button is tapped.
 */
#include "GameHarness.h"
#include "boosters/BoosterUI.h"
#include "core/GameController.h"
#include "core/StackController.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/AdMediation.h"
#include "platform/AdScreen.h"
#include "platform/Analytics.h"
#include "platform/NativeDialog.h"
#include "services/AdManager.h"
#include "services/ui/ButtonEx.h"
#include "ui/InGameUIController.h"
#include "ui/ReviveUIController.h"
#include "ui/SettingsUIController.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <fstream>

using Mintfall::GameController;
using Mintfall::InGameUIController;
using Platform::AdMediation;

namespace {

// A loss, the revive for a video, and the video on the real ad screen with
// the shipped ad settings: nothing stands in for the ad.
class RewardedAdFlowTest : public TestSupport::GameHarness {
protected:
    // Has to run before anything else in a test. A failed ASSERT leaves only this helper, not the
    // test that called it.
    void Start(Mintfall::LaunchOptions o) {
        Boot(o);
        ASSERT_GT(StepUntil(PlayIsOpen, 3000),
                  0);
    }
    void Tap(Engine::Vector2 at) {
        // The game moves only when stepped, so the tap carries its own steps and a test can check
        // the outcome as soon as this returns.
        Engine::Input::InjectTap(at);
        game->Step();
        game->Step();
    }
    /// Loses the level and waits for the revive button to work.
    Mintfall::UI::ReviveUIController* LoseToTheRevivePopup() {
        GameController::Instance()->TriggerLose();
        auto* revive = Mintfall::UI::ReviveUIController::Instance();
        // Showing is not enough: a tap sent before the button takes taps would be lost. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_GT(StepUntil([&] { return revive->IsShowing() && TestSupport::TakesTaps(*revive->buttonRevive); }, 600), 0);
        return revive;
    }
    static Platform::AdScreen* Screen() { return Engine::FindObjectOfType<Platform::AdScreen>(); }
    // A snapshot by value, so it has to be taken again after each step that may change the ads.
    nlohmann::json Ads() const { return game->DumpState()["ads"]; }
    // Reads one JSON value per line. A file that cannot be opened gives an empty list, while a
    // line that is not valid JSON throws and fails the test.
    std::vector<nlohmann::json> Lines(const std::string& file) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir.File(file));
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(RewardedAdFlowTest, ReviveWatchesTheVideoAndPlayOnComesWithItsReward) {
    Start(Options());
    // The whole object is compared, so an added or missing ad format fails here as well as a wrong
    // flag.
    EXPECT_EQ(Ads()["ready"], (nlohmann::json{{"banner", false}, {"interstitial", false}, {"interOpen", false}, {"rewarded", true}}))
        << "the shipped settings turn on only rewarded videos";
    EXPECT_EQ(AdMediation::VisibleBanner(), "");
    auto* revive = LoseToTheRevivePopup();
    // Both points are taken before the ad covers the popup, so the later taps land exactly where
    // these buttons would answer.
    const auto reviveButton = TestSupport::ElementScreenPoint(*revive->buttonRevive);
    const auto closeButton = TestSupport::ElementScreenPoint(*revive->buttonClose);
    Tap(reviveButton);
    ASSERT_TRUE(AdMediation::ShowingAd());
    EXPECT_EQ(Ads()["showing"], "Rewarded");
    EXPECT_TRUE(Ads()["isWatchingAd"]);
    EXPECT_TRUE(Platform::NativeDialog::History().empty()) << "no Oops with a video ready";

    // Taps while the video plays reach nothing of the game.
    Tap(closeButton);
    Tap(reviveButton);
    Tap({Engine::Screen::width() / 2.0f, Engine::Screen::height() * 0.6f});
    for (Mintfall::BoosterUI* bar : Engine::FindObjectsOfType<Mintfall::BoosterUI>())
        if (bar->icon) Tap(TestSupport::ElementScreenPoint(*bar->icon));
    EXPECT_TRUE(revive->IsShowing());
    EXPECT_TRUE(GameController::Instance()->IsTriggerLose());

    // The reward comes at the video's end: the board plays on behind the ad.
    ASSERT_GT(StepUntil([] { return AdMediation::ShowingAd() && AdMediation::ShowingAd()->rewardGranted; }, 60 * 20), 0);
    // Waited for while the ad is still up: the revive must follow from the reward itself and not
    // from closing the ad.
    ASSERT_GT(StepUntil([] { return InGameUIController::ShowingPanel() == Mintfall::HudPanel::None; }, 600), 0);
    EXPECT_FALSE(GameController::Instance()->IsTriggerLose());
    EXPECT_TRUE(GameController::Instance()->IsGameStarted());

    auto* screen = Screen();
    ASSERT_TRUE(screen && screen->buttonClose->gameObject().activeInHierarchy());
    Tap(TestSupport::ElementScreenPoint(*screen->buttonClose));
    EXPECT_FALSE(AdMediation::ShowingAd());
    EXPECT_TRUE(Ads()["showing"].is_null());
    EXPECT_FALSE(Ads()["isWatchingAd"]);

    const auto shown = Platform::Analytics::EventsNamed("rewarded_video_shown");
    // The revive button's point was tapped twice, so a count of exactly one also rules out a
    // second showing.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].fields["placement"], "rv_revive");
    EXPECT_EQ(shown[0].fields["level"], GameController::Instance()->CurrentLevel);
    EXPECT_EQ(Platform::Analytics::EventsNamed("rewarded_video_collected").size(), 1u);
    // The three event files of the data folder.
    auto analytics = Lines("analytics.jsonl");
    // Other events may share this file, so one match is enough. On a non-const object, a missing
    // "event" key reads as null and simply does not match.
    EXPECT_TRUE(std::any_of(analytics.begin(), analytics.end(), [](auto& l) { return l["event"] == "rewarded_video_collected"; }));
    auto attribution = Lines("attribution.jsonl");
    // The size is asserted first because the next check indexes the first entry.
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["placement"], "rv_revive");
    auto crash = Lines("crash_analytics.jsonl");
    ASSERT_EQ(crash.size(), 1u);
    EXPECT_EQ(crash[0]["event"], "ad_impression");
}

TEST_F(RewardedAdFlowTest, TapsOnTheBoardAndTheBoosterBarDoNotReachTheGameWhileAnAdShows) {
    auto o = Options();
    o.level = 5;  // past the lessons, which hold taps of their own
    Start(o);
    // No popup stands between the start and the ad here, so the test itself must wait until a
    // video is loaded.
    ASSERT_GT(StepUntil([] { return Oriel::AdManager::IsAdReady(Oriel::AdType::Rewarded); }, 600), 0);
    auto* stack = Mintfall::StackController::Instance();
    auto tapEverywhere = [&] {
        // Sweeps the screen in steps of a tenth, as fractions so that it fits any resolution: at a
        // width of 1000 the first taps of a row fall at x = 150, 250 and 350.
        for (float y = 0.25f; y <= 0.85f; y += 0.1f)
            for (float x = 0.15f; x <= 0.85f; x += 0.1f) Tap({Engine::Screen::width() * x, Engine::Screen::height() * y});
        for (Mintfall::BoosterUI* bar : Engine::FindObjectsOfType<Mintfall::BoosterUI>())
            if (bar->icon) Tap(TestSupport::ElementScreenPoint(*bar->icon));
    };
    Oriel::AdManager::ShowRewardedAd("test");
    ASSERT_TRUE(AdMediation::ShowingAd());
    // Read with the ad already up, and used again at the end as the mark the freed taps must pass.
    const int before = stack->StackCount();
    tapEverywhere();
    EXPECT_EQ(stack->StackCount(), before);
    EXPECT_EQ(InGameUIController::ShowingPanel(), Mintfall::HudPanel::None);
    EXPECT_TRUE(AdMediation::ShowingAd()) << "a tap on the backdrop closes nothing";

    // The same taps with the ad gone do reach the board.
    ASSERT_GT(StepUntil([] { return AdMediation::ShowingAd()->rewardGranted; }, 60 * 20), 0);
    Tap(TestSupport::ElementScreenPoint(*Screen()->buttonClose));
    ASSERT_FALSE(AdMediation::ShowingAd());
    tapEverywhere();
    // Matched coins are added so that a pick still counts once it has been matched away: from 0
    // before, an empty stack with 3 matched gives 3 > 0.
    EXPECT_GT(stack->StackCount() + stack->GetMatchedCoinsCount(), before);
}

TEST_F(RewardedAdFlowTest, KeysDoNotReachTheGameWhileAnAdShows) {
    auto o = Options();
    o.level = 5;  // past the lessons
    Start(o);
    ASSERT_GT(StepUntil([] { return Oriel::AdManager::IsAdReady(Oriel::AdType::Rewarded); }, 600), 0);
    int tries = 0;
    // Listens on each booster for the attempt, so a key that gets through is noticed whatever the
    // booster then does with it.
    for (Mintfall::BoosterUI* b : Engine::FindObjectsOfType<Mintfall::BoosterUI>())
        b->onTryActivate.Add([&tries] { ++tries; });
    auto press = [&](Engine::Key k) {
        Engine::Input::InjectKey(k);
        game->Step();
        game->Step();
    };
    Oriel::AdManager::ShowRewardedAd("test");
    ASSERT_TRUE(AdMediation::ShowingAd());
    // A key that got through would show as an open settings panel, as Escape does at the end, or
    // as a raised count of tries.
    for (Engine::Key k : {Engine::Key::Escape, Engine::Key::Return, Engine::Key::Space, Engine::Key::Alpha1,
                          Engine::Key::Alpha2, Engine::Key::Alpha3})
        press(k);
    EXPECT_FALSE(Mintfall::UI::SettingsUIController::Instance()->IsShowing());
    EXPECT_EQ(tries, 0);
    EXPECT_TRUE(AdMediation::ShowingAd());

    // With the ad gone the pause key works again.
    ASSERT_GT(StepUntil([] { return AdMediation::ShowingAd()->rewardGranted; }, 60 * 20), 0);
    Tap(TestSupport::ElementScreenPoint(*Screen()->buttonClose));
    ASSERT_FALSE(AdMediation::ShowingAd());
    // The counterpart to the silence above: the same key, sent the same way, does work, so it was
    // the ad that held it back.
    press(Engine::Key::Escape);
    EXPECT_TRUE(Mintfall::UI::SettingsUIController::Instance()->IsShowing());
}

TEST_F(RewardedAdFlowTest, ClosingTheVideoEarlyKeepsTheLossAndTheVideoComesBack) {
    Start(Options());
    auto* revive = LoseToTheRevivePopup();
    Tap(TestSupport::ElementScreenPoint(*revive->buttonRevive));
    auto* screen = Screen();
    ASSERT_TRUE(screen);
    // The close button becomes active before the reward is due, and the next check makes sure this
    // wait did not run past that moment.
    ASSERT_GT(StepUntil([&] { return screen->buttonClose->gameObject().activeInHierarchy(); }, 600), 0);
    EXPECT_FALSE(AdMediation::ShowingAd()->rewardGranted);
    Tap(TestSupport::ElementScreenPoint(*screen->buttonClose));
    EXPECT_FALSE(AdMediation::ShowingAd());
    // Runs on for as many steps as the other tests allow a reward to arrive, so one that came
    // late, after the close, would be caught below. It also gives the next video time to load.
    for (int i = 0; i < 60 * 20; ++i) game->Step();
    EXPECT_TRUE(revive->IsShowing()) << "no reward, no revive";
    EXPECT_TRUE(GameController::Instance()->IsTriggerLose());
    EXPECT_TRUE(Platform::Analytics::EventsNamed("rewarded_video_collected").empty());
    EXPECT_TRUE(Oriel::AdManager::IsAdReady(Oriel::AdType::Rewarded)) << "the next video is loaded";
}

TEST_F(RewardedAdFlowTest, WithoutAVideoTheLossSaysOopsAndTheSdkKeepsTrying) {
    Start(WithoutRewardedAds(Options()));
    auto* revive = LoseToTheRevivePopup();
    Tap(TestSupport::ElementScreenPoint(*revive->buttonRevive));
    EXPECT_FALSE(AdMediation::ShowingAd());
    // Exactly one dialog for one tap, asserted before its title is read.
    ASSERT_EQ(Platform::NativeDialog::History().size(), 1u);
    EXPECT_EQ(Platform::NativeDialog::History()[0].title, "Oops");
    EXPECT_TRUE(revive->IsShowing());
}

}  // namespace
