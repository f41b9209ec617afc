// Whole runs recorded by tapping piles and panel buttons at their screen
// points, then replayed in a fresh data directory: the state dump at the end
// of the replay must equal the recorded run's, byte for byte.
#include "GameHarness.h"
#include "TapTargets.h"

#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/StackController.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "scenes/PuzzleScene.h"
#include "services/ui/ButtonEx.h"
#include "ui/InGameUIController.h"
#include "ui/PanelLoseUIController.h"
#include "ui/PanelWinUIController.h"
#include "ui/RetryUIController.h"
#include "ui/ReviveUIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using Mintfall::Coin;
using Mintfall::GameController;
using Mintfall::Group;
using Mintfall::InGameUIController;
using Mintfall::StackController;

namespace {

/// A rewarded ad always ready that grants its reward at once.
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

enum class Aim { Win, Lose };

class ReplayTest : public TestSupport::GameHarness {
public:
    using Script = std::function<void(ReplayTest&)>;
    using GameHarness::game;
    using GameHarness::StepUntil;

    void TearDown() override {
        Oriel::RewardedAdProvider::SetCurrent(nullptr);
        GameHarness::TearDown();
    }

    /// Boots with every build of the puzzle scene counted and, when asked,
    /// rewarded ads that grant at once.
    void Start(Mintfall::LaunchOptions o) {
        Boot(o);
        sceneLoads = 0;
        game->runtime().scenes().RegisterBuilder("game", [this](Engine::Scene& s) {
            ++sceneLoads;
            Mintfall::PuzzleScene::Build(s);
        });
        if (grantAds) Oriel::RewardedAdProvider::SetCurrent(&ads);
    }

    /// Runs `script` on `level` while recording to `file`; the dump at the end.
    nlohmann::json Record(const std::string& file, int64_t level, const Script& script) {
        auto o = Options();
        o.level = level;
        o.record = file;
        Start(o);
        script(*this);
        game->Shutdown();
        return game->DumpState();
    }

    /// Plays `file` back as `mintfall --replay` does, in a data directory of its own.
    nlohmann::json Replay(const std::string& file, const std::string& dataDir) {
        auto o = Options();
        o.replay = file;
        o.dataDir = dataDir;
        Start(o);
        EXPECT_EQ(game->Run(), 0);
        return game->DumpState();
    }

    static GameController& Game() { return *GameController::Instance(); }
    static StackController& Tray() { return *StackController::Instance(); }

    /// Until the board is up and the loading screen has let go of the screen.
    bool WaitPlayable() {
        return StepUntil([] {
                   auto* g = GameController::Instance();
                   return g && g->IsGameStarted() &&
                          !Engine::UI::EventSystem::current()->IsPointerOverGameObject(
                              {Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f});
               }, 3000) > 0;
    }

    bool WaitForPanel(const std::string& panel) {
        return StepUntil([&] { return InGameUIController::ShowingPanel() == panel; }, 600) > 0;
    }

    bool WaitInteractable(Oriel::UI::ButtonEx& button) {
        return StepUntil([&] { return button.interactable; }, 300) > 0;
    }

    void Press(Engine::Component& element) {
        TestSupport::TapElement(element);
        game->Step();
        game->Step();
    }

    /// Until the coins are still, nothing is matching and the next tap would count.
    void Settle() {
        StepUntil([] {
            auto& gc = Game();
            auto& tray = Tray();
            return gc.IsTriggerWin() || gc.IsTriggerLose() ||
                   (!tray.HasMoveInProgress() && !tray.IsMatching && !tray.checkMatchRequest && gc.collectDelay <= 0);
        }, 600);
    }

    /// The pile to take next: for a win the most coins for the match tray,
    /// then coins joining colours already in the tray, then the smallest; for
    /// a loss the opposite. Only piles a tap can reach.
    static Group* ChoosePile(Aim aim) {
        auto& tray = Tray();
        Group* best = nullptr;
        int bestScore = 0;
        for (Group* g : Game().gameObject().GetComponentsInChildren<Group>()) {
            if (!g->IsCollectible || !TestSupport::PileScreenPoint(*g)) continue;
            int score = -g->CoinCount();
            for (Coin* c : g->Coins()) {
                if (!c) continue;
                if (c->Color() == tray.currentTrayColor) score += 20;
                else if (c->Color() == tray.nextTrayColor) score += 6;
                else if (std::any_of(tray.Stack().begin(), tray.Stack().end(),
                                     [c](Coin* s) { return s->Color() == c->Color(); }))
                    score += 3;
            }
            if (aim == Aim::Lose) score = -score;
            if (!best || score > bestScore) {
                best = g;
                bestScore = score;
            }
        }
        return best;
    }

    /// Taps piles until the attempt is won or lost; false when it ends neither way.
    bool PlayUntilTheEnd(Aim aim) {
        for (int taps = 0; taps < 200; ++taps) {
            auto& gc = Game();
            if (gc.IsTriggerWin() || gc.IsTriggerLose()) return true;
            Group* pile = ChoosePile(aim);
            if (!pile) return false;
            TestSupport::TapPile(*pile);
            game->Step();
            game->Step();
            EXPECT_FALSE(pile->IsCollectible) << "tap " << taps;
            Settle();
        }
        return false;
    }

    int sceneLoads = 0;
    bool grantAds = false;
    GrantingAds ads;
    TestSupport::TempDir replayDir;
};

// Level 1 is too small to lose (its 24 coins never fill the tray); level 3 can be.
constexpr int64_t SmallLevel = 1;
constexpr int64_t LosableLevel = 3;

struct Flow {
    const char* name;
    int64_t level;
    bool grantAds;
    ReplayTest::Script script;
};
void PrintTo(const Flow& flow, std::ostream* os) { *os << flow.name; }

void Lose(ReplayTest& t) {
    ASSERT_TRUE(t.WaitPlayable());
    ASSERT_TRUE(t.PlayUntilTheEnd(Aim::Lose));
    ASSERT_TRUE(ReplayTest::Game().IsTriggerLose());
    ASSERT_TRUE(t.WaitForPanel("lose"));
    ASSERT_TRUE(t.WaitForPanel("revive"));
}

void Win(ReplayTest& t) {
    ASSERT_TRUE(t.WaitPlayable());
    const int64_t level = ReplayTest::Game().CurrentLevel;
    ASSERT_TRUE(t.PlayUntilTheEnd(Aim::Win));
    ASSERT_TRUE(ReplayTest::Game().IsTriggerWin());
    ASSERT_TRUE(t.WaitForPanel("win"));
    EXPECT_EQ(Mintfall::UserData::GetUserCurrentLevel("main"), level + 1);
}

// One tap on the board that is sure to collect, to show play goes on.
void TakeOnePile(ReplayTest& t) {
    Group* pile = ReplayTest::ChoosePile(Aim::Win);
    ASSERT_NE(pile, nullptr);
    ASSERT_TRUE(TestSupport::TapPile(*pile));
    t.game->Step();
    t.game->Step();
    EXPECT_FALSE(pile->IsCollectible);
    t.Settle();
}

const Flow flows[] = {
    {"WonLevel", SmallLevel, false, Win},
    {"LostLevel", LosableLevel, false, Lose},
    {"RetryAfterALoss", LosableLevel, false,
     [](ReplayTest& t) {
         Lose(t);
         if (::testing::Test::HasFatalFailure()) return;
         auto* revive = Mintfall::UI::ReviveUIController::Instance();
         ASSERT_TRUE(t.WaitInteractable(*revive->buttonRevive));  // the popup has scaled in
         t.Press(*revive->buttonClose);
         ASSERT_TRUE(t.WaitPlayable());
         EXPECT_EQ(t.sceneLoads, 2);
         EXPECT_EQ(ReplayTest::Game().CurrentLevel, LosableLevel);
         TakeOnePile(t);
     }},
    {"RetryFromTheTopBar", SmallLevel, false,
     [](ReplayTest& t) {
         ASSERT_TRUE(t.WaitPlayable());
         TakeOnePile(t);
         t.Press(*InGameUIController::Instance()->buttonRetry);
         ASSERT_TRUE(t.WaitForPanel("retry"));
         auto* retry = Mintfall::RetryUIController::Instance();
         ASSERT_TRUE(t.WaitInteractable(*retry->buttonRetry));
         t.Press(*retry->buttonRetry);
         ASSERT_TRUE(t.WaitPlayable());
         EXPECT_EQ(t.sceneLoads, 2);
         EXPECT_EQ(ReplayTest::Game().CurrentLevel, SmallLevel);
         EXPECT_EQ(ReplayTest::Tray().StackCount(), 0);
         TakeOnePile(t);
     }},
    {"NextLevel", SmallLevel, false,
     [](ReplayTest& t) {
         Win(t);
         if (::testing::Test::HasFatalFailure()) return;
         auto* win = Mintfall::UI::PanelWinUIController::Instance();
         ASSERT_TRUE(t.WaitInteractable(*win->buttonNextLevel));
         t.Press(*win->buttonNextLevel);
         ASSERT_TRUE(t.WaitPlayable());
         EXPECT_EQ(t.sceneLoads, 2);
         EXPECT_EQ(ReplayTest::Game().CurrentLevel, 2);
         TakeOnePile(t);
     }},
    {"Revive", LosableLevel, true,
     [](ReplayTest& t) {
         Lose(t);
         if (::testing::Test::HasFatalFailure()) return;
         auto* revive = Mintfall::UI::ReviveUIController::Instance();
         ASSERT_TRUE(t.WaitInteractable(*revive->buttonRevive));
         const int inTray = ReplayTest::Tray().StackCount();
         const size_t piles = ReplayTest::Game().gameObject().GetComponentsInChildren<Group>().size();
         t.Press(*revive->buttonRevive);
         EXPECT_EQ(t.ads.shown, std::vector<std::string>{"rv_revive"});
         ASSERT_TRUE(t.WaitForPanel("none"));
         // Play is open again on the same board, with tray coins dropped back as piles.
         auto& gc = ReplayTest::Game();
         EXPECT_TRUE(gc.IsGameStarted());
         EXPECT_FALSE(gc.IsTriggerLose());
         t.StepUntil([&] { return gc.gameObject().GetComponentsInChildren<Group>().size() > piles; }, 120);
         EXPECT_GT(gc.gameObject().GetComponentsInChildren<Group>().size(), piles);
         EXPECT_LT(ReplayTest::Tray().StackCount(), inTray);
         EXPECT_EQ(t.sceneLoads, 1);
         // The lose panel's own retry button stays parked out of sight, so a
         // tap at the top of the board cannot restart the level.
         auto* lose = Mintfall::UI::PanelLoseUIController::Instance();
         EXPECT_GT(TestSupport::ElementScreenPoint(*lose->buttonRetry, {0.5f, 0}).y, Engine::Screen::height());
         t.Settle();
         ASSERT_TRUE(t.PlayUntilTheEnd(Aim::Win));
     }},
};

class ReplayFlowTest : public ReplayTest, public ::testing::WithParamInterface<Flow> {};

TEST_P(ReplayFlowTest, TheReplayEndsInTheRecordedState) {
    const Flow& flow = GetParam();
    grantAds = flow.grantAds;
    const std::string file = dir.File("run.txt");
    const nlohmann::json recorded = Record(file, flow.level, flow.script);
    if (HasFatalFailure()) return;
    const int recordedLoads = sceneLoads;
    const auto recordedAds = ads.shown;
    ads.shown.clear();

    const nlohmann::json replayed = Replay(file, replayDir.Path());
    EXPECT_TRUE(recorded == replayed) << "differences: " << nlohmann::json::diff(recorded, replayed).dump(1);
    EXPECT_EQ(sceneLoads, recordedLoads);
    EXPECT_EQ(ads.shown, recordedAds);
}

INSTANTIATE_TEST_SUITE_P(Flows, ReplayFlowTest, ::testing::ValuesIn(flows),
                         [](const ::testing::TestParamInfo<Flow>& p) { return std::string(p.param.name); });

}  // namespace
