// The autoplay player in the running game, the level report built on it, and
// the soak that keeps the coin books.
#include "GrantingAds.h"
#include "GameHarness.h"
#include "platform/Analytics.h"
#include "platform/AdMediation.h"

#include "app/UserData.h"
#include "autoplay/Autoplay.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "engine/InputSystem.h"
#include "devtools/AutoplayRun.h"
#include "devtools/AutoplaySoak.h"
#include "devtools/LevelReport.h"
#include "platform/NativeDialog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

using Mintfall::Autoplay;
using Mintfall::AutoplayAttempt;
using Mintfall::GameController;

namespace {

using TestSupport::GrantingAds;

// Runs the autoplay player inside a booted game. An attempt is first seen through Current, which
// already carries the result when the level ends, and moves to Attempts once the level is left. A
// revive continues the same attempt, so it raises revives and adds nothing to Attempts.
class AutoplayTest : public TestSupport::GameHarness {
protected:
    // A fixed seed makes the attempt repeatable. The tests use strength 1.0 for the strongest
    // player and 0.0 for the weakest, and rendering is off because nothing here looks at pixels.
    Mintfall::LaunchOptions Play(int64_t level, double strength, int64_t seed) const {
        Mintfall::LaunchOptions o = Options();
        o.level = level;
        o.autoplay = strength;
        o.seed = seed;
        o.render = false;
        return o;
    }
};

TEST_F(AutoplayTest, WinsLevelOneByTapsAloneAndPressesOnToLevelTwo) {
    Boot(Play(1, 1.0, 1));
    Autoplay* player = game->autoplay();
    ASSERT_NE(player, nullptr);
    int presses = 0;
    // Counts presses at the input system, independently of the player's own tap count, so the two
    // can be compared. With six taps, seven presses are expected, the last being the one on the
    // win panel.
    Engine::InputSystem::Current()->onEventReceived.Add([&presses](const Engine::InputEvent& e) {
        if (e.type == Engine::InputEventType::PointerDown) ++presses;
    });

    ASSERT_GT(StepUntil([&] { return !player->Attempts().empty(); }, 6000), 0);
    const AutoplayAttempt& first = player->Attempts().front();
    EXPECT_EQ(first.level, 1);
    EXPECT_EQ(first.result, "win");
    EXPECT_EQ(first.matches, 3) << "level 1 holds three eights";
    EXPECT_GE(first.taps, 6) << "six piles";
    EXPECT_EQ(first.revives, 0);
    // Everything it did went through the input: one press per pile and one on the win panel.
    EXPECT_EQ(presses, first.taps + 1);
    EXPECT_EQ(Mintfall::UserData::GetUserCurrentLevel("main"), 2);

    // Instance can be null while the scene reloads, so it is checked before it is asked anything.
    ASSERT_GT(StepUntil([] {
                  auto* gc = GameController::Instance();
                  return gc && gc->IsGameStarted();
              }, 3000),
              0);
    EXPECT_EQ(GameController::Instance()->CurrentLevel, 2);
}

TEST_F(AutoplayTest, ALossIsRetriedWithoutAnAdAndRevivedWithOne) {
    // The weakest player on the last level fills the tray quickly.
    Boot(WithoutRewardedAds(Play(30, 0.0, 5)));
    Autoplay* player = game->autoplay();
    // Results has counted the loss here, but the attempt is still the current one; it reaches
    // Attempts when the retry reloads the level.
    ASSERT_GT(StepUntil([&] { return player->Results() == 1; }, 8000), 0);
    ASSERT_TRUE(player->Current());
    EXPECT_EQ(player->Current()->result, "loss");
    ASSERT_GT(StepUntil([&] { return player->Attempts().size() == 1; }, 1200), 0) << "retry reloads the level";
    EXPECT_EQ(player->Attempts()[0].result, "loss");
    EXPECT_EQ(player->Attempts()[0].level, 30);
    EXPECT_EQ(Platform::NativeDialog::History().size(), 0u) << "it never asked for an ad that was not there";

    GrantingAds ads;
    // The provider keeps a pointer to this local object, so it is cleared at the end of the test,
    // before the object goes out of scope.
    Oriel::RewardedAdProvider::SetCurrent(&ads);
    ASSERT_GT(StepUntil([&] { return player->Current() && player->Current()->revives == 1; }, 8000), 0);
    EXPECT_EQ(ads.shown, (std::vector<std::string>{"rv_revive"}));
    // The one entry is the earlier loss that was retried. The revived attempt is still being
    // played and is not listed yet.
    EXPECT_EQ(player->Attempts().size(), 1u) << "the revive plays on without a reload";
    EXPECT_TRUE(GameController::Instance()->IsGameStarted());
    EXPECT_EQ(GameController::Instance()->CurrentLevel, 30);
    Oriel::RewardedAdProvider::SetCurrent(nullptr);
}

// The same level, strength and seed as the retry test, but with the ads left in place, so the loss
// leads to the ad screen instead of a reload.
TEST_F(AutoplayTest, ALossIsRevivedByWatchingTheWholeVideoOnTheAdScreen) {
    Boot(Play(30, 0.0, 5));
    Autoplay* player = game->autoplay();
    ASSERT_GT(StepUntil([&] { return player->Results() == 1; }, 8000), 0);
    ASSERT_GT(StepUntil([] { return Platform::AdMediation::ShowingAd().has_value(); }, 600), 0) << "it took the revive";
    const int watched = StepUntil([] { return !Platform::AdMediation::ShowingAd(); }, 60 * 30);
    ASSERT_GT(watched, 0) << "and closed the ad";
    // The bound is 60 * 15 - 30 = 870 frames, out of the 1800 allowed above, so an ad closed early
    // fails the test.
    EXPECT_GE(watched, 60 * 15 - 30) << "only once the video had run to its end";
    // The reward reaches the game some frames after the ad has closed. If it doesn't, the message
    // gives the attempt's result, the panel on show and the frames watched.
    ASSERT_GT(StepUntil([&] { return player->Current() && player->Current()->revives == 1; }, 120), 0)
        << (player->Current() ? player->Current()->result : std::string("no attempt")) << " "
        << Mintfall::ResultPanelName(Mintfall::GameController::Instance()->ShownPanel()) << " " << watched;
    EXPECT_EQ(player->Attempts().size(), 0u) << "the revive plays on without a reload";
    EXPECT_EQ(Platform::Analytics::EventsNamed("rewarded_video_collected").size(), 1u);
}

// Plays a small report three ways, in one process, in two workers and as a single replay, and
// demands equal outcomes. This holds only while an attempt depends on nothing but its spec.
TEST(AutoplayReportTest, TheReportSumsUpEveryLevelInItsJsonShapeAndReplaysTheSame) {
    Mintfall::LevelReportOptions options;
    options.runs = 2;
    options.firstLevel = 1;
    options.lastLevel = 2;
    options.jobs = 1;
    const std::vector<Mintfall::LevelReportRun> runs = Mintfall::LevelReport::Play(options);
    // Two runs of each of two levels give four entries.
    ASSERT_EQ(runs.size(), 4u);
    const nlohmann::json report = Mintfall::LevelReport::Summarize(options, runs);
    EXPECT_EQ(report["runs"], 2);
    EXPECT_EQ(report["strength"], 1.0);
    ASSERT_TRUE(report["levels"].is_array());
    ASSERT_EQ(report["levels"].size(), 2u);
    for (const nlohmann::json& level : report["levels"]) {
        for (const char* key : {"level", "winRate", "attemptsPerWin", "tapsPerWin", "trayPeak", "lossSeeds"})
            EXPECT_TRUE(level.contains(key)) << key;
        const double p = level["winRate"].get<double>();
        EXPECT_GE(p, 0.0);
        EXPECT_LE(p, 1.0);
        ASSERT_TRUE(level["lossSeeds"].is_array());
        // Each loss leaves its seed, so that it can be played again.
        EXPECT_EQ(level["lossSeeds"].size(), static_cast<size_t>(level["losses"].get<int>()));
        if (level["wins"].get<int>() > 0) {
            // Despite the key's name, the value is the number of lost attempts per win. With two
            // runs, one win and one loss give p = 0.5 and a value of 1, while two wins give 0.
            EXPECT_NEAR(level["attemptsPerWin"].get<double>(), (1 - p) / p, 0.01);
            EXPECT_GT(level["tapsPerWin"].get<double>(), 0);
            // The mean over the shortest wins can't exceed the mean over all of them; with very
            // few wins the two may be equal.
            EXPECT_LE(level["best5PercentTaps"].get<double>(), level["tapsPerWin"].get<double>());
        } else {
            // Without a win the ratio would divide by zero, so the report holds null instead of a
            // number.
            EXPECT_TRUE(level["attemptsPerWin"].is_null());
        }
        // Level 1's first-tap lesson starts the strong player on the match
        // colour, and from there it sorts every coin straight into match trays.
        if (level["level"] != 1) {
            EXPECT_GT(level["trayPeak"].get<double>(), 0);
        }
        EXPECT_TRUE(level["problems"].empty()) << level["problems"].dump();
    }
    EXPECT_EQ(report["levels"][0]["level"], 1);
    EXPECT_EQ(report["levels"][0]["winRate"], 1.0) << "the first level is a sure win for the strong player";

    // Worker processes play the very same attempts, and so does a single replay.
    options.jobs = 2;
    const std::vector<Mintfall::LevelReportRun> forked = Mintfall::LevelReport::Play(options);
    ASSERT_EQ(forked.size(), runs.size());
    // Compared index by index, so the workers' results must also come back in the order of the
    // single-process run, whichever worker finishes first.
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(forked[i].outcome.attempt.result, runs[i].outcome.attempt.result) << i;
        EXPECT_EQ(forked[i].outcome.attempt.taps, runs[i].outcome.attempt.taps) << i;
        EXPECT_EQ(forked[i].outcome.attempt.frames, runs[i].outcome.attempt.frames) << i;
    }
    // A run's spec is enough to repeat it alone, outside any report.
    const Mintfall::AttemptOutcome again = Mintfall::AutoplayRun::PlayOne(runs[3].spec);
    EXPECT_EQ(again.attempt.taps, runs[3].outcome.attempt.taps);
    EXPECT_EQ(again.attempt.trayPeak, runs[3].outcome.attempt.trayPeak);
    EXPECT_EQ(again.attempt.frames, runs[3].outcome.attempt.frames);

    const std::string table = Mintfall::LevelReport::Table(report);
    EXPECT_NE(table.find("win%"), std::string::npos);
    // Looks for the row of level 2 by its indent at the start of a line, which ties the test to
    // the table's column layout.
    EXPECT_NE(table.find("\n    2 "), std::string::npos) << table;
    // These tests have no fixture to clean up after them, so the global paths are reset by hand.
    Engine::Paths::Reset();
}

TEST(AutoplayReportTest, LevelRangesAreReadStrictly) {
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    };
    // Levels run from 1 to 30 and both ends count. Refused are a range reaching outside that, a
    // reversed one, a missing end, text that is no number, and trailing characters after a valid
    // range.
    for (const Case& c : {Case{"1-30", true, 1, 30}, Case{"7", true, 7, 7}, Case{"5-5", true, 5, 5},
                          Case{"0-3", false, 0, 0}, Case{"3-31", false, 0, 0}, Case{"9-2", false, 0, 0},
                          Case{"2-", false, 0, 0}, Case{"a", false, 0, 0}, Case{"2-4x", false, 0, 0}}) {
        // Starting from -1, which no valid range contains, shows that a successful parse really
        // wrote both values. After a refusal they are not looked at.
        int first = -1, last = -1;
        EXPECT_EQ(Mintfall::LevelReport::ParseLevelRange(c.text, first, last), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(last, c.last) << c.text;
        }
    }
}

TEST(AutoplaySoakTest, FiftyAttemptsWithRandomTapsKeepTheCoinBooks) {
    Mintfall::SoakOptions options;
    options.attempts = 50;
    // Fifty attempts at ten per session also take the soak through several sessions, so coins left
    // over from one would show up in the next.
    options.attemptsPerSession = 10;
    const Mintfall::SoakResult r = Mintfall::AutoplaySoak::Run(options);
    // The run is the same every time; a failure's counts are what tell another cause apart.
    SCOPED_TRACE(r.Summary());
    // Reports each violation without stopping, so the counts below are still checked and one run
    // shows the whole picture.
    for (const std::string& v : r.violations) ADD_FAILURE() << v;
    EXPECT_GE(r.attempts, 50);
    EXPECT_EQ(r.stuck, 0);
    // Wins, losses, revives and random taps must each occur at least once; otherwise the books
    // would have been kept only on paths that were never tried.
    EXPECT_GT(r.wins, 0);
    EXPECT_GT(r.losses, 0);
    EXPECT_GT(r.revives, 0);
    EXPECT_GT(r.randomTaps, 0);
    EXPECT_GE(r.unloadChecks, r.attempts) << "every attempt ends with the puzzle scene gone for a frame at least";
    // Guards the soak itself: the colour totals must have been compared in more than half of the
    // frames, so a run that mostly skipped the check can't pass.
    EXPECT_GT(r.totalChecks, r.frames / 2);
    EXPECT_EQ(Mintfall::AutoplayRun::LiveCoinsLeft(), "");
    Engine::Paths::Reset();
}

TEST(AutoplaySoakTest, ACoinThatAppearsFromNowhereIsCaught) {
    Mintfall::SoakOptions options;
    options.attempts = 1;
    options.attemptsPerSession = 1;
    options.afterFrame = [](int64_t frame) {
        // Raises the count of red without creating a coin, so the books and the board disagree by
        // exactly one from this frame on.
        if (frame == 450) Mintfall::Coin::ForceAddCount(Mintfall::ColorType::Red, 1);
    };
    const Mintfall::SoakResult r = Mintfall::AutoplaySoak::Run(options);
    std::set<std::string> kinds;
    // The same fault is reported many times over, so a set keeps just the kinds of check that
    // noticed it.
    for (const std::string& v : r.violations) {
        if (v.find("Red has") != std::string::npos) kinds.insert("total");
        if (v.find("no puzzle scene loaded: Red 1") != std::string::npos) kinds.insert("unload");
        if (v.find("torn down: Red 1") != std::string::npos) kinds.insert("teardown");
    }
    // All three checks must catch the extra coin: the totals during play, the count with no puzzle
    // scene loaded, and the count at teardown.
    EXPECT_EQ(kinds, (std::set<std::string>{"total", "unload", "teardown"})) << ::testing::PrintToString(r.violations);
    EXPECT_EQ(Mintfall::AutoplayRun::LiveCoinsLeft(), "") << "the soak clears what it reported";
    Engine::Paths::Reset();
}

}  // namespace
