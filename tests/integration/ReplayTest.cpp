// Whole runs recorded by tapping piles and panel buttons at their screen
// points, then replayed in a fresh data directory: the state dump at the end
// of the replay must equal the recorded run's, byte for byte.
#include "GrantingAds.h"
#include "GameHarness.h"
#include "app/LoadingController.h"
#include "boosters/BoosterUIController.h"
#include "boosters/MoveRecorderController.h"
#include "LessonTaps.h"
#include "TapTargets.h"

#include "app/UserData.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/StackController.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "scenes/PuzzleScene.h"
#include "services/Level.h"
#include "services/ui/ButtonEx.h"
#include "ui/InGameUIController.h"
#include "ui/PanelLoseUIController.h"
#include "ui/PanelWinUIController.h"
#include "ui/RetryUIController.h"
#include "ui/ReviveUIController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using Mintfall::Coin;
using Mintfall::GameController;
using Mintfall::Group;
using Mintfall::InGameUIController;
using Mintfall::StackController;

namespace {

using TestSupport::GrantingAds;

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
        // The lessons have tests of their own; the committed recordings keep them.
        if (!lessons) TestSupport::SkipLessons([this] { game->Step(); });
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
        // The level is ready once the loading screen has gone; a booster's
        // introduction then opens with its gift, which a player takes first.
        if (StepUntil([] {
                auto* g = GameController::Instance();
                auto* loading = Mintfall::LoadingController::Instance();
                return g && g->IsGameStarted() && loading && !loading->IsLoading();
            }, 3000) < 0)
            return false;
        StepUntil([] { return false; }, 3);
        return StepUntil([] {
                   if (TestSupport::TakeGiftIfOffered()) return false;
                   return !Engine::UI::EventSystem::current()->IsPointerOverGameObject(
                       {Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f});
               }, 3000) > 0;
    }

    bool WaitForPanel(Mintfall::HudPanel panel) {
        return StepUntil([&] { return InGameUIController::ShowingPanel() == panel; }, 600) > 0;
    }

    bool WaitInteractable(Oriel::UI::ButtonEx& button) {
        return StepUntil([&] { return TestSupport::TakesTaps(button); }, 300) > 0;
    }

    void Press(Engine::Component& element) {
        TestSupport::TapElement(element);
        game->Step();
        game->Step();
    }

    /// Until the coins are still, nothing is matching and the next tap would count.
    void Settle() { StepUntil(TestSupport::BoardSettled, 600); }

    static Group* ChoosePile(Aim aim) { return TestSupport::ChoosePile(aim == Aim::Lose); }

    /// Taps piles until the attempt is won or lost; false when it ends neither way.
    bool PlayUntilTheEnd(Aim aim) {
        for (int taps = 0; taps < 200; ++taps) {
            auto& gc = Game();
            if (gc.IsTriggerWin() || gc.IsTriggerLose()) return true;
            // Undo's introduction holds the board until its button is pressed.
            if (TestSupport::PressButtonAskedFor()) {
                game->Step();
                game->Step();
                // The pile goes back and the bar's dimmer lifts before play resumes.
                StepUntil([] {
                    auto* recorder = Mintfall::MoveRecorderController::Instance();
                    auto* bar = Mintfall::BoosterUIController::Instance();
                    return !(recorder && (recorder->IsRewinding())) &&
                           !(bar && bar->IsHighlightShowed());
                }, 300);
                StepUntil([] { return false; }, 12);
                Settle();
                continue;
            }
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

    /// While `during` holds (at most `limit` frames) taps the points given, one
    /// after the other, a tap every other frame (a press and its release take two).
    int TapWhile(const std::function<bool()>& during, const std::function<std::vector<Engine::Vector2>()>& points,
                 int limit = 900) {
        int taps = 0;
        for (int i = 0; i < limit && during(); ++i) {
            const auto at = points();
            if (i % 2 == 0 && !at.empty()) Engine::Input::InjectTap(at[static_cast<size_t>(taps++) % at.size()]);
            game->Step();
        }
        return taps;
    }

    int sceneLoads = 0;
    bool grantAds = false;
    bool lessons = false;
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

void PlayToLose(ReplayTest& t) {
    ASSERT_TRUE(t.WaitPlayable());
    ASSERT_TRUE(t.PlayUntilTheEnd(Aim::Lose));
    ASSERT_TRUE(ReplayTest::Game().IsTriggerLose());
    ASSERT_TRUE(t.WaitForPanel(Mintfall::HudPanel::Lose));
    ASSERT_TRUE(t.WaitForPanel(Mintfall::HudPanel::Revive));
}

void PlayToWin(ReplayTest& t) {
    ASSERT_TRUE(t.WaitPlayable());
    const int64_t level = ReplayTest::Game().CurrentLevel;
    ASSERT_TRUE(t.PlayUntilTheEnd(Aim::Win));
    ASSERT_TRUE(ReplayTest::Game().IsTriggerWin());
    ASSERT_TRUE(t.WaitForPanel(Mintfall::HudPanel::Win));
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
    {"WonLevel", SmallLevel, false, PlayToWin},
    {"LostLevel", LosableLevel, false, PlayToLose},
    {"RetryAfterALoss", LosableLevel, false,
     [](ReplayTest& t) {
         PlayToLose(t);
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
         ASSERT_TRUE(t.WaitForPanel(Mintfall::HudPanel::Retry));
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
         PlayToWin(t);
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
         PlayToLose(t);
         if (::testing::Test::HasFatalFailure()) return;
         auto* revive = Mintfall::UI::ReviveUIController::Instance();
         ASSERT_TRUE(t.WaitInteractable(*revive->buttonRevive));
         const int inTray = ReplayTest::Tray().StackCount();
         const size_t piles = ReplayTest::Game().gameObject().GetComponentsInChildren<Group>().size();
         t.Press(*revive->buttonRevive);
         EXPECT_EQ(t.ads.shown, std::vector<std::string>{"rv_revive"});
         ASSERT_TRUE(t.WaitForPanel(Mintfall::HudPanel::None));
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

// Bad input --------------------------------------------------------------------

using Points = std::function<std::vector<Engine::Vector2>()>;

// Where the reachable piles are now.
std::vector<Engine::Vector2> PilePoints() {
    std::vector<Engine::Vector2> out;
    if (auto* gc = GameController::Instance())
        for (Group* g : gc->gameObject().GetComponentsInChildren<Group>())
            if (g->IsCollectible)
                if (auto at = TestSupport::PileScreenPoint(*g)) out.push_back(*at);
    return out;
}

std::vector<Engine::Vector2> Centres(std::initializer_list<Engine::Component*> elements) {
    std::vector<Engine::Vector2> out;
    for (auto* e : elements)
        if (e) out.push_back(TestSupport::ElementScreenPoint(*e));
    return out;
}

int CollectiblePiles() {
    int n = 0;
    for (Group* g : ReplayTest::Game().gameObject().GetComponentsInChildren<Group>()) n += g->IsCollectible ? 1 : 0;
    return n;
}

TEST_F(ReplayTest, TapsWhileTheTrayMatchesAndSlidesCollectNothing) {
    auto o = Options();
    o.level = SmallLevel;
    Start(o);
    ASSERT_TRUE(WaitPlayable());
    auto& gc = Game();
    auto& tray = Tray();
    int refused = 0;
    for (int taps = 0; taps < 40 && !gc.IsTriggerWin(); ++taps) {
        Group* pile = ChoosePile(Aim::Win);
        ASSERT_NE(pile, nullptr);
        TestSupport::TapPile(*pile);
        game->Step();
        game->Step();
        // The coins land, the match check runs, the full match tray slides out
        // and the next slides in: taps all the while, on every pile in reach.
        StepUntil([&] { return tray.IsMatching || gc.IsTriggerWin() || (!tray.HasMoveInProgress() && !tray.checkMatchRequest); },
                  300);
        if (!tray.IsMatching) continue;
        const int piles = CollectiblePiles();
        const int stacked = tray.StackCount();
        refused += TapWhile([&] { return tray.IsMatching && !gc.IsTriggerWin(); }, PilePoints);
        EXPECT_EQ(CollectiblePiles(), piles);
        EXPECT_LE(tray.StackCount(), stacked);
        Settle();
    }
    EXPECT_GT(refused, 0) << "no match happened to tap through";
    ASSERT_TRUE(gc.IsTriggerWin());
    EXPECT_TRUE(WaitForPanel(Mintfall::HudPanel::Win));
    EXPECT_EQ(sceneLoads, 1);
}

// A panel that is opening: taps on its buttons (and through it, on the board)
// before it is ready change nothing; once ready, one tap does its one thing.
struct OpeningPanel {
    const char* name;
    int64_t level;
    ReplayTest::Script open;         // starts the panel opening
    std::function<bool()> opening;   // until it is ready
    Points taps;                     // what an impatient player hits meanwhile
    std::function<Oriel::UI::ButtonEx*()> go;  // the button that does the thing
    int loadsAfter;                  // puzzle scene builds once it has done it
    int64_t levelAfter;
};
void PrintTo(const OpeningPanel& c, std::ostream* os) { *os << c.name; }

// The buttons of the puzzle scene now loaded (null while it is being replaced).
Oriel::UI::ButtonEx* NextButton() {
    auto* c = Mintfall::UI::PanelWinUIController::Instance();
    return c ? c->buttonNextLevel.get() : nullptr;
}
Oriel::UI::ButtonEx* ReviveButton() {
    auto* c = Mintfall::UI::ReviveUIController::Instance();
    return c ? c->buttonRevive.get() : nullptr;
}
Oriel::UI::ButtonEx* RetryPopupButton() {
    auto* c = Mintfall::RetryUIController::Instance();
    return c ? c->buttonRetry.get() : nullptr;
}
Oriel::UI::ButtonEx* TopBarRetry() {
    auto* c = InGameUIController::Instance();
    return c ? c->buttonRetry.get() : nullptr;
}
bool Ready(Oriel::UI::ButtonEx* b) { return b && TestSupport::TakesTaps(*b); }

// The buttons given, and the piles where a tap meets no other button (under a
// popup it would close it or start something else, which a test of impatience
// has no business doing).
std::vector<Engine::Vector2> PilesAndButtons(std::initializer_list<Engine::Component*> buttons) {
    std::vector<Engine::Vector2> out;
    for (auto at : PilePoints()) {
        bool onButton = false;
        for (const auto& hit : Engine::UI::EventSystem::current()->RaycastAll(at))
            if (hit.gameObject && hit.gameObject->GetComponentInParent<Engine::UI::Button>()) onButton = true;
        if (!onButton) out.push_back(at);
    }
    for (auto at : Centres(buttons)) out.push_back(at);
    return out;
}

const OpeningPanel openingPanels[] = {
    {"WinPanel", SmallLevel,
     [](ReplayTest& t) {
         ASSERT_TRUE(t.WaitPlayable());
         // The first-tap lesson leaves one pile to take before the others free up.
         TakeOnePile(t);
         // The last pile is left to the impatient taps' loop to see the ending too.
         while (CollectiblePiles() > 1 && !ReplayTest::Game().IsTriggerWin()) {
             ASSERT_TRUE(TestSupport::TapPile(*ReplayTest::ChoosePile(Aim::Win)));
             t.game->Step();
             t.game->Step();
             t.Settle();
         }
         ASSERT_FALSE(ReplayTest::Game().IsTriggerWin());
         ASSERT_TRUE(TestSupport::TapPile(*ReplayTest::ChoosePile(Aim::Win)));
         ASSERT_TRUE(t.StepUntil([] { return ReplayTest::Game().IsTriggerWin(); }, 300) > 0);
     },
     [] { return !(InGameUIController::ShowingPanel() == Mintfall::HudPanel::Win && Ready(NextButton())); },
     [] { return PilesAndButtons({NextButton(), TopBarRetry()}); }, NextButton, 2, SmallLevel + 1},
    {"LoseBannerAndRevivePopup", LosableLevel,
     [](ReplayTest& t) {
         ASSERT_TRUE(t.WaitPlayable());
         while (!ReplayTest::Game().IsTriggerLose()) {
             Group* pile = ReplayTest::ChoosePile(Aim::Lose);
             ASSERT_NE(pile, nullptr);
             ASSERT_TRUE(TestSupport::TapPile(*pile));
             t.game->Step();
             t.game->Step();
             if (!ReplayTest::Game().IsTriggerLose()) t.Settle();
         }
     },
     [] { return !(InGameUIController::ShowingPanel() == Mintfall::HudPanel::Revive && Ready(ReviveButton())); },
     // (The top bar stays usable under the banner: its retry popup may open.)
     [] { return PilesAndButtons({ReviveButton()}); }, ReviveButton, 1, LosableLevel},
    {"RetryPopup", SmallLevel,
     [](ReplayTest& t) {
         ASSERT_TRUE(t.WaitPlayable());
         TestSupport::TapElement(*TopBarRetry());
         ASSERT_TRUE(t.StepUntil([] { return InGameUIController::ShowingPanel() == Mintfall::HudPanel::Retry; }, 10) > 0);
     },
     [] { return !Ready(RetryPopupButton()); },
     [] { return PilesAndButtons({RetryPopupButton(), TopBarRetry()}); }, RetryPopupButton, 2, SmallLevel},
};

class OpeningPanelTest : public ReplayTest, public ::testing::WithParamInterface<OpeningPanel> {};

TEST_P(OpeningPanelTest, TapsBeforeItIsReadyDoNothingThenOneTapDoesItsThing) {
    const OpeningPanel& c = GetParam();
    grantAds = true;
    auto o = Options();
    o.level = c.level;
    Start(o);
    c.open(*this);
    if (HasFatalFailure()) return;
    const int piles = CollectiblePiles();

    EXPECT_GT(TapWhile(c.opening, c.taps), 2);
    EXPECT_EQ(sceneLoads, 1);
    EXPECT_TRUE(ads.shown.empty());
    EXPECT_EQ(CollectiblePiles(), piles);
    EXPECT_EQ(Game().CurrentLevel, c.level);
    EXPECT_EQ(Oriel::Level::GetSelected("main"), c.level);

    Press(*c.go());
    ASSERT_TRUE(WaitPlayable());
    StepUntil([] { return InGameUIController::ShowingPanel() == Mintfall::HudPanel::None; }, 120);
    EXPECT_EQ(sceneLoads, c.loadsAfter);
    EXPECT_EQ(Game().CurrentLevel, c.levelAfter);
    EXPECT_EQ(Oriel::Level::GetSelected("main"), c.levelAfter);
    EXPECT_EQ(InGameUIController::ShowingPanel(), Mintfall::HudPanel::None);
}

INSTANTIATE_TEST_SUITE_P(Panels, OpeningPanelTest, ::testing::ValuesIn(openingPanels),
                         [](const ::testing::TestParamInfo<OpeningPanel>& p) { return std::string(p.param.name); });

// A button that replaces the board (or revives it), pressed and then hammered
// along with everything else in reach until play is back: one load (or one
// revive), the level advanced by exactly one or not at all.
struct Hammered {
    const char* name;
    int64_t level;
    ReplayTest::Script reach;  // until the button is ready
    std::function<Oriel::UI::ButtonEx*()> button;
    int loadsAfter;
    int64_t levelAfter;
};
void PrintTo(const Hammered& c, std::ostream* os) { *os << c.name; }

Oriel::UI::ButtonEx* CloseButton() {
    auto* c = Mintfall::UI::ReviveUIController::Instance();
    return c ? c->buttonClose.get() : nullptr;
}

void ReachTheRevivePopup(ReplayTest& t) {
    PlayToLose(t);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(t.WaitInteractable(*ReviveButton()));
}

const Hammered hammered[] = {
    {"WinPanelsNextLevel", SmallLevel,
     [](ReplayTest& t) {
         PlayToWin(t);
         if (::testing::Test::HasFatalFailure()) return;
         ASSERT_TRUE(t.WaitInteractable(*NextButton()));
     },
     NextButton, 2, SmallLevel + 1},
    {"RevivePopupsRetry", LosableLevel, ReachTheRevivePopup, CloseButton, 2, LosableLevel},
    {"RevivePopupsRevive", LosableLevel, ReachTheRevivePopup, ReviveButton, 1, LosableLevel},
    {"RetryPopupsRetry", SmallLevel,
     [](ReplayTest& t) {
         ASSERT_TRUE(t.WaitPlayable());
         TakeOnePile(t);
         t.Press(*TopBarRetry());
         ASSERT_TRUE(t.WaitInteractable(*RetryPopupButton()));
     },
     RetryPopupButton, 2, SmallLevel},
};

class HammeredButtonTest : public ReplayTest, public ::testing::WithParamInterface<Hammered> {};

TEST_P(HammeredButtonTest, DoesItsThingOnce) {
    const Hammered& c = GetParam();
    grantAds = true;
    auto o = Options();
    o.level = c.level;
    Start(o);
    c.reach(*this);
    if (HasFatalFailure()) return;
    const int64_t storedLevel = Mintfall::UserData::GetUserCurrentLevel("main");
    // Everything is aimed at where it was when the button was pressed: the old
    // board's piles, the button, the top bar's retry, the middle of the screen.
    std::vector<Engine::Vector2> points = PilePoints();
    for (auto at : Centres({c.button(), c.button(), TopBarRetry()})) points.push_back(at);
    points.push_back({Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f});
    Engine::Ref<GameController> old(GameController::Instance());

    Press(*c.button());
    const int taps = TapWhile(
        [&] {
            auto* gc = GameController::Instance();
            const bool back = gc && gc->IsGameStarted() && InGameUIController::ShowingPanel() == Mintfall::HudPanel::None &&
                              !Engine::UI::EventSystem::current()->IsPointerOverGameObject(points.back());
            return !back;
        },
        [&] { return points; }, 1200);
    EXPECT_GT(taps, 5);
    game->Step();
    game->Step();

    EXPECT_EQ(sceneLoads, c.loadsAfter);
    EXPECT_EQ(static_cast<bool>(old), c.loadsAfter == 1) << "the board is replaced only by a load";
    auto& gc = Game();
    EXPECT_EQ(gc.CurrentLevel, c.levelAfter);
    EXPECT_EQ(Oriel::Level::GetSelected("main"), c.levelAfter);
    EXPECT_EQ(Mintfall::UserData::GetUserCurrentLevel("main"), storedLevel);
    EXPECT_EQ(ads.shown.size(), c.loadsAfter == 1 ? 1u : 0u);
    if (c.loadsAfter == 2) {
        // Nothing aimed at the old board reached the new one.
        EXPECT_EQ(Tray().StackCount(), 0);
        EXPECT_EQ(static_cast<size_t>(CollectiblePiles()), gc.gameObject().GetComponentsInChildren<Group>().size());
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, HammeredButtonTest, ::testing::ValuesIn(hammered),
                         [](const ::testing::TestParamInfo<Hammered>& p) { return std::string(p.param.name); });

TEST_F(ReplayTest, ARecordingCutShortDamagedOrFromAnotherVersionIsRefusedBeforeAnythingStarts) {
    const std::string file = dir.File("run.txt");
    Record(file, SmallLevel, [](ReplayTest& t) {
        ASSERT_TRUE(t.WaitPlayable());
        TakeOnePile(t);
    });
    if (HasFatalFailure()) return;
    const std::string whole = *Engine::Files::ReadText(file);
    game.reset();
    Oriel::ProcessState::Reset();

    const size_t firstLineEnd = whole.find('\n');
    const size_t lastLine = whole.rfind('\n', whole.size() - 2);
    auto withLine = [&whole](const std::string& head, const std::string& line) {
        const size_t at = whole.find("\n" + head) + 1;
        return whole.substr(0, at) + line + whole.substr(whole.find('\n', at));
    };
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"ends at the last int", whole.substr(0, lastLine + 1) + "end 2147483647\n", "beyond the longest run"},
        {"no level", withLine("level ", "level 0"), "is not a level"},
        {"too large to draw", withLine("size ", "size 30000x30000"), "pixels a side"},
        {"cut short", whole.substr(0, lastLine + 1), "cut short"},
        {"cut inside a line", whole.substr(0, lastLine - 3), "line"},
        {"another version", "mintfall-replay 1 0.0.0-other" + whole.substr(firstLineEnd), "another version"},
        {"another format", "mintfall-replay 2 " MINTFALL_VERSION + whole.substr(firstLineEnd), "another version"},
    };
    for (const Case& c : cases) {
        const std::string bad = dir.File("bad.txt");
        ASSERT_TRUE(Engine::Files::WriteTextAtomic(bad, c.text));
        auto o = Options();
        o.replay = bad;
        o.dataDir = replayDir.Path();
        Mintfall::GameApp app(o);
        std::string error;
        EXPECT_FALSE(app.Boot(&error)) << c.name;
        EXPECT_NE(error.find(bad), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(Engine::Runtime::HasInstance()) << c.name << ": nothing runs";
    }
    EXPECT_TRUE(std::filesystem::is_empty(replayDir.Path())) << "nothing was written where the replay would have played";
}

// Committed recordings -------------------------------------------------------
//
// Two recordings kept in tests/data/replays must still replay to the state
// dump stored beside them, so a change that alters how a recorded game plays
// out is noticed even where the recording tests above (which record afresh)
// cannot see it. When the game changes on purpose (new level art, other
// physics, a version bump, which makes the recordings refused), write them
// again from the same scripts and review the diff of the .json files:
//
//     MINTFALL_REGENERATE_REPLAYS=1 build/dev/tests/integration_tests --gtest_filter='Committed/*'
//
// The first also replays from the command line to the same dump:
//     mintfall --headless --replay tests/data/replays/level1-win-next.txt --data-dir $(mktemp -d) --dump-state out.json
// (the second needs the rewarded ad that grants at once, which only this test installs).
struct Committed {
    const char* name;
    int64_t level;
    bool grantAds;
    ReplayTest::Script script;
};
void PrintTo(const Committed& c, std::ostream* os) { *os << c.name; }

const Committed committed[] = {
    {"level1-win-next", SmallLevel, false,
     [](ReplayTest& t) {
         PlayToWin(t);
         if (::testing::Test::HasFatalFailure()) return;
         ASSERT_TRUE(t.WaitInteractable(*NextButton()));
         t.Press(*NextButton());
         ASSERT_TRUE(t.WaitPlayable());
         // Level 2 opens with the tray lesson: read, put away, then play.
         ASSERT_GT(t.StepUntil([] { return TestSupport::ModalLesson() != nullptr; }, 120), 0);
         ASSERT_TRUE(TestSupport::DismissLesson([&t] { t.game->Step(); }));
         TakeOnePile(t);
     }},
    {"level3-lose-revive", LosableLevel, true,
     [](ReplayTest& t) {
         ReachTheRevivePopup(t);
         if (::testing::Test::HasFatalFailure()) return;
         t.Press(*ReviveButton());
         ASSERT_TRUE(t.WaitForPanel(Mintfall::HudPanel::None));
         t.Settle();
         TakeOnePile(t);
     }},
};

class CommittedRecordingTest : public ReplayTest, public ::testing::WithParamInterface<Committed> {};

TEST_P(CommittedRecordingTest, ReplaysToItsStoredState) {
    const Committed& c = GetParam();
    grantAds = c.grantAds;
    lessons = true;  // a fresh profile, as a new player has
    const std::string base = std::string(MINTFALL_TEST_DATA) + "/replays/" + c.name;
    if (std::getenv("MINTFALL_REGENERATE_REPLAYS")) {
        std::filesystem::create_directories(std::string(MINTFALL_TEST_DATA) + "/replays");
        const nlohmann::json recorded = Record(base + ".txt", c.level, c.script);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Engine::Files::WriteTextAtomic(base + ".json", recorded.dump(1) + "\n"));
    }
    const auto stored = Engine::Files::ReadText(base + ".json");
    ASSERT_TRUE(stored) << "no stored state " << base << ".json";
    const nlohmann::json expected = nlohmann::json::parse(*stored);

    auto o = Options();
    o.replay = base + ".txt";
    o.dataDir = replayDir.Path();
    game.reset();
    Oriel::ProcessState::Reset();
    game = std::make_unique<Mintfall::GameApp>(o);
    std::string error;
    ASSERT_TRUE(game->Boot(&error)) << error << "\n(regenerate the recordings, see the comment above)";
    if (grantAds) Oriel::RewardedAdProvider::SetCurrent(&ads);
    EXPECT_EQ(game->Run(), 0);
    const nlohmann::json replayed = game->DumpState();
    EXPECT_TRUE(replayed == expected) << "differences: " << nlohmann::json::diff(expected, replayed).dump(1)
                                      << "\n(if the game changed on purpose, regenerate, see the comment above)";
}

INSTANTIATE_TEST_SUITE_P(Committed, CommittedRecordingTest, ::testing::ValuesIn(committed),
                         [](const ::testing::TestParamInfo<Committed>& p) {
                             std::string n = p.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

TEST_F(ReplayTest, ARunRecordedInAWindowStepsWholeFramesAtThePaceOfRealTime) {
    // A window's real clock would give frames of whatever length the machine
    // managed, which the replay (whole 1/60 s frames) cannot reproduce.
    auto o = Options();
    o.headless = false;
    o.record = dir.File("window.txt");
    const auto start = std::chrono::steady_clock::now();
    Start(o);
    constexpr int Frames = 60;
    for (int i = 0; i < Frames; ++i) {
        game->Step();
        ASSERT_EQ(Engine::Time::unscaledDeltaTime(), 1.0f / 60.0f) << "frame " << i;
    }
    // A slow start is caught up on by at most a quarter of a second.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, Frames / 60.0 - 0.25) << "the window plays at normal speed, not as fast as it can";
}

}  // namespace
