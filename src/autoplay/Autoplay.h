#pragma once
#include "autoplay/AutoplayStrategy.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "ui/HudPanel.h"

#include <cstdint>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Component;
}

namespace Mintfall {

class Destructible;
class GameController;
class Group;

/// How the autoplay player behaves.
struct AutoplayOptions {
    /// 0..1: how often the player slips and how wide its choice is (AutoplayStrategy).
    double strength = 1.0;
    /// Seeds the player's own random source; the game's random stream is left alone.
    uint64_t seed = 0;
    /// Share of the player's taps that go to a random point anywhere on the
    /// screen instead of a pile (soak runs shake the interface with them).
    double randomTaps = 0;
    /// Least frames between two taps on the board (a quick player's pace).
    int tapIntervalFrames = 10;
    /// Frames a result panel's button is left alone once it can be pressed.
    int reactionFrames = 12;
    /// Results (win or loss panels) after which the player stops and leaves
    /// the game as it stands; 0 plays on through every panel.
    int resultsToPlay = 0;
    /// Uses the booster bar: undo right after a tap that made things worse,
    /// the extra tray before the tray fills, shuffle when no tap is good.
    bool useBoosters = false;
};

/// One attempt at a level (one load of the puzzle scene) as the player saw it.
struct AutoplayAttempt {
    int64_t level = 0;
    /// "win", "loss", or, for an attempt left for another one without a
    /// result, "abandoned". Empty while the attempt is on.
    std::string result;
    /// Taps aimed at piles, and random taps (AutoplayOptions::randomTaps).
    int taps = 0;
    int randomTaps = 0;
    /// Most coins the main tray held at once.
    int trayPeak = 0;
    int matches = 0;
    int obstaclesBroken = 0;
    int revives = 0;
    /// Frames from the board becoming playable to the result (or the end).
    int64_t frames = 0;
    /// Boosters used, by kind name ("TempTray", "Undo", "Shuffle").
    std::map<std::string, int> boostersUsed;
};

/// A player inside the game that taps the board through the real input path:
/// it only injects taps at screen points (Engine::Input::InjectTap), and it
/// only reads what a player can see: the piles on the screen (projected
/// through the main camera), which coin a tap at a point would reach, the
/// coins in the tray, the current and next match colour, and the panels.
///
/// A pile is tappable when it lies on the board unlocked (collectible), is
/// not on its way to the tray, rests (a pile still falling is left until it
/// settles), and one of its coins is the first thing a tap at that coin's
/// screen point reaches (a pile under others or under the interface is
/// skipped). Coins under grass show no colour: the player counts them as
/// unknown. A fake coin within reach of a pile counts as a coin the tap
/// knocks into the tray.
///
/// Pace: it taps at most every `tapIntervalFrames`, never while a match is
/// being collected or while the match tray is full (it waits for the match
/// to clear), and waits for its last tapped pile to leave the board.
///
/// Lessons: a lesson that freezes the board is read and dismissed with one
/// tap on its instruction (not counted as a tap on a pile); the first-tap
/// lesson leaves one pile tappable, which the player then takes.
///
/// Boosters (when asked to): it taps the bar's buttons only while they show
/// a stock or a free use. The extra tray goes on when the best pile would
/// leave at most one free slot; undo takes back the last tap when it set no
/// match off and every pile now loses (that pile is left alone for the next
/// choice); shuffle comes when no pile is good and the others cannot help,
/// and its preview is confirmed with a tap.
///
/// Results: on a win it presses the next-level button once the button is
/// live; on a loss it takes the revive when a rewarded ad is available
/// (AppController::IsRewardedAdAvailable) and otherwise presses retry; a
/// retry dialog opened by a stray tap is cancelled. Everything runs on the
/// simulated clock when the game does, and the same seed gives the same play.
class Autoplay {
public:
    explicit Autoplay(AutoplayOptions options);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    /// Reads the frame that has just ended and queues the taps for the next
    /// one; the shell calls it before every frame.
    void Update();

    const AutoplayOptions& Options() const { return options_; }
    /// Attempts finished so far (a new scene load finishes the one before).
    const std::vector<AutoplayAttempt>& Attempts() const { return attempts_; }
    /// The attempt on the board, if any.
    const std::optional<AutoplayAttempt>& Current() const { return current_; }
    /// Attempts that reached a result panel (wins and losses, revived or not).
    int Results() const { return results_; }
    /// The player has seen its last result (AutoplayOptions::resultsToPlay) and stopped.
    bool Stopped() const { return options_.resultsToPlay > 0 && results_ >= options_.resultsToPlay; }
    /// Frames since the player last did anything (tap or button); soak runs
    /// use it to spot a game that no longer moves.
    int64_t IdleFrames() const { return idleFrames_; }

    /// Raised when a win or a loss panel first shows, with the attempt so far
    /// (its result set), before the player presses anything on it.
    std::function<void(const AutoplayAttempt&)> onResult;

    /// The screen point at the centre of a screen element (a button), if it is on screen.
    static std::optional<Engine::Vector2> ScreenCentreOf(Engine::Component& element);

private:
    struct Pile {
        Group* group = nullptr;
        Engine::Vector2 point{};
        PileOption option;
    };

    uint64_t NextRandom();
    void TrackAttempt(GameController* gc);
    void FinishAttempt(const char* resultIfOpen);
    void CountObstacles();
    /// Counts what the attempt has seen this frame: tray peak, matches,
    /// broken obstacles, results and revives.
    void Observe(GameController& gc);
    void CountBoosterUses();
    /// Sits out a full-screen ad and closes it once it may (a rewarded one
    /// once its reward is granted); true while an ad is on screen.
    bool HandleAdScreen();
    /// Closes a booster offer that a tap opened; true while one is open.
    bool DismissBoosterOffer();
    bool HandlePanels(HudPanel panel);
    bool PlayBoard(GameController& gc);
    /// A lesson holding the board: the player reads it and taps it away.
    /// True while one does (the board is not played meanwhile).
    bool HandleLesson();
    bool TapElement(Engine::Component* element);
    void TapRandomPoint();
    std::vector<Pile> TappablePiles(GameController& gc) const;
    /// Taps a booster button when the board calls for it; true when it did
    /// (or when a running booster holds the board).
    bool PlayBoosters(const TrayView& tray, const std::vector<Pile>& piles);

    AutoplayOptions options_;
    AutoplayStrategy strategy_;
    uint64_t random_;
    std::vector<AutoplayAttempt> attempts_;
    std::optional<AutoplayAttempt> current_;
    Engine::Ref<GameController> game_;
    bool resultShown_ = false;
    int results_ = 0;
    int64_t frame_ = 0;
    int64_t lastTapFrame_ = -1000000;
    int64_t panelSeenFrame_ = -1;
    HudPanel lastPanel_ = HudPanel::None;
    int64_t idleFrames_ = 0;
    Engine::Ref<Group> lastTapped_;
    /// The forecast score of the last tap, and the matches when it was made.
    double lastTapScore_ = 0;
    int matchesAtLastTap_ = 0;
    bool lastTapUndone_ = false;
    Engine::Ref<Group> undonePile_;
    int64_t lastBoosterFrame_ = -1000000;
    struct BoosterSeen {
        bool valid = false;
        int stock = 0;
        bool cooling = false;
    };
    std::array<BoosterSeen, 4> boosterSeen_{};
    std::vector<Engine::Ref<Destructible>> brokenSeen_;
};

}  // namespace Mintfall
