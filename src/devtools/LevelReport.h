#pragma once
#include "devtools/AutoplayRun.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Mintfall {

/// What the level report plays.
struct LevelReportOptions {
    /// Attempts per level, with seeds firstSeed … firstSeed + runs − 1 (unless `seeds` is given).
    int runs = 10;
    uint64_t firstSeed = 1;
    /// Explicit seeds; each level is played once with each.
    std::vector<uint64_t> seeds;
    double strength = 1.0;
    int firstLevel = 1;
    int lastLevel = 30;
    /// Worker processes; 0 takes one per hardware thread, 1 plays in this process.
    int jobs = 0;
    /// The player uses the booster bar, each run starting with `boosterStock`
    /// of every kind (negative: a fresh profile's, which is none).
    bool boosters = false;
    int boosterStock = -1;
};

/// One played attempt of the report.
struct LevelReportRun {
    AttemptSpec spec;
    AttemptOutcome outcome;
};

/// The designers' measure of the levels: every level of a range played a
/// number of times by the autoplay player, one attempt per run, each with its
/// own seed, summed up per level.
///
/// Per level: win rate p; attempts per win, (1 − p) / p, the failed attempts
/// a player of this strength needs on average before a win (null without a
/// win); taps per win, the mean taps of the won runs; the best 5 % of runs,
/// the mean taps of the fewest-tap twentieth of the won runs (at least one);
/// the tray's peak (mean over runs and highest); matches and obstacles broken
/// (means); and the seed of every loss, so that it can be replayed.
class LevelReport {
public:
    /// Seeds of the runs, in run order.
    static std::vector<uint64_t> Seeds(const LevelReportOptions& options);
    /// Plays every (level, seed) of the options; with more than one job the
    /// attempts are shared out over forked worker processes. Runs come back
    /// ordered by level, then seed order.
    static std::vector<LevelReportRun> Play(const LevelReportOptions& options);
    /// The report's JSON: "runs", "strength", "levels" (one object per level).
    static nlohmann::json Summarize(const LevelReportOptions& options, const std::vector<LevelReportRun>& runs);
    /// The report as a text table, one line per level.
    static std::string Table(const nlohmann::json& report);
    /// "3-7" or "5" to a level range within 1..30; false for anything else.
    static bool ParseLevelRange(const std::string& text, int& first, int& last);
};

}  // namespace Mintfall
