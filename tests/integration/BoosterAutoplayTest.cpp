// The autoplay player with the booster bar: it presses the buttons like a
// player, the report counts what it used, and a run replays the same.
#include "devtools/AutoplayRun.h"
#include "devtools/LevelReport.h"
#include "engine/Files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(BoosterAutoplayTest, ThePlayerUsesEveryKindAndTheReportCountsTheUses) {
    Mintfall::LevelReportOptions options;
    options.runs = 4;
    options.firstLevel = 9;
    options.lastLevel = 10;
    options.jobs = 1;
    options.boosters = true;
    options.boosterStock = 2;
    const auto runs = Mintfall::LevelReport::Play(options);
    std::map<std::string, int> used;
    for (const auto& r : runs) {
        EXPECT_TRUE(r.outcome.problem.empty()) << r.outcome.problem;
        for (const auto& [kind, n] : r.outcome.attempt.boostersUsed) {
            used[kind] += n;
            // Two of each to start with; a shuffle after its two may be the free one.
            EXPECT_LE(n, kind == "Shuffle" ? 3 : 2) << kind;
        }
    }
    for (const char* kind : {"TempTray", "Undo", "Shuffle"}) EXPECT_GT(used[kind], 0) << kind;

    const nlohmann::json report = Mintfall::LevelReport::Summarize(options, runs);
    EXPECT_EQ(report["boosters"], "on");
    EXPECT_EQ(report["boosterStock"], 2);
    EXPECT_NE(report["replay"].get<std::string>().find("--booster-stock 2 --autoplay-boosters"), std::string::npos);
    double meanSum = 0;
    for (const auto& level : report["levels"])
        for (const char* kind : {"TempTray", "Undo", "Shuffle"}) meanSum += level["boostersUsed"][kind].get<double>();
    int total = 0;
    for (const auto& [kind, n] : used) total += n;
    EXPECT_NEAR(meanSum * options.runs, total, 0.1);

    // One attempt played again gives the same play, booster uses included.
    const Mintfall::AttemptOutcome again = Mintfall::AutoplayRun::PlayOne(runs[1].spec);
    EXPECT_EQ(again.attempt.boostersUsed, runs[1].outcome.attempt.boostersUsed);
    EXPECT_EQ(again.attempt.taps, runs[1].outcome.attempt.taps);
    Engine::Paths::Reset();
}

// The extra tray's closing message on its introduction level halts the tray's
// match until it is tapped away: the player must read it even mid-match.
TEST(BoosterAutoplayTest, TheExtraTrayLessonsClosingMessageDoesNotHoldAMatchForEver) {
    Mintfall::AttemptSpec spec;
    spec.level = 5;
    spec.seed = 11;
    spec.width = 1080;
    spec.height = 1920;
    spec.boosters = true;
    spec.boosterStock = 5;
    const Mintfall::AttemptOutcome outcome = Mintfall::AutoplayRun::PlayOne(spec);
    EXPECT_TRUE(outcome.attempt.result == "win" || outcome.attempt.result == "loss") << outcome.attempt.result;
    EXPECT_GT(outcome.attempt.boostersUsed.count("TempTray"), 0u);
    Engine::Paths::Reset();
}

}  // namespace
