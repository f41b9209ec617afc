/*
 * Checks the tray forecast and the pile choice of AutoplayStrategy on hand-built positions, with
 * no board or scene behind them. Two helpers turn short colour lists into a tray and into piles.
 * The first test pins the arithmetic of a tap: coins to the match tray, matches made, coins left
 * in the main tray and whether the tap loses. The second pins the order in which a player of
 * strength 1.0 ranks piles, and the third measures how lower strengths spread their choices over
 * 400 seeded taps.
 */
#include "autoplay/AutoplayStrategy.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using Mintfall::AutoplayStrategy;
using Mintfall::ColorType;
using Mintfall::PileOption;
using Mintfall::TrayForecast;
using Mintfall::TrayView;

namespace {

// Counts are added per colour, so a colour listed twice accumulates instead of replacing the
// earlier entry. The colour's numeric value is the index into the main tray's counts. Capacity
// covers the main tray alone; the coins in the match tray are given apart as `match`.
TrayView Tray(ColorType current, ColorType next, int match, std::vector<std::pair<ColorType, int>> main, int capacity = 17) {
    TrayView t;
    t.current = current;
    t.next = next;
    t.matchCount = match;
    t.capacity = capacity;
    for (auto [c, n] : main) t.main[static_cast<size_t>(c)] += n;
    return t;
}

// Hidden coins are kept as a bare number because they have no colour to count under. The forecast
// still charges them a slot each.
PileOption Pile(std::vector<std::pair<ColorType, int>> coins, int hidden = 0) {
    PileOption p;
    p.hidden = hidden;
    for (auto [c, n] : coins) p.coins[static_cast<size_t>(c)] += n;
    return p;
}

// A match needs eight coins of the current colour. With 6 red waiting and 3 more tapped, 2
// complete the match and 1 goes to the main tray, making 7 + 1 = 8 there; the match then pulls out
// the 3 blue ones and leaves 5.
TEST(AutoplayStrategyTest, ForecastFollowsTheTrayRules) {
    using C = ColorType;
    struct Case {
        const char* name;
        TrayView tray;
        PileOption pile;
        // Filled by position in the table: coins to the match tray, matches, main tray count
        // afterwards, and whether the tap loses.
        TrayForecast want;
    };
    // The cases around capacity 17 show the order of the checks. At 16 + 2 = 18 the tap loses
    // before the match is counted, so matches stays 0. At exactly 17 with a match pending, the
    // match is counted and the outcome depends on whether the next colour is there to be pulled
    // out.
    const Case cases[] = {
        {"current colour fills the match tray, the rest waits", Tray(C::Red, C::Blue, 5, {}),
         Pile({{C::Red, 2}, {C::Green, 2}}), {2, 0, 2, false}},
        {"a completed match pulls the next colour out of the main tray",
         Tray(C::Red, C::Blue, 6, {{C::Blue, 3}, {C::Green, 4}}), Pile({{C::Red, 3}}), {2, 1, 5, false}},
        {"eight of the next colour waiting make a second match at once", Tray(C::Red, C::Blue, 7, {{C::Blue, 9}}),
         Pile({{C::Red, 1}}), {1, 2, 1, false}},
        {"a match takes one fake coin with it", Tray(C::Red, C::Blue, 7, {{C::Fake, 2}, {C::Green, 3}}),
         Pile({{C::Red, 1}}), {1, 1, 4, false}},
        {"the tap that fills the main tray with no match pending loses", Tray(C::Red, C::Blue, 2, {{C::Green, 14}}),
         Pile({{C::Yellow, 3}}), {0, 0, 17, true}},
        {"one slot short of full still plays", Tray(C::Red, C::Blue, 2, {{C::Green, 13}}), Pile({{C::Yellow, 3}}),
         {0, 0, 16, false}},
        {"a full main tray with a match and none of the next colour loses",
         Tray(C::Red, C::Blue, 7, {{C::Green, 16}}), Pile({{C::Red, 2}}), {1, 1, 17, true}},
        {"a full main tray with a match and the next colour in it is freed",
         Tray(C::Red, C::Blue, 7, {{C::Green, 14}, {C::Blue, 2}}), Pile({{C::Red, 2}}), {1, 1, 15, false}},
        {"over capacity even with a match loses", Tray(C::Red, C::Blue, 7, {{C::Green, 16}}),
         Pile({{C::Red, 1}, {C::Green, 2}}), {1, 0, 18, true}},
        {"hidden coins take slots", Tray(C::Red, C::Blue, 0, {{C::Green, 10}}), Pile({{C::Red, 1}}, 3),
         {1, 0, 13, false}},
        {"no colour left: nothing goes to a match tray", Tray(C::Any, C::Any, 0, {}), Pile({{C::Red, 2}}),
         {0, 0, 2, false}},
        {"the extra tray's capacity counts", Tray(C::Red, C::Blue, 0, {{C::Green, 16}}, 20), Pile({{C::Yellow, 3}}),
         {0, 0, 19, false}},
    };
    for (const Case& c : cases) {
        const TrayForecast f = AutoplayStrategy::Forecast(c.tray, c.pile);
        EXPECT_EQ(f.toMatch, c.want.toMatch) << c.name;
        EXPECT_EQ(f.matches, c.want.matches) << c.name;
        EXPECT_EQ(f.mainAfter, c.want.mainAfter) << c.name;
        EXPECT_EQ(f.loses, c.want.loses) << c.name;
    }
}

// Choose returns an index into the list of piles, and Rank returns those indices from best to
// worst. At strength 1.0 the choice is the head of the ranking.
TEST(AutoplayStrategyTest, TheStrongPlayerPrefersMatchesThenTheCurrentAndNextColoursAndAvoidsFillingTheTray) {
    using C = ColorType;
    const AutoplayStrategy strong(1.0);
    std::mt19937_64 rng(7);
    // A pile that completes the match beats a bigger pile of the current colour that does not.
    {
        // Seven reds are waiting, so the single red of pile 1 makes the eighth and outweighs the
        // larger piles.
        const TrayView t = Tray(C::Red, C::Blue, 7, {{C::Green, 2}});
        const std::vector<PileOption> piles{Pile({{C::Green, 3}}), Pile({{C::Red, 1}}), Pile({{C::Blue, 4}})};
        EXPECT_EQ(strong.Choose(t, piles, rng), 1);
    }
    // No current colour anywhere: the next colour is the cheapest wait.
    {
        const TrayView t = Tray(C::Red, C::Blue, 2, {{C::Green, 2}});
        const std::vector<PileOption> piles{Pile({{C::Yellow, 2}}), Pile({{C::Blue, 2}}), Pile({{C::Green, 2}})};
        EXPECT_EQ(strong.Choose(t, piles, rng), 1);
        // Next best joins the green already waiting rather than opening a new colour.
        EXPECT_EQ(strong.Rank(t, piles), (std::vector<int>{1, 2, 0}));
    }
    // Near the top: the pile that keeps the margin wins over one that fills the tray, and
    // a losing pile is taken only when all lose (then the one leaving the fewest coins).
    {
        // From 12 coins, pile 0 leads to 16, one short of full, and pile 2 to 17, which loses.
        // Pile 1 adds just its green one, since the red goes to the match tray, and ends at 13.
        const TrayView t = Tray(C::Red, C::Blue, 0, {{C::Green, 12}});
        const std::vector<PileOption> piles{Pile({{C::Yellow, 4}}), Pile({{C::Green, 1}, {C::Red, 1}}),
                                            Pile({{C::Purple, 5}})};
        EXPECT_EQ(strong.Choose(t, piles, rng), 1);
        // Each pile loses here, ending at 20, 18 and 19 coins, so the one that ends at 18 is
        // taken.
        const TrayView full = Tray(C::Red, C::Blue, 0, {{C::Green, 16}});
        const std::vector<PileOption> losing{Pile({{C::Yellow, 4}}), Pile({{C::Purple, 2}}), Pile({{C::Pink, 3}})};
        EXPECT_EQ(strong.Choose(full, losing, rng), 1);
    }
    EXPECT_EQ(strong.Choose(Tray(C::Red, C::Blue, 0, {}), {}, rng), -1);
}

TEST(AutoplayStrategyTest, WeakerPlayersSlipAndWidenTheirChoiceDeterministically) {
    using C = ColorType;
    const TrayView t = Tray(C::Red, C::Blue, 0, {});
    std::vector<PileOption> piles;
    for (int i = 0; i < 8; ++i) piles.push_back(Pile({{C::Red, 8 - i}}));  // pile 0 is best, 7 worst
    EXPECT_EQ(AutoplayStrategy(1.0).TopK(), 1);
    EXPECT_EQ(AutoplayStrategy(0.5).TopK(), 3);
    EXPECT_EQ(AutoplayStrategy(0.0).TopK(), 5);
    EXPECT_EQ(AutoplayStrategy(7.0).Strength(), 1.0) << "clamped";

    // Each call starts a fresh generator from its seed, so two runs with equal strength and seed
    // can be compared element by element.
    auto picks = [&](double strength, uint64_t seed) {
        std::mt19937_64 rng(seed);
        const AutoplayStrategy s(strength);
        std::vector<int> out;
        for (int i = 0; i < 400; ++i) out.push_back(s.Choose(t, piles, rng));
        return out;
    };
    const std::vector<int> strong = picks(1.0, 3);
    EXPECT_EQ(std::set<int>(strong.begin(), strong.end()), std::set<int>{0});

    const std::vector<int> medium = picks(0.75, 3);
    int best = 0, slips = 0;
    for (int p : medium) {
        if (p == 0) ++best;
        if (p >= 2) ++slips;  // only a random slip reaches past the top two
    }
    // If three quarters of the taps split evenly over the top two and the rest fall evenly on all
    // eight piles, pile 0 is expected about 162 times in 400 and piles 2 to 7 about 75 times. The
    // bounds leave wide room around both numbers.
    EXPECT_GT(best, 120) << "the best pile is one of the top two, half the time";
    EXPECT_GT(slips, 40) << "about a quarter of the taps are random";
    EXPECT_LT(slips, 140);

    const std::vector<int> weakest = picks(0.0, 3);
    EXPECT_EQ(std::set<int>(weakest.begin(), weakest.end()).size(), piles.size()) << "every pile is reached";
    EXPECT_EQ(picks(0.75, 3), medium) << "the same seed gives the same choices";
    EXPECT_NE(picks(0.75, 4), medium);
}

}  // namespace
