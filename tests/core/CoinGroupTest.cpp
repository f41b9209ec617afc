/*
 * Checks how piles take colours from a shared colour list, how the per-colour coin counts follow
 * painting and destruction, and how coins jump. Init paints a pile and removes what it used from
 * the list it is given, so tests inspect both the pile and the leftover list. The counts behind
 * Coin::GetCount are kept per colour and not per pile, which is why a test compares them with all
 * the piles it made. Jump tests advance frames and watch the coin's position, progress and
 * callbacks.
 */
#include "BoardFixture.h"

#include "engine/Log.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

using namespace BoardTest;

namespace {

class CoinGroupTest : public BoardFixture {
protected:
    Group* Pile(int n) {
        auto* go = BoardTest::BuildPile(n, nullptr);
        return go->GetComponent<Group>();
    }
    static std::vector<ColorType> ColorsOf(Group* g) {
        std::vector<ColorType> out;
        for (Coin* c : g->Coins()) out.push_back(c->Color());
        return out;
    }
    // The live counts must agree with the coins that exist.
    void ExpectCountsMatch(const std::vector<Group*>& groups) {
        std::map<ColorType, int> seen;
        for (Group* g : groups)
            for (Coin* c : g->Coins()) ++seen[c->Color()];
        for (int i = 0; i < Mintfall::CountedColorCount; ++i) {
            auto c = static_cast<ColorType>(i);
            // Reading seen[c] adds a zero for a colour no pile shows, so a count left over for an
            // absent colour fails as well.
            EXPECT_EQ(Coin::GetCount(c), seen[c]) << Mintfall::ColorTypeName(c);
        }
    }
};

TEST_F(CoinGroupTest, SmallPilesMayChangeColourAfterEveryCoinButNeverExceedTwoColours) {
    std::set<std::vector<ColorType>> looks;
    std::vector<Group*> all;
    for (int seed = 0; seed < 60; ++seed) {
        Engine::Random::InitState(static_cast<uint64_t>(seed));
        std::vector<ColorType> list{ColorType::Red, ColorType::Red, ColorType::Blue, ColorType::Blue};
        Group* g = Pile(3);
        g->Init(list, 0);
        auto colors = ColorsOf(g);
        EXPECT_LE(std::set<ColorType>(colors.begin(), colors.end()).size(), 2u);
        EXPECT_EQ(list.size(), 1u);  // three of the four were used
        looks.insert(colors);
        all.push_back(g);
    }
    // Small piles may change colour after their first coin (big ones need a run of two).
    EXPECT_TRUE(std::any_of(looks.begin(), looks.end(), [](auto& l) { return l[0] != l[1]; }));
    // Every pile is still alive here, so the counts must cover all 60 of them, 180 coins.
    ExpectCountsMatch(all);
}

TEST_F(CoinGroupTest, BigPilesPaintInRunsWithinTheColourLimitAndShowNoLoneCoin) {
    std::vector<Group*> all;
    for (int seed = 0; seed < 80; ++seed) {
        Engine::Random::InitState(static_cast<uint64_t>(seed));
        std::vector<ColorType> list;
        // Three coins of each of five colours, 15 in all, so a pile of six could show more than
        // the three colours Init allows it.
        for (ColorType c : {ColorType::Red, ColorType::Green, ColorType::Blue, ColorType::Yellow, ColorType::Pink})
            list.insert(list.end(), 3, c);
        const size_t before = list.size();
        Group* g = Pile(6);
        g->Init(list, 3);
        auto colors = ColorsOf(g);
        std::map<ColorType, int> tally;
        for (ColorType c : colors) ++tally[c];
        EXPECT_LE(tally.size(), 3u);
        // When each colour shows once, no colour has a run that could take a lone coin, so such
        // piles are exempt.
        const bool allSingles = std::all_of(tally.begin(), tally.end(), [](auto& p) { return p.second <= 1; });
        if (!allSingles) {
            for (auto& [c, n] : tally) EXPECT_NE(n, 1) << "seed " << seed;
        }
        // Six coins were painted, each taken from the list; a lone colour went back to the
        // list and its coin took a colour the pile shows, which is then painted beyond its plan.
        std::map<ColorType, int> left;
        for (ColorType c : list) ++left[c];
        size_t returned = 0;
        for (ColorType c : {ColorType::Red, ColorType::Green, ColorType::Blue, ColorType::Yellow, ColorType::Pink}) {
            // Say Red is painted twice and Blue once, and the Blue coin turns Red: Red has 1 left
            // and 3 shown, so 1 beyond its plan of 3, while Blue is back to 3 left and 0 shown.
            // One coin returned makes the list 15 - 6 + 1 = 10 long.
            const int beyond = left[c] + tally[c] - 3;
            EXPECT_GE(beyond, 0) << "seed " << seed << ": a coin of the plan was lost";
            if (beyond > 0) {
                EXPECT_GT(tally[c], 1) << "seed " << seed << ": only a colour the pile shows takes a lone coin";
            }
            returned += static_cast<size_t>(std::max(beyond, 0));
        }
        EXPECT_EQ(list.size(), before - 6 + returned) << "seed " << seed;
        all.push_back(g);
    }
    ExpectCountsMatch(all);
}

TEST_F(CoinGroupTest, APilePaintedWhenThePlanRunsOutKeepsItsLastColour) {
    std::vector<ColorType> list{ColorType::Orange};
    Group* g = Pile(5);
    g->Init(list, 0);
    EXPECT_EQ(ColorsOf(g), std::vector<ColorType>(5, ColorType::Orange));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Coin::GetCount(ColorType::Orange), 5);
}

TEST_F(CoinGroupTest, APredefinedPileOfTheWrongLengthPaintsNothing) {
    Group* g = Pile(3);
    try {
        g->InitPredefined({ColorType::Red, ColorType::Red});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "InitPredefined: ColorList count and group mismatch");
    }
    // The length must be checked before any coin is painted; otherwise the two given colours would
    // already be counted.
    EXPECT_EQ(Coin::GetCount(ColorType::Red), 0);
}

TEST_F(CoinGroupTest, ADestroyedCoinTakesItselfOffItsColour) {
    Coin* a = LooseCoin(ColorType::Pink);
    LooseCoin(ColorType::Pink);
    EXPECT_EQ(Coin::GetCount(ColorType::Pink), 2);
    EXPECT_EQ(Coin::GetCount(ColorType::Fake), 0);
    Engine::Destroy(&a->gameObject());
    Frames(1);
    EXPECT_EQ(Coin::GetCount(ColorType::Pink), 1);
    // A coin never painted takes nothing off when it goes.
    auto* plain = Engine::GameObject::Create("Coin")->AddComponent<Coin>();
    Engine::Destroy(&plain->gameObject());
    Frames(1);
    EXPECT_EQ(Coin::GetCount(ColorType::Red), 0);
}

TEST_F(CoinGroupTest, AJumpFollowsItsArcLandsExactlyAndCallsBackOnce) {
    Coin* coin = LooseCoin(ColorType::Red);
    int calls = 0;
    float heightAtHalf = -1, xAtHalf = -1;
    coin->Jump(0, {2, 0, 0}, 5, 0.4f, [&] { ++calls; });
    EXPECT_TRUE(coin->IsAnimating());
    for (int f = 0; f < 30 && coin->IsAnimating(); ++f) {
        Frames(1);
        // Only a frame that lands on half progress is sampled. If none did, both values would stay
        // -1 and the checks below would fail.
        if (std::fabs(coin->animationLerp - 0.5f) < 1e-3f) {
            heightAtHalf = coin->transform().position().y;
            xAtHalf = coin->transform().position().x;
        }
    }
    EXPECT_NEAR(xAtHalf, 1, 1e-3f);
    EXPECT_NEAR(heightAtHalf, 5, 1e-3f);
    EXPECT_EQ(coin->transform().position(), (Engine::Vector3{2, 0, 0}));
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoinGroupTest, ASecondJumpRestartsFromWhereTheCoinIsAndOnlyItsCallbackRuns) {
    Coin* coin = LooseCoin(ColorType::Red);
    int first = 0, second = 0;
    coin->Jump(0, {2, 0, 0}, 1, 0.4f, [&] { ++first; });
    Frames(6);
    const Engine::Vector3 midway = coin->transform().position();
    coin->Jump(0.2f, {-2, 0, 0}, 1, 0.4f, [&] { ++second; });
    // Pending during its delay: already a move in progress.
    Frames(1);
    EXPECT_TRUE(coin->IsAnimating());
    Frames(60);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Proves the first jump had left the start before it was replaced, so the restart really began
    // midway.
    EXPECT_NE(midway.x, 0);
    EXPECT_EQ(coin->transform().position(), (Engine::Vector3{-2, 0, 0}));
}

TEST_F(CoinGroupTest, IsMovingComparesWithThePreviousQuery) {
    Group* g = Pile(2);
    // A kinematic body is not pulled by gravity, so only SetPosition moves the pile.
    g->Rigidbody->SetBodyType(Engine::RigidbodyType2D::Kinematic);
    g->transform().SetPosition({1, 1, 0});
    // The query stores the position it compares with, so asking changes the next answer: the first
    // sees the move, the second sees none.
    EXPECT_TRUE(g->IsMoving());
    EXPECT_FALSE(g->IsMoving());
}

}  // namespace
