#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Mintfall {

struct SoakOptions {
    /// Level attempts (loads of the puzzle scene) to play in all.
    int attempts = 1000;
    uint64_t seed = 1;
    /// Attempts played in one boot of the game before it is torn down and booted again.
    int attemptsPerSession = 20;
    /// Share of random taps in the sessions that mix them in (every other one).
    double randomTaps = 0.15;
    int width = 270;
    int height = 480;
    /// Frames without a tap or button press after which a session counts as stuck.
    int64_t idleLimit = 3600;
    /// Frames one attempt may take before its session counts as stuck.
    int64_t attemptFrameLimit = 36000;
    /// Runs after every frame, before the checks (tests break the books with it on purpose).
    std::function<void(int64_t frame)> afterFrame;
    /// Told one line per session, for progress.
    std::function<void(const std::string&)> progress;
};

struct SoakResult {
    int sessions = 0;
    int attempts = 0;
    int wins = 0;
    int losses = 0;
    /// Attempts left without a result (a stray tap on the in-game retry).
    int abandoned = 0;
    int stuck = 0;
    int revives = 0;
    int64_t taps = 0;
    int64_t randomTaps = 0;
    int64_t frames = 0;
    /// Frames on which the coin totals were compared, and frames with no
    /// puzzle scene on which every live count was checked to be 0.
    int64_t totalChecks = 0;
    int64_t unloadChecks = 0;
    /// Every broken rule, with where it happened (the first few of each kind).
    std::vector<std::string> violations;

    std::string Summary() const;
};

/// A long run of the game played by the autoplay player with random taps mixed
/// in, that checks the coin books on every frame:
/// - while no puzzle scene is loaded (between two attempts, and after the
///   game is torn down) the live-coin count of every colour is 0;
/// - from the end of level generation on, each playable colour's live count
///   plus its matched coins equals the count the board was generated with,
///   whenever no match is being collected and no revive is under way (their
///   coins are counted in two places for a moment).
/// Sessions vary the start level, the player's strength (1, 0.6, 0.3),
/// random taps (every other session) and rewarded ads (granted at once in
/// half the sessions, so losses lead to revives there and to retries
/// elsewhere). Built with the sanitizers, it also finds crashes and leaks.
class AutoplaySoak {
public:
    static SoakResult Run(const SoakOptions& options);
};

}  // namespace Mintfall
