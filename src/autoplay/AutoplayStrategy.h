#pragma once
#include "core/ColorType.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace Mintfall {

/// What a player can read off the tray at the bottom of the screen.
struct TrayView {
    ColorType current = ColorType::Any;
    /// The waiting match tray's colour; Any when no colour is left for it.
    ColorType next = ColorType::Any;
    /// Coins in (or flying to) the match tray.
    int matchCount = 0;
    /// Coins in (or flying to) the main tray, per colour from Red to Fake.
    std::array<int, CountedColorCount> main{};
    int capacity = 17;

    int MainTotal() const;
};

/// One pile the player could tap: the coins it shows, by colour, and the
/// coins hidden under grass, whose colour the player cannot know.
struct PileOption {
    std::array<int, PlayableColorCount> coins{};
    int hidden = 0;
    /// Fake coins the tap would knock into the tray (a tap breaks at most one).
    int fakes = 0;

    int Total() const;
};

/// Where the tray would stand once a pile's coins are in and the match it
/// completes (if any) has been collected and refilled.
struct TrayForecast {
    /// Coins that go into the match tray.
    int toMatch = 0;
    /// Matches the tap sets off: 0, 1, or 2 when the refill fills the next tray at once.
    int matches = 0;
    /// Main-tray coins after the tap, the match and its refill.
    int mainAfter = 0;
    /// The tap would end the level by the tray's lose rules.
    bool loses = false;
};

/// The greedy player of the autoplay: it weighs every tappable pile by what it
/// does to the tray and taps the best one.
///
/// Each pile is forecast against the tray (coins of the current colour fill the
/// match tray; the rest go to the main tray, with any fake coin the tap knocks
/// loose; a full match tray is collected, drops one fake coin, and pulls up to
/// eight coins of the next colour out of the main tray). Its score: +10 for a
/// match it sets off, +3 for each coin into the match tray; for coins left in
/// the main tray, up to the eighth of their colour, +0.5 each of the next
/// colour when the current match is within three coins of done (−0.3 when it
/// is not: they only wait until it is), −0.6 each joining coins of its colour
/// already there, −1 each of a new colour or hidden under grass; −1.5 for each
/// coin past its colour's eighth and each knocked fake coin. A forecast that
/// leaves fewer than `margin` free slots costs 4 for every slot it eats into
/// the margin, and one that loses the level is taken only when every pile
/// loses (then the one that leaves the fewest coins).
///
/// Strength (0..1) models a weaker player: with probability 1 − strength a tap
/// is a slip to a random tappable pile; otherwise the player takes one of the
/// top k piles, k = 1 + floor((1 − strength) × 4). Strength 1 always takes the
/// best pile. All draws come from the caller's random source, so a seeded
/// player is deterministic.
class AutoplayStrategy {
public:
    /// Free main-tray slots the player tries to keep.
    static constexpr int DefaultMargin = 3;

    explicit AutoplayStrategy(double strength = 1.0, int margin = DefaultMargin);

    double Strength() const { return strength_; }
    int Margin() const { return margin_; }

    static TrayForecast Forecast(const TrayView& tray, const PileOption& pile);
    double Score(const TrayView& tray, const PileOption& pile) const;
    /// Index of the pile to tap, -1 when there is none. `random` returns
    /// uniform 64-bit values.
    template <class Rng>
    int Choose(const TrayView& tray, const std::vector<PileOption>& piles, Rng& random) const {
        return ChooseWith(tray, piles, [&random] { return static_cast<uint64_t>(random()); });
    }
    /// Piles ordered from best to worst (ties keep the given order).
    std::vector<int> Rank(const TrayView& tray, const std::vector<PileOption>& piles) const;
    /// How many of the best piles a player of this strength picks from.
    int TopK() const;

private:
    template <class F>
    int ChooseWith(const TrayView& tray, const std::vector<PileOption>& piles, F next) const;

    double strength_;
    int margin_;
};

template <class F>
int AutoplayStrategy::ChooseWith(const TrayView& tray, const std::vector<PileOption>& piles, F next) const {
    if (piles.empty()) return -1;
    const int n = static_cast<int>(piles.size());
    // Two draws every time, whatever the branch, so one choice never shifts
    // the random stream of the next by its outcome.
    const uint64_t slipDraw = next();
    const uint64_t pickDraw = next();
    const double u = static_cast<double>(slipDraw >> 11) * (1.0 / 9007199254740992.0);
    if (u < 1.0 - strength_) return static_cast<int>(pickDraw % static_cast<uint64_t>(n));
    const std::vector<int> order = Rank(tray, piles);
    const int k = std::min(TopK(), n);
    return order[static_cast<size_t>(pickDraw % static_cast<uint64_t>(k))];
}

}  // namespace Mintfall
