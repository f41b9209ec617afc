/*
 * Tests reshuffling the colours of the piles in play: first the colour exchange by itself, called
 * directly with the list of fallen objects, then the whole run, in which the heap drops out and
 * returns over many frames. Board() builds a level with a given colour limit, and Pile() adds
 * piles with chosen colours beneath it. The checks rest on what a shuffle must keep: each pile's
 * size and each colour's total, both on the coins themselves and in the static counts.
 */
#include "../core/BoardFixture.h"

#include "boosters/ShuffleController.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace BoardTest;

namespace {

class ShuffleControllerTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        shuffle = Engine::GameObject::Create("Shuffle")->AddComponent<Mintfall::ShuffleController>();
    }
    GameController* Board(int groupMaxColor) {
        Mintfall::LevelData level;
        level.groups = {"group_2", "group_3"};
        level.groupMaxColor = groupMaxColor;
        GameController* gc = MakeBoard(level);
        RunUntilBuilt(gc);
        return gc;
    }
    // The pile is built with one coin per entry of `colours`, so the two match one to one. Its
    // parent is the board, so destroying the board takes the pile with it.
    Group* Pile(GameController* gc, std::vector<ColorType> colours, float x) {
        Engine::GameObject* go = BoardTest::BuildPile(static_cast<int>(colours.size()), &gc->transform());
        go->transform().SetPosition({x, 0, 0});
        auto* g = go->GetComponent<Group>();
        g->InitPredefined(colours);
        return g;
    }
    static std::vector<ColorType> ColoursOf(const Group* g) {
        std::vector<ColorType> out;
        for (Coin* c : g->Coins()) out.push_back(c->Color());
        return out;
    }
    Mintfall::ShuffleController* shuffle = nullptr;
};

TEST_F(ShuffleControllerTest, EveryPileKeepsItsCoinsAndEveryColourItsTotalOverManySeeds) {
    using C = ColorType;
    GameController* gc = Board(3);
    const std::vector<std::vector<C>> plan = {
        {C::Red, C::Red, C::Blue},   {C::Blue, C::Blue, C::Green}, {C::Green, C::Red},  {C::Yellow, C::Yellow, C::Red},
        {C::Green, C::Green, C::Green}, {C::Purple, C::Blue},       {C::Red, C::Purple, C::Yellow},
        {C::Blue, C::Yellow},       {C::Purple, C::Purple, C::Green}};
    std::vector<Group*> piles;
    for (size_t i = 0; i < plan.size(); ++i) piles.push_back(Pile(gc, plan[i], static_cast<float>(i) - 4));
    Frames(1);
    const auto objects = shuffle->GetAllFallenObjectsDataInLevel();
    ASSERT_EQ(objects.size(), piles.size());

    std::map<C, int> totals;
    for (const auto& p : plan)
        for (C c : p) ++totals[c];
    auto colourCount = [](const Group* g) {
        std::set<C> distinct;
        for (Coin* c : g->Coins()) distinct.insert(c->Color());
        return distinct.size();
    };
    std::vector<size_t> coloursBefore;
    // The limit is the number of colours each pile starts with, so the all-green pile must stay in
    // a single colour.
    for (Group* g : piles) coloursBefore.push_back(colourCount(g));

    bool anyChange = false;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        Engine::Random::InitState(seed);
        // The same object list serves all 300 rounds and the colours are not put back in between,
        // so each round starts from the result of the one before.
        shuffle->ShuffleLevelByColor(objects);
        std::map<C, int> now;
        for (size_t i = 0; i < piles.size(); ++i) {
            ASSERT_EQ(piles[i]->CoinCount(), static_cast<int>(plan[i].size())) << "seed " << seed;
            ASSERT_LE(colourCount(piles[i]), coloursBefore[i]) << "seed " << seed;
            for (Coin* c : piles[i]->Coins()) ++now[c->Color()];
            // Without this, a shuffle that did nothing would pass. The comparison is by position,
            // so a swap within one pile counts too.
            anyChange = anyChange || ColoursOf(piles[i]) != plan[i];
        }
        ASSERT_EQ(now, totals) << "seed " << seed;
        for (auto& [c, n] : totals) ASSERT_EQ(Coin::GetCount(c), n) << "live count of a colour, seed " << seed;
    }
    EXPECT_TRUE(anyChange) << "the colours never moved";
}

TEST_F(ShuffleControllerTest, TwoPartsOfASizeSwapTwiceAndSingleColourLevelsKeepTheirColours) {
    using C = ColorType;
    {
        GameController* gc = Board(3);
        Group* a = Pile(gc, {C::Red, C::Red, C::Red}, -1);
        Group* b = Pile(gc, {C::Blue, C::Blue, C::Blue}, 1);
        Frames(1);
        // With two single-colour piles of one size, an even number of swaps ends where it began:
        // red and blue become blue and red, then red and blue again.
        shuffle->ShuffleLevelByColor(shuffle->GetAllFallenObjectsDataInLevel());
        EXPECT_EQ(ColoursOf(a), (std::vector<C>{C::Red, C::Red, C::Red}));
        EXPECT_EQ(ColoursOf(b), (std::vector<C>{C::Blue, C::Blue, C::Blue}));
        Engine::Destroy(&gc->gameObject());
        Frames(1);
    }
    // Three piles of equal size could trade colours in ways that do not cancel out, so unchanged
    // colours over 20 seeds show that a limit of 1 stops the exchange.
    GameController* gc = Board(1);
    Group* a = Pile(gc, {C::Red, C::Red}, -1);
    Group* b = Pile(gc, {C::Blue, C::Blue}, 1);
    Group* c = Pile(gc, {C::Green, C::Green}, 2);
    Frames(1);
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Engine::Random::InitState(seed);
        shuffle->ShuffleLevelByColor(shuffle->GetAllFallenObjectsDataInLevel());
    }
    EXPECT_EQ(ColoursOf(a), (std::vector<C>{C::Red, C::Red}));
    EXPECT_EQ(ColoursOf(b), (std::vector<C>{C::Blue, C::Blue}));
    EXPECT_EQ(ColoursOf(c), (std::vector<C>{C::Green, C::Green}));
}

TEST_F(ShuffleControllerTest, TheHeapFallsOutAndComesBackWithEveryPileInPlay) {
    using C = ColorType;
    GameController* gc = Board(2);
    auto* pit = Engine::GameObject::Create("Pit");
    pit->transform().SetPosition({0, -9, 0});
    shuffle->shufflePitPoint = pit;
    auto* floor = Engine::GameObject::Create("Floor");
    floor->transform().SetPosition({0, -2, 0});
    floor->AddComponent<Engine::Rigidbody2D>()->SetBodyType(Engine::RigidbodyType2D::Static);
    // The floor's top is at -2 + 0.5 = -1.5. A pile's box is 0.3 high, so it rests with its centre
    // near -1.35, and the -1.6 limit below catches one that sank through.
    floor->AddComponent<Engine::BoxCollider2D>()->SetSize({40, 1});
    std::vector<Group*> piles;
    for (int i = 0; i < 6; ++i) piles.push_back(Pile(gc, {C::Red, C::Blue}, static_cast<float>(i) - 3));
    Frames(30);
    shuffle->Shuffle();
    EXPECT_FALSE(shuffle->HasShuffleDone());
    int frames = 0;
    std::set<Group*> hidden;
    while (!shuffle->HasShuffleDone() && frames < 1200) {
        Frames(1);
        ++frames;
        // Sampled on each frame, since the piles are active again by the end. The set counts a
        // pile once however long it stays hidden.
        for (Group* g : piles)
            if (!g->gameObject().activeSelf()) hidden.insert(g);
    }
    EXPECT_EQ(hidden.size(), piles.size()) << "every pile fell out of sight";
    ASSERT_TRUE(shuffle->HasShuffleDone());
    for (int i = 0; i < 300 && !shuffle->HasRespawnFromShuffleDone(); ++i) Frames(1);
    ASSERT_TRUE(shuffle->HasRespawnFromShuffleDone());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1);
    for (Group* g : piles) {
        EXPECT_TRUE(g->gameObject().activeSelf());
        EXPECT_EQ(g->CoinCount(), 2);
        EXPECT_FLOAT_EQ(g->Rigidbody->gravityScale(), 1);
        EXPECT_GT(g->transform().position().y, -1.6f) << "back on the floor, not through it";
    }
    EXPECT_EQ(Coin::GetCount(C::Red), 6);
    EXPECT_EQ(Coin::GetCount(C::Blue), 6);
}

}  // namespace
