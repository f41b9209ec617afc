// mintfall-levels: authoring checks for the level files.
//
//   mintfall-levels check [FILES...]   check the given files, or every shipped level
//   mintfall-levels report [--runs N] [--seeds S...] [--strength S] [--levels A-B] [--json FILE]
//                          [--boosters on|off] [--booster-stock N]
//                                      play every level with the autoplay player and
//                                      print how it went (win rate, taps, tray peak, …)
//   mintfall-levels soak [--attempts N] [--seed S]
//                                      long autoplay run with random taps that checks
//                                      the coin books after every frame
//
// Each subcommand is one function below; add new ones beside `check`.
#include "core/ColorType.h"
#include "core/LevelData.h"
#include "core/LevelFault.h"
#include "core/LevelLoader.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "devtools/AutoplaySoak.h"
#include "devtools/LevelReport.h"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Mintfall::LevelData;
using Mintfall::LevelFault;

// Describes a level in one line for the \"ok\" message. A colour counts once it has at least one
// planned coin, and the obstacle parts appear only if the level has such obstacles.
std::string Summary(const LevelData& level) {
    int colours = 0;
    for (int c = 0; c < Mintfall::PlayableColorCount; ++c)
        if (level.PlannedCount(static_cast<Mintfall::ColorType>(c)) > 0) ++colours;
    std::string s = fmt::format("{} colours, {} coins, {} eights, {} predefined groups", colours,
                                level.PlannedCoinCount(), level.PlannedEights(), level.predefinedData.size());
    for (const auto& o : level.obstacleData) s += fmt::format(", {} {}", Mintfall::ObstacleTypeName(o.type), o.count);
    if (!level.placedObstacles.empty()) s += fmt::format(", {} placed obstacles", level.placedObstacles.size());
    return s;
}

// Prints one line per file: "ok ..." or every fault; returns the number of faults.
int CheckFiles(const std::vector<std::string>& files) {
    int faults = 0;
    for (const std::string& file : files) {
        LevelData level;
        // An empty list of faults is what makes a file \"ok\"; level is read only in that case,
        // for the summary.
        std::vector<LevelFault> found = Mintfall::LevelLoader::CheckFile(file, &level);
        if (found.empty()) {
            std::printf("ok %s: %s\n", file.c_str(), Summary(level).c_str());
            continue;
        }
        for (const LevelFault& f : found)
            std::printf("%s: %s\n", f.severity == LevelFault::Severity::Error ? "error" : "warning",
                        f.Describe(file).c_str());
        // Warnings are counted along with errors, so a file with a single warning already makes
        // the check subcommand exit with 1.
        faults += static_cast<int>(found.size());
    }
    std::printf("%zu level files checked, %d faults\n", files.size(), faults);
    return faults;
}

// Builds the paths of the numbered levels. Numbering starts at 1 and includes ResourceCount
// itself.
std::vector<std::string> ShippedLevels() {
    std::vector<std::string> files;
    for (int n = 1; n <= Mintfall::LevelLoader::ResourceCount; ++n)
        files.push_back(Engine::Resources::PathOf(Mintfall::LevelLoader::ResourceName(n)));
    return files;
}

// Plays the chosen levels, prints the table and, if json names a file, writes the report there.
// Returns 2 for a bad level range, 1 if the file cannot be written or a level has problems, and 0
// otherwise. options is a copy because parsing the range writes into it.
int Report(Mintfall::LevelReportOptions options, const std::string& levels, const std::string& json) {
    // An empty string skips the parsing, which leaves the first and last level as they came in
    // with options.
    if (!levels.empty() && !Mintfall::LevelReport::ParseLevelRange(levels, options.firstLevel, options.lastLevel)) {
        std::fprintf(stderr, "report: --levels wants A-B or N within 1-%d, not '%s'\n", Mintfall::LevelLoader::ResourceCount,
                     levels.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Mintfall::LevelReportRun> runs = Mintfall::LevelReport::Play(options);
    nlohmann::json report = Mintfall::LevelReport::Summarize(options, runs);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Rounded to a tenth of a second for the JSON: 12.34 becomes 123.4, then 123, then 12.3. The
    // line on the console formats the unrounded value.
    report["wallSeconds"] = std::round(seconds * 10) / 10;
    std::fputs(Mintfall::LevelReport::Table(report).c_str(), stdout);
    std::printf("%zu attempts in %.1f s\n", runs.size(), seconds);
    if (!json.empty()) {
        if (!Engine::Files::WriteTextAtomic(json, report.dump(2) + "\n")) {
            std::fprintf(stderr, "report: cannot write %s\n", json.c_str());
            return 1;
        }
        std::printf("report written to %s\n", json.c_str());
    }
    // Problems are looked at last, so the table and the JSON file are already out when a level
    // turns the exit status to 1.
    for (const auto& level : report["levels"])
        if (!level["problems"].empty()) return 1;
    return 0;
}

// Runs the soak and prints each violation, then the summary. It works on a copy, as the progress
// callback has to be set and the caller's options are const.
int Soak(const Mintfall::SoakOptions& options) {
    Mintfall::SoakOptions o = options;
    // Flushed after every line, because output sent to a pipe or file is otherwise held back in a
    // buffer and a long run would seem to stand still.
    o.progress = [](const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); };
    const auto start = std::chrono::steady_clock::now();
    const Mintfall::SoakResult result = Mintfall::AutoplaySoak::Run(o);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& v : result.violations) std::printf("violation: %s\n", v.c_str());
    std::printf("%s; %.1f s\n", result.Summary().c_str(), seconds);
    return result.violations.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The tool prints its own report; log lines would only repeat it.
    Engine::Log::SetConsoleEnabled(false);

    CLI::App app{"Authoring checks for Mintfall level files"};
    // Exactly one subcommand has to be given; CLI11 refuses the command line otherwise.
    app.require_subcommand(1);
    std::string assets;
    app.add_option("--assets", assets, "asset directory (default: the build's assets/)")->check(CLI::ExistingDirectory);

    // CLI11 keeps references to the variables bound here and below and fills them during the
    // parse, so they have to stay alive until then.
    std::vector<std::string> files;
    CLI::App* check = app.add_subcommand("check", "check level files; with none, every shipped level");
    check->add_option("files", files, "level files (JSON)");

    // The options write straight into this struct, so a field whose option is left out keeps the
    // struct's own default.
    Mintfall::LevelReportOptions reportOptions;
    std::string reportLevels, reportJson;
    CLI::App* report = app.add_subcommand("report", "play every level with the autoplay player and sum it up");
    report->add_option("--runs", reportOptions.runs, "attempts per level, one seed each (default 10)")
        ->check(CLI::PositiveNumber);
    report->add_option("--first-seed", reportOptions.firstSeed, "seed of the first run; the others follow (default 1)");
    report->add_option("--seeds", reportOptions.seeds, "play these seeds instead (one attempt each per level)");
    report->add_option("--strength", reportOptions.strength, "the player's strength, 0 to 1 (default 1)")
        ->check(CLI::Range(0.0, 1.0));
    report->add_option("--levels", reportLevels, "levels to play, A-B or N (default 1-30)");
    report->add_option("--json", reportJson, "write the report as JSON to FILE");
    report->add_option("--jobs", reportOptions.jobs, "worker processes (default: one per hardware thread)")
        ->check(CLI::NonNegativeNumber);
    // Taken as text so that IsMember can limit it to the two words; it becomes a bool after the
    // parse.
    std::string reportBoosters = "off";
    report->add_option("--boosters", reportBoosters, "the player uses the booster bar: on or off (default off)")
        ->check(CLI::IsMember({"on", "off"}));
    report->add_option("--booster-stock", reportOptions.boosterStock,
                       "each run starts with N of every booster (default: none, as a fresh profile)")
        ->check(CLI::Range(0, 1000000));

    Mintfall::SoakOptions soakOptions;
    CLI::App* soak = app.add_subcommand("soak", "a long autoplay run with random taps that checks the coin books");
    soak->add_option("--attempts", soakOptions.attempts, "level attempts to play (default 1000)")->check(CLI::PositiveNumber);
    soak->add_option("--seed", soakOptions.seed, "seed of the first session; the others follow (default 1)");
    soak->add_option("--per-session", soakOptions.attemptsPerSession, "attempts per boot of the game (default 20)")
        ->check(CLI::PositiveNumber);
    soak->add_option("--random-taps", soakOptions.randomTaps, "share of random taps where they are mixed in (default 0.15)")
        ->check(CLI::Range(0.0, 1.0));

    // The macro returns from main by itself on a parse error or --help, so the lines below see
    // only accepted values.
    CLI11_PARSE(app, argc, argv);
    // Set before any subcommand runs, since ShippedLevels already asks Resources for paths.
    if (!assets.empty()) Engine::Paths::SetAssetDirectory(assets);

    // Any number of faults becomes exit status 1; returning the count itself could wrap to 0 where
    // a status has only eight bits.
    if (check->parsed()) return CheckFiles(files.empty() ? ShippedLevels() : files) == 0 ? 0 : 1;
    reportOptions.boosters = reportBoosters == "on";
    if (report->parsed()) return Report(reportOptions, reportLevels, reportJson);
    if (soak->parsed()) return Soak(soakOptions);
    return 0;
}
