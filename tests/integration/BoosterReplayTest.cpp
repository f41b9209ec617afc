// Levels won with a booster used on the way, recorded as a player's taps and
// kept in tests/data/replays beside the state they end in. The replay (with
// the stock the recording names) must end in that same state. When the game
// changes on purpose, write them again and review the diff of the .json files:
//
//     MINTFALL_REGENERATE_REPLAYS=1 build/dev/tests/integration_tests --gtest_filter='BoosterReplays/*'
#include "GameHarness.h"
#include "LessonTaps.h"
#include "TapTargets.h"

#include "autoplay/Autoplay.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterShuffle.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "core/GameController.h"
#include "core/StackController.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "services/ProcessState.h"
#include "services/ui/ButtonEx.h"
#include "ui/InGameUIController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using Mintfall::BoosterController;
using Mintfall::BoosterType;
using Mintfall::GameController;

// Starting stock handed to the recording run, and the mark the stored state is measured against: a
// stored stock of 1 counts as spent, 2 does not. If this goes up to 3 while the recordings stay as
// they are, an untouched stock of 2 would pass as spent.
constexpr int Stock = 2;

// The helpers are public, and StepUntil is made public again, because the lambdas in the table
// below are not members and reach the game through a reference to this class.
class BoosterReplayTest : public TestSupport::GameHarness {
public:
    using GameHarness::StepUntil;
    // StepUntil runs a frame before it tests, so even a board already at rest costs one frame. It
    // gives -1 when 3000 frames pass without success, hence the comparison with 0.
    bool WaitSettled() {
        return StepUntil([] {
                   return PlayIsOpen() && TestSupport::TrayAtRest() &&
                          !Mintfall::StackController::Instance()->IsCollectionDisabled;
               }, 3000) > 0;
    }
    void Tap(Engine::Component& element) {
        TestSupport::TapElement(element);
        game->Step();
        game->Step();
    }
    void TapBooster(BoosterType type) { Tap(*BoosterController::Instance()->GetBoosterUI(type)->icon); }
    // Taps the first collectible pile that accepts a tap. False means that no pile did, or that
    // the board did not settle afterwards. The loop is left right after the frames run, so it does
    // not go on through a list those frames may have changed.
    bool TakeAPile() {
        for (Mintfall::Group* g : Engine::Live(GameController::Instance()->GroupList))
            if (g->IsCollectible && TestSupport::TapPile(*g)) {
                game->Step();
                game->Step();
                return WaitSettled();
            }
        return false;
    }
};

// One recorded win. The name is both the file stem of the .txt and .json pair and the source of
// the test's name, so renaming a run means renaming its files too. Level and seed are read only
// while recording.
struct BoosterRun {
    const char* name;
    int64_t level;
    uint64_t seed;
    BoosterType used;
    // Called only while recording; a replay gets these taps from the .txt file.
    std::function<void(BoosterReplayTest&)> useIt;
};
// GoogleTest finds this by argument type and prints the run's name in place of the raw bytes of
// the struct.
void PrintTo(const BoosterRun& r, std::ostream* os) { *os << r.name; }

const BoosterRun runs[] = {
    {"level5-extra-tray-win", 5, 3, BoosterType::TempTray, [](BoosterReplayTest& t) { t.TapBooster(BoosterType::TempTray); }},
    {"level3-undo-win", 3, 2, BoosterType::Undo,
     [](BoosterReplayTest& t) {
         // Undo is tapped only after two piles are collected and settled, so there are moves
         // behind it.
         ASSERT_TRUE(t.TakeAPile());
         ASSERT_TRUE(t.TakeAPile());
         t.TapBooster(BoosterType::Undo);
     }},
    {"level9-shuffle-win", 9, 1, BoosterType::Shuffle,
     [](BoosterReplayTest& t) {
         t.TapBooster(BoosterType::Shuffle);
         auto* bar = Mintfall::BoosterUIController::Instance();
         // The confirm button has to be both on screen and interactable before it is worth
         // tapping.
         ASSERT_GT(t.StepUntil([&] { return bar->goButtonConfirmBooster->activeSelf() && bar->buttonConfirmBooster->interactable; },
                               300), 0);
         // The condition never holds, so this simply runs 20 frames; the -1 it returns is ignored
         // on purpose.
         t.StepUntil([] { return false; }, 20);
         t.Tap(*bar->buttonConfirmBooster);
         // Waits for the shuffle to end, so that the automatic player does not start in the middle
         // of it.
         ASSERT_GT(t.StepUntil([] { return !BoosterController::Instance()->GetBooster(BoosterType::Shuffle)->IsActive; },
                               1200), 0);
     }},
};

class BoosterReplays : public BoosterReplayTest, public ::testing::WithParamInterface<BoosterRun> {};

// The dump without the player's own record, which only the recorded run has.
nlohmann::json Board(nlohmann::json dump) {
    // The dump is a copy, so the caller's is untouched. Erasing a key that is absent does nothing,
    // which lets the replayed state pass through here as well.
    dump.erase("autoplay");
    return dump;
}

// With the variable set, the run is recorded first and then falls through to the replay, so new
// recordings are checked at once. Otherwise only the replay runs, against the files already there.
TEST_P(BoosterReplays, AWinWithTheBoosterReplaysToItsStoredState) {
    const BoosterRun& r = GetParam();
    const std::string base = std::string(MINTFALL_TEST_DATA) + "/replays/" + r.name;
    // Only the variable's presence counts: set to 0, it still regenerates.
    if (std::getenv("MINTFALL_REGENERATE_REPLAYS")) {
        auto o = Options();
        o.level = r.level;
        o.seed = static_cast<int64_t>(r.seed);
        o.boosterStock = Stock;
        o.record = base + ".txt";
        Boot(o);
        // The introduction levels' lessons are recorded elsewhere; here, as in the replay, they are done.
        TestSupport::SkipLessons([this] { game->Step(); });
        ASSERT_TRUE(WaitSettled());
        r.useIt(*this);
        // A failed ASSERT inside useIt leaves only that lambda, so the test has to stop itself
        // here before a state is written.
        if (HasFatalFailure()) return;
        Mintfall::AutoplayOptions play;
        play.seed = r.seed;
        play.useBoosters = true;
        play.resultsToPlay = 1;
        Mintfall::Autoplay& player = game->StartAutoplay(play);
        ASSERT_GT(StepUntil([&] { return player.Stopped(); }, 30000), 0);
        ASSERT_EQ(GameController::Instance()->ShownPanel(), Mintfall::ResultPanel::Win);
        StepUntil([] { return false; }, 60);
        game->Shutdown();
        ASSERT_TRUE(Engine::Files::WriteTextAtomic(base + ".json", Board(game->DumpState()).dump(1) + "\n"));
    }
    const auto stored = Engine::Files::ReadText(base + ".json");
    ASSERT_TRUE(stored) << "no stored state " << base << ".json";
    const nlohmann::json expected = nlohmann::json::parse(*stored);
    EXPECT_EQ(expected["flags"]["panel"], "win");
    // Stays false when the state lists no entry for this booster, so a missing entry fails as well
    // as an unspent one.
    bool spent = false;
    for (const auto& b : expected["boosters"])
        if (b["type"] == std::string(Mintfall::ToString(r.used))) spent = b["stock"].get<int>() < Stock;
    EXPECT_TRUE(spent) << "the run used its booster";

    // Level, seed and stock are not set here as they are for recording; the replay relies on the
    // recording for them.
    auto o = Options();
    o.replay = base + ".txt";
    // The recording run may have left a save in the fixture's own directory, so the replay starts
    // from an empty one.
    TestSupport::TempDir fresh;
    o.dataDir = fresh.Path();
    // The old game has to be gone before the process state is reset, and the new one is built
    // after it, the same order as in the harness's Boot.
    game.reset();
    Oriel::ProcessState::Reset();
    game = std::make_unique<Mintfall::GameApp>(o);
    std::string error;
    ASSERT_TRUE(game->Boot(&error)) << error << "\n(regenerate the recordings, see the comment above)";
    TestSupport::SkipLessons([this] { game->Step(); });
    EXPECT_EQ(game->Run(), 0);
    const nlohmann::json replayed = Board(game->DumpState());
    // Compared as a bool, so that a failure prints just the patch from stored to replayed state
    // and not two whole dumps.
    EXPECT_TRUE(replayed == expected) << "differences: " << nlohmann::json::diff(expected, replayed).dump(1);
}

INSTANTIATE_TEST_SUITE_P(BoosterReplays, BoosterReplays, ::testing::ValuesIn(runs),
                         [](const ::testing::TestParamInfo<BoosterRun>& p) {
                             // GoogleTest names may not contain dashes: level3-undo-win becomes
                             // level3_undo_win.
                             std::string n = p.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
