/*
 * Plays autoplay sessions one after another until enough attempts are counted, checking the coin
 * counts as they run. Each session boots its own game, with seed, level, strength, random taps and
 * ads all worked out from the session number, so the same options give the same series of
 * sessions. After each frame the books compare live and matched coins with the number counted when
 * the board was generated. Once the game is destroyed, the live counts must be back at zero before
 * the next session starts.
 */
#include "devtools/AutoplaySoak.h"

#include "autoplay/Autoplay.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/StackController.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "devtools/AutoplayRun.h"
#include "services/ProcessState.h"
#include "GameApp.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace Mintfall {

namespace {

// Frames after a revive while the coins it threw away still count (they are
// destroyed 2 s later) beside the piles it dropped.
constexpr int64_t ReviveSettleFrames = 150;
// The cap holds for the whole run, because the sessions share one map of kinds. Violations that
// Run adds itself do not count towards it.
constexpr size_t ViolationsPerKind = 5;
constexpr double Strengths[] = {1.0, 0.6, 0.3};

/// The coin books of one session, checked after every frame.
class Books {
public:
    // Keeps references to the result and the kinds, so both must outlive the books.
    Books(SoakResult& result, std::map<std::string, size_t>& kinds, std::string where)
        : result_(result), kinds_(kinds), where_(std::move(where)) {}

    // Two checks share this call: with no puzzle scene loaded no coin may be live, and on a
    // generated board each playable colour must add up. The early returns skip only the second.
    void AfterFrame(int64_t frame, const Autoplay& player) {
        frame_ = frame;
        const int revives = player.Current() ? player.Current()->revives : 0;
        // Any change opens the settle window, including the fall back to 0 when the player has no
        // current attempt.
        if (revives != revivesSeen_) {
            revivesSeen_ = revives;
            lastReviveFrame_ = frame;
        }
        // A scene being unloaded is not found by name, but its coins still exist.
        const auto scenes = Engine::Runtime::Instance().scenes().AllScenes();
        const bool puzzleScene =
            std::any_of(scenes.begin(), scenes.end(), [](const Engine::Scene* s) { return s->name() == "game"; });
        if (!puzzleScene) {
            ++result_.unloadChecks;
            const std::string left = AutoplayRun::LiveCoinsLeft();
            if (!left.empty()) Violation("unload", "live coins with no puzzle scene loaded: " + left);
        }
        GameController* gc = GameController::Instance();
        // Another controller means another board, so the old baseline is dropped and a new one is
        // taken once generation is done.
        if (gc != game_.get()) {
            game_ = gc;
            generated_.reset();
            revivesSeen_ = 0;
        }
        if (!gc || !gc->IsGenerationDone() || !gc->GetLevelData()) return;
        StackController* stack = StackController::Instance();
        if (!stack) return;
        // The first frame with a finished board only records the baseline; comparing starts on a
        // later frame.
        if (!generated_) {
            generated_.emplace();
            for (int c = 0; c < PlayableColorCount; ++c)
                (*generated_)[static_cast<size_t>(c)] = Coin::GetCount(static_cast<ColorType>(c));
            level_ = gc->CurrentLevel;
            return;
        }
        // While a match is being collected, its coins can be counted as matched and still be live,
        // which would make the sum too high. After a revive seen at frame 1000, checks resume at
        // frame 1150.
        if (stack->IsMatching || frame - lastReviveFrame_ < ReviveSettleFrames) return;
        ++result_.totalChecks;
        for (int c = 0; c < PlayableColorCount; ++c) {
            const auto color = static_cast<ColorType>(c);
            const int live = Coin::GetCount(color);
            const int matched = stack->matchedColors[static_cast<size_t>(c)];
            const int born = (*generated_)[static_cast<size_t>(c)];
            // With 24 generated and 8 matched, 16 must be live; 15 would mean a coin was lost, 17
            // that one was added or a match was not counted.
            if (live + matched != born)
                Violation("total", fmt::format("level {}: {} has {} live + {} matched, generated {}", level_,
                                               ColorTypeName(color), live, matched, born));
        }
    }

    void Violation(const std::string& kind, const std::string& what) {
        // The count goes up before the test, so the first five of a kind are kept and the sixth is
        // dropped.
        if (++kinds_[kind] > ViolationsPerKind) return;
        result_.violations.push_back(fmt::format("{}, frame {}: {}", where_, frame_, what));
    }

private:
    SoakResult& result_;
    std::map<std::string, size_t>& kinds_;
    std::string where_;
    int64_t frame_ = 0;
    Engine::Ref<GameController> game_;
    std::optional<std::array<int, PlayableColorCount>> generated_;
    int64_t level_ = 0;
    int revivesSeen_ = 0;
    // Starts a full window in the past, so checks are not held back before the first revive.
    int64_t lastReviveFrame_ = -ReviveSettleFrames;
};

// Takes attempts from the player's finished list; any result other than a win or a loss counts as
// abandoned. The attempt a session got stuck in is added by Run instead.
void Count(SoakResult& r, const AutoplayAttempt& a) {
    ++r.attempts;
    if (a.result == "win") ++r.wins;
    else if (a.result == "loss") ++r.losses;
    else ++r.abandoned;
    r.revives += a.revives;
    r.taps += a.taps;
    r.randomTaps += a.randomTaps;
}

}  // namespace

std::string SoakResult::Summary() const {
    return fmt::format(
        "{} attempts in {} sessions: {} won, {} lost, {} abandoned, {} stuck, {} revives; {} taps ({} random); "
        "{} frames; {} total checks, {} unload checks; {} violations",
        attempts, sessions, wins, losses, abandoned, stuck, revives, taps, randomTaps, frames, totalChecks, unloadChecks,
        violations.size());
}

SoakResult AutoplaySoak::Run(const SoakOptions& options) {
    SoakResult result;
    std::map<std::string, size_t> kinds;
    for (int session = 0; result.attempts < options.attempts; ++session) {
        // The last session takes only what remains: 10 attempts at 4 per session are played as 4,
        // 4 and 2.
        const int want = std::min(options.attemptsPerSession, options.attempts - result.attempts);
        AttemptSpec spec;
        spec.seed = options.seed + static_cast<uint64_t>(session);
        // Steps through the levels as 1, 8, 15, 22, 29, 6 and so on. As 7 and 30 share no factor,
        // 30 sessions in a row visit each level from 1 to 30 once.
        spec.level = 1 + (session * 7) % 30;
        spec.strength = Strengths[session % 3];
        spec.width = options.width;
        spec.height = options.height;
        // Random taps alternate by session while ads come in pairs, so four sessions in a row
        // cover all four combinations.
        const bool mixed = session % 2 == 1;
        const bool ads = session % 4 >= 2;
        const std::string where = fmt::format("session {} (seed {}, level {}, strength {}{}{})", session, spec.seed,
                                              spec.level, spec.strength, mixed ? ", random taps" : "", ads ? ", ads" : "");
        Engine::TemporaryDirectory data("mintfall-soak");
        Oriel::ProcessState::Reset();
        const int before = result.attempts;
        bool stuck = false;
        {
            LaunchOptions launch = AutoplayRun::Launch(spec);
            launch.dataDir = data.Path();
            // Replaces the single attempt Launch asks for; the loop below decides when the session
            // has played enough.
            launch.attempts = 0;
            // Sessions with ads watch short videos on the real ad screen; the
            // others find no video to watch and retry.
            launch.settingsDir = Engine::Files::Join(data.Path(), "settings");
            // The settings are written before the game is constructed and lie in the session's own
            // directory, so sessions with and without ads do not share them.
            std::filesystem::create_directories(launch.settingsDir);
            Engine::Files::WriteTextAtomic(
                Engine::Files::Join(launch.settingsDir, "AdMediation.json"),
                ads ? R"({"initDelay": 0, "rewarded": {"latency": 0.2, "length": 1, "closeAfter": 1}})"
                    : R"({"rewarded": {"fill": 0}})");
            GameApp game(launch);
            std::string error;
            if (!game.Boot(&error)) {
                result.violations.push_back(where + ": the game did not start: " + error);
                // Leaves the session loop, not just this block: a failed boot ends the whole run
                // and the session is not counted.
                break;
            }
            // Starts from the options the game booted with, so the strength from the launch is
            // kept and only the share of random taps changes.
            AutoplayOptions play = game.autoplay()->Options();
            play.randomTaps = mixed ? options.randomTaps : 0;
            Autoplay& player = game.StartAutoplay(play);
            Books books(result, kinds, where);
            int64_t frame = 0, attemptStart = 0;
            size_t finished = 0;
            while (static_cast<int>(player.Attempts().size()) < want) {
                game.Step();
                ++frame;
                if (options.afterFrame) options.afterFrame(frame);
                books.AfterFrame(frame, player);
                // A newly finished attempt restarts the frame limit, which therefore applies to
                // each attempt and not to the session.
                if (player.Attempts().size() != finished) {
                    finished = player.Attempts().size();
                    attemptStart = frame;
                }
                if (player.IdleFrames() > options.idleLimit || frame - attemptStart > options.attemptFrameLimit) {
                    stuck = true;
                    break;
                }
            }
            result.frames += frame;
            for (const AutoplayAttempt& a : player.Attempts()) Count(result, a);
            // The unfinished attempt is counted here because it is not in the player's list. This
            // also moves the total forward, so a stuck session does not end the run.
            if (stuck) {
                ++result.stuck;
                ++result.attempts;
                result.violations.push_back(fmt::format("{}: stuck at frame {} on level {} (panel {})", where, frame,
                                                        player.Current() ? player.Current()->level : 0,
                                                        GameController::Instance()
                                                            ? ResultPanelName(GameController::Instance()->ShownPanel())
                                                            : std::string("no board")));
            }
        }
        // The game is gone: so is every coin it made.
        const std::string left = AutoplayRun::LiveCoinsLeft();
        if (!left.empty()) {
            result.violations.push_back(where + ": live coins after the game was torn down: " + left);
            // Without this, the leftover coins would be carried into the next session's baseline
            // and reported again there.
            Coin::ResetCounts();
        }
        Oriel::ProcessState::Reset();
        ++result.sessions;
        if (options.progress)
            options.progress(fmt::format("{}: {} attempts", where, result.attempts - before));
        if (result.attempts == before) break;  // a session that plays nothing would loop for ever
    }
    return result;
}

}  // namespace Mintfall
