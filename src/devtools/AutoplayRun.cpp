/*
 * Runs one attempt from start to end: the spec becomes launch options, a game is stepped until its
 * player stops or a limit is hit, and the player's record is copied out. The launch options and
 * the replay command are built separately from the same spec fields, so a change to one needs the
 * same change in the other. Coin counts are static and outlive the game, which is why they can be
 * read after it is gone.
 */
#include "devtools/AutoplayRun.h"

#include "core/Coin.h"
#include "engine/Files.h"
#include "GameApp.h"
#include "services/ProcessState.h"

#include <spdlog/fmt/fmt.h>

#include <cstdlib>
#include <filesystem>
#include <locale>
#include <memory>

namespace Mintfall {

namespace {


}  // namespace

std::string AutoplayRun::LiveCoinsLeft() {
    std::string out;
    for (int c = 0; c < CountedColorCount; ++c) {
        const auto color = static_cast<ColorType>(c);
        const int32_t n = Coin::GetCount(color);
        // Only an exact zero is skipped, so a count that fell below zero is listed as well.
        if (n == 0) continue;
        if (!out.empty()) out += ", ";
        out += fmt::format("{} {}", ColorTypeName(color), n);
    }
    return out;
}

LaunchOptions AutoplayRun::Launch(const AttemptSpec& spec) {
    LaunchOptions o;
    o.headless = true;
    o.render = false;
    o.seed = static_cast<int64_t>(spec.seed);
    o.level = spec.level;
    o.width = spec.width;
    o.height = spec.height;
    o.autoplay = spec.strength;
    o.attempts = 1;
    o.boosterStock = spec.boosterStock;
    o.autoplayBoosters = spec.boosters;
    return o;
}

std::string AutoplayRun::ReplayCommand(const AttemptSpec& spec) {
    std::string command =
        fmt::format("mintfall --headless --size {}x{} --data-dir \"$(mktemp -d)\" --seed {} --level {} --autoplay {} --attempts 1",
                    spec.width, spec.height, spec.seed, spec.level, spec.strength);
    // Zero is a real stock and is written out; only a negative one leaves the flag off.
    if (spec.boosterStock >= 0) command += fmt::format(" --booster-stock {}", spec.boosterStock);
    if (spec.boosters) command += " --autoplay-boosters";
    return command;
}

AttemptOutcome AutoplayRun::PlayOne(const AttemptSpec& spec) {
    AttemptOutcome out;
    out.attempt.level = spec.level;
    // Declared outside the game's block so that the directory is still there while the game is
    // torn down.
    Engine::TemporaryDirectory data("mintfall-autoplay");
    Oriel::ProcessState::Reset();
    {
        LaunchOptions o = Launch(spec);
        o.dataDir = data.Path();
        GameApp game(o);
        std::string error;
        if (!game.Boot(&error)) {
            out.attempt.result = "error";
            out.problem = error;
        } else {
            Autoplay* player = game.autoplay();
            if (player && spec.randomTaps > 0) {
                // The spec's share of random taps replaces the launch's none.
                AutoplayOptions play = player->Options();
                play.randomTaps = spec.randomTaps;
                player = &game.StartAutoplay(play);
            }
            int64_t frames = 0;
            while (player && !player->Stopped() && frames < spec.frameLimit) {
                game.Step();
                ++frames;
                // Leaving here keeps Stopped() false, which is what marks the attempt as stuck
                // below.
                if (player->IdleFrames() > spec.idleLimit) break;
            }
            out.frames = frames;
            if (player && player->Current()) out.attempt = *player->Current();
            // Set after the record is copied, since the copy would overwrite it.
            if (!player || !player->Stopped()) out.attempt.result = "stuck";
        }
    }
    // Everything the game made is gone with it: a coin still counted is a leak.
    const std::string left = LiveCoinsLeft();
    if (!left.empty()) {
        out.problem = "live coins left after the game: " + left;
        // The counts are shared by the whole process; left as they are, the next attempt would
        // report the same coins again.
        Coin::ResetCounts();
    }
    Oriel::ProcessState::Reset();
    return out;
}

}  // namespace Mintfall
