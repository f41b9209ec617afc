/*
 * Plays a range of levels with the autoplay player and sums the results up per level, as JSON and
 * as a text table. Play builds one spec per level and seed, then runs them either in this process
 * or over forked workers that hand their outcomes back through JSON-lines files in a temporary
 * directory. Outcomes stay index-aligned with the specs on both paths, so the number of jobs does
 * not change the order of the runs. Summarize groups those runs by the level in their spec, and
 * Table formats only what Summarize wrote, so their key names must agree.
 */
#include "devtools/LevelReport.h"

#include "core/LevelLoader.h"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <thread>

namespace Mintfall {

namespace {

// The keys must match those in OutcomeFromJson, or a forked run loses the value. "playFrames"
// holds the attempt's own frame count and "frames" the outcome's.
nlohmann::json OutcomeToJson(const AttemptOutcome& o) {
    const AutoplayAttempt& a = o.attempt;
    return {{"result", a.result},     {"taps", a.taps},         {"randomTaps", a.randomTaps},
            {"trayPeak", a.trayPeak}, {"matches", a.matches},   {"obstaclesBroken", a.obstaclesBroken},
            {"revives", a.revives},   {"playFrames", a.frames}, {"frames", o.frames},
            {"problem", o.problem},   {"boostersUsed", a.boostersUsed}};
}

// A missing key falls back to a default instead of throwing. A missing result becomes "error",
// which Summarize keeps out of the averages.
AttemptOutcome OutcomeFromJson(const nlohmann::json& j) {
    AttemptOutcome o;
    AutoplayAttempt& a = o.attempt;
    a.result = j.value("result", std::string("error"));
    a.taps = j.value("taps", 0);
    a.randomTaps = j.value("randomTaps", 0);
    a.trayPeak = j.value("trayPeak", 0);
    a.matches = j.value("matches", 0);
    a.obstaclesBroken = j.value("obstaclesBroken", 0);
    a.revives = j.value("revives", 0);
    a.frames = j.value("playFrames", int64_t{0});
    o.frames = j.value("frames", int64_t{0});
    o.problem = j.value("problem", std::string());
    // Anything but an object is ignored, and so are counts that are not integers, which leaves
    // those boosters out of the map.
    if (auto used = j.find("boostersUsed"); used != j.end() && used->is_object())
        for (auto& [kind, n] : used->items())
            if (n.is_number_integer()) a.boostersUsed[kind] = n.get<int>();
    return o;
}

// An empty list gives 0 rather than a division by zero, so a level where every attempt failed
// still gets plain numbers.
double Mean(const std::vector<double>& v) {
    return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// Scales, rounds to a whole number and scales back: Round(0.6667, 3) goes through 666.7 and 667 to
// 0.667.
double Round(double v, int digits) {
    const double f = std::pow(10.0, digits);
    return std::round(v * f) / f;
}

// The caller computes v even when `has` is false. Without a win, (1 - p) / p divides by zero, and
// returning null here keeps that value out of the report.
nlohmann::json NumberOrNull(bool has, double v, int digits) { return has ? nlohmann::json(Round(v, digits)) : nlohmann::json(); }

// Plays specs[w], specs[w + jobs], … and writes one JSON line per attempt.
void Worker(const std::vector<AttemptSpec>& specs, size_t first, size_t stride, const std::string& file) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) return;
    // Striding deals the specs out like cards: with 7 specs and 3 workers, worker 1 plays 1 and 4.
    // Specs are ordered by level, so each worker gets a mix of levels instead of one block of
    // them.
    for (size_t i = first; i < specs.size(); i += stride) {
        nlohmann::json line = OutcomeToJson(AutoplayRun::PlayOne(specs[i]));
        // The index ties the line to its spec, since the reader goes through the files worker by
        // worker and not in spec order.
        line["index"] = i;
        std::fprintf(out, "%s\n", line.dump().c_str());
        // Flushed after each attempt, so a worker that crashes later still leaves the attempts it
        // finished.
        std::fflush(out);
    }
    std::fclose(out);
}

// Forks the workers, waits for them, then merges their files by index. An attempt that left no
// readable line comes back as an "error" outcome, so the result always has one entry per spec.
std::vector<AttemptOutcome> PlayForked(const std::vector<AttemptSpec>& specs, size_t jobs) {
    std::vector<AttemptOutcome> outcomes(specs.size());
    std::vector<bool> got(specs.size(), false);
    // mkdtemp overwrites the X's in place, so this must be a writable string; afterwards it holds
    // the name of the real directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "mintfall-report-XXXXXX").string();
    // Without a directory there is no way to pass results back, so everything is played here, one
    // after another.
    if (!::mkdtemp(pattern.data())) {
        for (size_t i = 0; i < specs.size(); ++i) outcomes[i] = AutoplayRun::PlayOne(specs[i]);
        return outcomes;
    }
    const std::filesystem::path dir = pattern;
    std::vector<pid_t> workers;
    // Text still waiting in stdio buffers would be copied into each child by fork and could then
    // be printed more than once.
    std::fflush(nullptr);
    for (size_t w = 0; w < jobs; ++w) {
        const std::string file = (dir / fmt::format("worker_{}.jsonl", w)).string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            Worker(specs, w, jobs, file);
            // Ends the child without running the exit handlers and static destructors it inherited
            // from the parent. Worker has already closed its file by then.
            std::_Exit(0);
        }
        if (pid > 0) workers.push_back(pid);
        else Worker(specs, w, jobs, file);  // no process to spare: play this share here
    }
    std::vector<std::string> ends;
    // All children must have ended before the files are read, or lines still to come would be
    // missed. A death by signal is noted for the attempts it left open.
    for (pid_t pid : workers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) ends.push_back(fmt::format("worker process ended by signal {}", WTERMSIG(status)));
    }
    for (size_t w = 0; w < jobs; ++w) {
        std::ifstream in(dir / fmt::format("worker_{}.jsonl", w));
        std::string line;
        while (std::getline(in, line)) {
            // With exceptions off, a broken line gives a discarded value. That is how a line cut
            // short by a dying worker is skipped while the complete ones before it count.
            const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded() || !j.contains("index")) continue;
            const size_t i = j["index"].get<size_t>();
            if (i >= specs.size()) continue;
            outcomes[i] = OutcomeFromJson(j);
            got[i] = true;
        }
    }
    // The error_code overload does not throw, so a failed clean-up cannot cost the finished
    // results.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    // Gives each attempt without a result its level and a reason. If workers died by signal, the
    // reason is the first such death in worker order.
    for (size_t i = 0; i < specs.size(); ++i) {
        if (got[i]) continue;
        outcomes[i].attempt.level = specs[i].level;
        outcomes[i].attempt.result = "error";
        outcomes[i].problem = ends.empty() ? "the worker process left no result" : ends.front();
    }
    return outcomes;
}

}  // namespace

// Explicit seeds win, and `runs` and `firstSeed` are then ignored. Otherwise firstSeed 5 with 3
// runs gives 5, 6, 7, and a run count of 0 or less gives none.
std::vector<uint64_t> LevelReport::Seeds(const LevelReportOptions& options) {
    if (!options.seeds.empty()) return options.seeds;
    std::vector<uint64_t> seeds;
    for (int i = 0; i < options.runs; ++i) seeds.push_back(options.firstSeed + static_cast<uint64_t>(i));
    return seeds;
}

std::vector<LevelReportRun> LevelReport::Play(const LevelReportOptions& options) {
    std::vector<AttemptSpec> specs;
    for (int level = options.firstLevel; level <= options.lastLevel; ++level)
        for (uint64_t seed : Seeds(options)) {
            AttemptSpec spec;
            spec.level = level;
            spec.seed = seed;
            spec.strength = options.strength;
            spec.boosters = options.boosters;
            spec.boosterStock = options.boosterStock;
            specs.push_back(spec);
        }
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    size_t jobs = options.jobs > 0 ? static_cast<size_t>(options.jobs) : std::max(1u, std::thread::hardware_concurrency());
    // More workers than attempts would have nothing to play. With no specs at all this gives 0
    // jobs, which takes the in-process branch below and plays nothing.
    jobs = std::min(jobs, specs.size());

    std::vector<AttemptOutcome> outcomes;
    if (jobs <= 1) {
        for (const AttemptSpec& spec : specs) outcomes.push_back(AutoplayRun::PlayOne(spec));
    } else {
        outcomes = PlayForked(specs, jobs);
    }
    std::vector<LevelReportRun> runs;
    for (size_t i = 0; i < specs.size(); ++i) runs.push_back({specs[i], outcomes[i]});
    return runs;
}

// Takes the same options as Play, because the seeds and the level range are derived from them
// again. A level without runs still gets a row, with zeros and nulls.
nlohmann::json LevelReport::Summarize(const LevelReportOptions& options, const std::vector<LevelReportRun>& runs) {
    nlohmann::json report;
    const std::vector<uint64_t> seeds = Seeds(options);
    report["runs"] = seeds.size();
    report["strength"] = options.strength;
    report["seeds"] = seeds;
    report["boosters"] = options.boosters ? "on" : "off";
    // A negative stock stands for a fresh profile with no boosters, so it is reported as 0.
    report["boosterStock"] = std::max(0, options.boosterStock);
    // Builds one replay command for the whole report: level and seed are set to 0, then swapped
    // for the words LEVEL and SEED. A piece of text that is not found is left as it is.
    AttemptSpec example;
    example.strength = options.strength;
    example.seed = 0;
    example.level = 0;
    example.boosters = options.boosters;
    example.boosterStock = options.boosterStock;
    std::string replay = AutoplayRun::ReplayCommand(example);
    for (auto [from, to] : {std::pair<std::string, std::string>{"--seed 0", "--seed SEED"}, {"--level 0", "--level LEVEL"}})
        if (auto at = replay.find(from); at != std::string::npos) replay.replace(at, from.size(), to);
    report["replay"] = replay;
    nlohmann::json levels = nlohmann::json::array();
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        int played = 0, wins = 0, losses = 0, stuck = 0;
        std::vector<double> winTaps, peaks, matches, obstacles, frames;
        std::map<std::string, double> used;
        int peakMax = 0;
        nlohmann::json lossSeeds = nlohmann::json::array(), stuckSeeds = nlohmann::json::array(),
                       problems = nlohmann::json::array();
        for (const LevelReportRun& r : runs) {
            if (r.spec.level != level) continue;
            const AutoplayAttempt& a = r.outcome.attempt;
            // Collected before errors are skipped, so a failed attempt is still listed although it
            // counts nowhere else.
            if (!r.outcome.problem.empty())
                problems.push_back(fmt::format("seed {}: {}", r.spec.seed, r.outcome.problem));
            if (a.result == "error") continue;
            ++played;
            peaks.push_back(a.trayPeak);
            peakMax = std::max(peakMax, a.trayPeak);
            matches.push_back(a.matches);
            obstacles.push_back(a.obstaclesBroken);
            frames.push_back(static_cast<double>(a.frames));
            for (const auto& [kind, n] : a.boostersUsed) used[kind] += n;
            if (a.result == "win") {
                ++wins;
                winTaps.push_back(a.taps);
            } else if (a.result == "loss") {
                ++losses;
                lossSeeds.push_back(r.spec.seed);
            } else {
                // Every result other than "win", "loss" and "error" lands here, so wins, losses
                // and stuck add up to `played`.
                ++stuck;
                stuckSeeds.push_back(r.spec.seed);
            }
        }
        const double p = played > 0 ? static_cast<double>(wins) / played : 0.0;
        std::sort(winTaps.begin(), winTaps.end());
        // Rounds a twentieth of the wins up, with at least one: 30 wins give 1.5, so 2 runs.
        // Without wins this is still 1, and the min on the next line keeps the range inside the
        // empty list.
        const size_t best = std::max<size_t>(1, static_cast<size_t>(std::ceil(0.05 * static_cast<double>(winTaps.size()))));
        const std::vector<double> bestTaps(winTaps.begin(), winTaps.begin() + static_cast<std::ptrdiff_t>(std::min(best, winTaps.size())));
        // Attempts per win counts the failures before a win: 4 wins in 10 give p = 0.4 and 0.6 /
        // 0.4 = 1.5. Play seconds take 60 frames to the second.
        levels.push_back({{"level", level},
                          {"played", played},
                          {"wins", wins},
                          {"losses", losses},
                          {"stuck", stuck},
                          {"winRate", Round(p, 3)},
                          {"attemptsPerWin", NumberOrNull(wins > 0, (1.0 - p) / p, 2)},
                          {"tapsPerWin", NumberOrNull(wins > 0, Mean(winTaps), 1)},
                          {"best5PercentTaps", NumberOrNull(wins > 0, Mean(bestTaps), 1)},
                          {"trayPeak", Round(Mean(peaks), 1)},
                          {"trayPeakMax", peakMax},
                          {"matches", Round(Mean(matches), 1)},
                          {"obstaclesBroken", Round(Mean(obstacles), 1)},
                          {"playSeconds", Round(Mean(frames) / 60.0, 1)},
                          {"boostersUsed", [&] {
                               // The three kinds are named here so that each key is present even
                               // if unused; used[kind] then inserts a 0.
                               nlohmann::json mean = nlohmann::json::object();
                               for (const char* kind : {"TempTray", "Undo", "Shuffle"})
                                   mean[kind] = played > 0 ? Round(used[kind] / played, 2) : 0.0;
                               return mean;
                           }()},
                          {"lossSeeds", lossSeeds},
                          {"stuckSeeds", stuckSeeds},
                          {"problems", problems}});
    }
    report["levels"] = levels;
    return report;
}

std::string LevelReport::Table(const nlohmann::json& report) {
    // Shows null, which stands for a level without a win, as "-".
    auto cell = [](const nlohmann::json& v, int digits) {
        if (v.is_null()) return std::string("-");
        return fmt::format("{:.{}f}", v.get<double>(), digits);
    };
    std::string out = fmt::format("{} runs per level, strength {}, boosters {} (starting stock {} of each)\n",
                                  report.value("runs", 0), report.value("strength", 0.0),
                                  report.value("boosters", std::string("off")), report.value("boosterStock", 0));
    out += "level  win%  att/win  taps/win  best5%  trayPeak(max)  matches  obstacles  secs  tray/undo/shuffle  loss seeds\n";
    for (const nlohmann::json& l : report["levels"]) {
        // Lost and stuck seeds share the last column, as in "4 9 12(stuck)".
        std::string seeds;
        for (const auto& s : l["lossSeeds"]) seeds += (seeds.empty() ? "" : " ") + std::to_string(s.get<uint64_t>());
        for (const auto& s : l["stuckSeeds"]) seeds += (seeds.empty() ? "" : " ") + std::to_string(s.get<uint64_t>()) + "(stuck)";
        const nlohmann::json used = l.value("boostersUsed", nlohmann::json::object());
        const std::string usedCell = fmt::format("{:.1f}/{:.1f}/{:.1f}", used.value("TempTray", 0.0), used.value("Undo", 0.0),
                                                 used.value("Shuffle", 0.0));
        out += fmt::format("{:>5}  {:>4.0f}  {:>7}  {:>8}  {:>6}  {:>8.1f} ({:>2})  {:>7.1f}  {:>9.1f}  {:>4.1f}  {:>17}  {}\n",
                           l["level"].get<int>(), 100.0 * l["winRate"].get<double>(), cell(l["attemptsPerWin"], 2),
                           cell(l["tapsPerWin"], 1), cell(l["best5PercentTaps"], 1), l["trayPeak"].get<double>(),
                           l["trayPeakMax"].get<int>(), l["matches"].get<double>(), l["obstaclesBroken"].get<double>(),
                           l["playSeconds"].get<double>(), usedCell, seeds);
        for (const auto& p : l["problems"]) out += fmt::format("       problem: {}\n", p.get<std::string>());
    }
    return out;
}

// The outputs are written only on success, so a caller's defaults survive a bad text.
bool LevelReport::ParseLevelRange(const std::string& text, int& first, int& last) {
    int a = 0, b = 0;
    char dash = 0, extra = 0;
    // The count of fields read tells the forms apart: "5" gives 1 and "3-7" gives 3. "5x" and "3-"
    // give 2, and "3-7x" fills `extra` and gives 4, so these are refused.
    const int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
    if (n == 1) b = a;
    else if (n != 3 || dash != '-') return false;
    if (a < 1 || b > LevelLoader::ResourceCount || a > b) return false;
    first = a;
    last = b;
    return true;
}

}  // namespace Mintfall
