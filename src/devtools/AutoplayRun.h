#pragma once
#include "autoplay/Autoplay.h"

#include <cstdint>
#include <string>

namespace Mintfall {

struct LaunchOptions;

/// One attempt for the autoplay player to play.
struct AttemptSpec {
    int64_t level = 1;
    uint64_t seed = 1;
    double strength = 1.0;
    /// Share of random taps anywhere on the screen (AutoplayOptions::randomTaps).
    double randomTaps = 0;
    /// Output size: the board is the same at any size of this aspect; taps are
    /// screen points, so a replay uses the same size.
    int width = 270;
    int height = 480;
    /// The player uses the booster bar, starting with this stock of every kind
    /// (negative: a fresh profile's, which is none).
    bool boosters = false;
    int boosterStock = -1;
    /// Frames after which a game that has not reached a result counts as stuck.
    int64_t frameLimit = 36000;
    /// Frames without a single tap from the player after which it counts as stuck.
    int64_t idleLimit = 3600;
};

/// How one attempt went.
struct AttemptOutcome {
    /// The player's record; `result` is "win", "loss", "stuck" or "error".
    AutoplayAttempt attempt;
    /// Frames the game ran, start-up included.
    int64_t frames = 0;
    /// Why the game could not start ("error"), or the live-coin counts left
    /// over after the game was torn down (a leak of coins).
    std::string problem;
};

/// Plays single attempts headless in-process, the way the level report and
/// the tests measure the game: each attempt boots a fresh game on an empty
/// data directory (as `mintfall --headless --no-render --data-dir DIR` does),
/// lets the autoplay player play the level until the win or loss panel comes
/// up, and tears the game down again. The same spec gives the same attempt
/// here and from the command line (ReplayCommand).
class AutoplayRun {
public:
    static AttemptOutcome PlayOne(const AttemptSpec& spec);
    /// The launch options PlayOne boots with (data directory aside).
    static LaunchOptions Launch(const AttemptSpec& spec);
    /// The command line that plays the same attempt in the executable.
    static std::string ReplayCommand(const AttemptSpec& spec);
    /// Live coins of every colour (Red to Fake) as "Red 3, Fake 1"; empty when all are 0.
    static std::string LiveCoinsLeft();
};

}  // namespace Mintfall
