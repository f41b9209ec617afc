#include "ObstacleFixture.h"

using namespace ObstacleTest;
using Mintfall::FakeCoin;
using Mintfall::JailCell;
using Mintfall::ObstacleType;

namespace {

class ObstacleControllerTest : public ObstacleFixture {
protected:
    void SetUp() override {
        ObstacleFixture::SetUp();
        MakeBoard();
    }
    /// A freshly generated pile, as level generation hands it over.
    Group* Spawned(int n) { return Pile(n, {0, 13}); }
    static bool Jailed(Group* g) { return g->GetComponentInParent<JailCell>() != nullptr; }
    std::vector<FakeCoin*> FakeCoins() const { return board->gameObject().GetComponentsInChildren<FakeCoin>(); }
};

TEST_F(ObstacleControllerTest, JailCellsArePacedEveryGapOfCoinsOnTheFirstSmallEnoughPile) {
    Plan({{ColorType::Red, 48}, {ColorType::Blue, 48}}, {{ObstacleType::JailCell, 3}});
    EXPECT_EQ(obstacles->totalCoinCount, 96);
    EXPECT_EQ(obstacles->spawnJailCellCoinGap, 32);

    struct Step {
        int coins;
        int counterAfter;
        bool jailed;
    };
    // The 12-coin pile reaches the gap but is too big; the next small one is jailed.
    const Step steps[] = {{5, 5, false}, {7, 12, false}, {9, 21, false}, {12, 33, false}, {4, 5, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.coins);
        Group* g = Spawned(s.coins);
        obstacles->HandleSpawnJailCell(g);
        EXPECT_EQ(obstacles->jailCellCurrentCoinGap, s.counterAfter);
        EXPECT_EQ(Jailed(g), s.jailed);
        EXPECT_EQ(obstacles->hasSpawnedJailCellThisTurn, s.jailed);
        EXPECT_EQ(g->IsCollectible, !s.jailed);
    }
    EXPECT_EQ(obstacles->SpawnedJailCellCount, 1);
    // The cage lifts the drop band by a whole unit.
    EXPECT_FLOAT_EQ(board->YMinOffset, 13);
    EXPECT_FLOAT_EQ(board->YMaxOffset, 15);
}

TEST_F(ObstacleControllerTest, SixCoinsCanBeJailedSevenCannotAndTheCountIsNeverExceeded) {
    Plan({{ColorType::Red, 16}}, {{ObstacleType::JailCell, 2}});  // one cage per 8 coins
    Group* seven = Spawned(7);
    obstacles->HandleSpawnJailCell(seven);
    Group* six = Spawned(6);  // the counter is at 13, past the gap
    obstacles->HandleSpawnJailCell(six);
    EXPECT_FALSE(Jailed(seven));
    EXPECT_TRUE(Jailed(six));
    EXPECT_EQ(six->gameObject().layer(), Layers::JailCoin);

    Group* a = Spawned(6);  // 5 + 6: due, the second cage
    obstacles->HandleSpawnJailCell(a);
    Group* b = Spawned(6);
    obstacles->HandleSpawnJailCell(b);
    Group* c = Spawned(6);
    obstacles->HandleSpawnJailCell(c);
    EXPECT_EQ(obstacles->SpawnedJailCellCount, 2);
    EXPECT_EQ(board->gameObject().GetComponentsInChildren<JailCell>().size(), 2u);
}

TEST_F(ObstacleControllerTest, AFakeCoinDueOnAJailedPileDropsHalfASecondLaterInTheBandOfThatMoment) {
    Plan({{ColorType::Red, 12}}, {{ObstacleType::JailCell, 1}, {ObstacleType::FakeCoin, 1}});
    Group* first = Spawned(6);
    obstacles->HandleSpawnJailCell(first);
    obstacles->HandleSpawnFakeCoin(first);
    EXPECT_TRUE(FakeCoins().empty());

    Group* second = Spawned(6);  // both kinds fall due on this pile
    obstacles->HandleSpawnJailCell(second);
    obstacles->HandleSpawnFakeCoin(second);
    ASSERT_TRUE(Jailed(second));
    EXPECT_TRUE(FakeCoins().empty());
    EXPECT_EQ(obstacles->SpawnedFakeCoinCount, 0);  // counts once it exists
    EXPECT_EQ(obstacles->PendingFakeCoinCount(), 1);

    // Generation goes on meanwhile: the next pile is due again, but the
    // pending coin already holds the level's only place.
    Group* third = Spawned(12);
    obstacles->HandleSpawnJailCell(third);
    obstacles->HandleSpawnFakeCoin(third);
    board->YMinOffset += 0.3f;
    board->YMaxOffset += 0.3f;

    Frames(29);
    EXPECT_TRUE(FakeCoins().empty());
    Frames(2);
    std::vector<FakeCoin*> fakes = FakeCoins();
    ASSERT_EQ(fakes.size(), 1u);
    EXPECT_EQ(obstacles->SpawnedFakeCoinCount, 1);
    const float y = fakes[0]->transform().position().y;
    EXPECT_GE(y, 13.3f - 0.5f);  // may have started to fall within the frame
    EXPECT_LE(y, 15.3f);
    EXPECT_GT(y, 12.0f);  // not in the band of before the cage
    EXPECT_EQ(fakes[0]->GetCoin()->Color(), ColorType::Fake);
    EXPECT_FALSE(fakes[0]->GetGroup()->IsCollectible);
}

TEST_F(ObstacleControllerTest, ZeroAndNegativeCountsPlaceNothing) {
    // The checker warns about negative counts; play places nothing for them.
    for (int count : {0, -2}) {
        SCOPED_TRACE(count);
        Plan({{ColorType::Red, 24}}, {{ObstacleType::JailCell, count}, {ObstacleType::FakeCoin, count}});
        for (int i = 0; i < 4; ++i) {
            Group* g = Spawned(3);
            obstacles->HandleSpawnJailCell(g);
            obstacles->HandleSpawnFakeCoin(g);
            EXPECT_FALSE(Jailed(g));
        }
        Frames(40);
        EXPECT_TRUE(FakeCoins().empty());
        EXPECT_EQ(obstacles->SpawnedJailCellCount, 0);
    }
}

TEST_F(ObstacleControllerTest, GrassCoversHalfThePileRoundedDown) {
    Plan({{ColorType::Red, 8}}, {{ObstacleType::Grass, 30}});
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {7, 3}};
    for (auto [n, covered] : cases) {
        SCOPED_TRACE(n);
        Group* g = Spawned(n);
        obstacles->HandleSpawnGrass(g);
        EXPECT_EQ(static_cast<int>(g->GetGrasses().size()), covered);
        for (Coin* c : g->Coins()) EXPECT_EQ(c->gameObject().layer(), covered ? Layers::Destructible : Layers::Default);
    }
    // A jailed pile gets none; nor does any pile on a level without grass.
    Group* jailed = Spawned(4);
    Jail(jailed);
    obstacles->HandleSpawnGrass(jailed);
    EXPECT_TRUE(jailed->GetGrasses().empty());
    Plan({{ColorType::Red, 8}}, {});
    Group* plain = Spawned(4);
    obstacles->HandleSpawnGrass(plain);
    EXPECT_TRUE(plain->GetGrasses().empty());
}

TEST_F(ObstacleControllerTest, ACoveredCoinIsHiddenUntilItsGrassGoes) {
    Plan({{ColorType::Red, 8}}, {{ObstacleType::Grass, 100}});
    Group* g = Spawned(2);
    obstacles->HandleSpawnGrass(g);
    ASSERT_EQ(g->GetGrasses().size(), 1u);
    Coin* covered = g->GetGrasses()[0]->GetComponentInParent<Coin>();
    EXPECT_FALSE(covered->meshRenderer->enabled());
    EXPECT_FALSE(covered->spriteRenderer->enabled());
    covered->RemoveGrass();
    EXPECT_TRUE(covered->meshRenderer->enabled());
    EXPECT_TRUE(covered->spriteRenderer->enabled());

    // A coin leaving for the tray keeps its flat face off when its grass goes.
    covered->SpawnGrass();
    covered->RemoveFromGroup();
    covered->RemoveGrass();
    EXPECT_TRUE(covered->meshRenderer->enabled());
    EXPECT_FALSE(covered->spriteRenderer->enabled());
}

}  // namespace

namespace {

class PlacedObstaclesTest : public ObstacleFixture {};

TEST_F(PlacedObstaclesTest, TheLevelStartPlacesHandPlacedObstaclesWithTheirLifeAndMakesFakeCoinsFakeCoins) {
    Mintfall::LevelData level = EmptyPlan();
    level.placedObstacles = {{Mintfall::PlacedObstacleKind::Box, {-1.5f, -2}, 30, 3},
                             {Mintfall::PlacedObstacleKind::FakeCoin, {1.5f, -2}, 0, 2},
                             {Mintfall::PlacedObstacleKind::Box, {0, -3}, 0, 0}};
    GameController* gc = MakeBoard(level);
    Engine::GameObject* levelObject = gc->LevelObject();
    ASSERT_TRUE(levelObject);
    auto boxes = levelObject->GetComponentsInChildren<Mintfall::Box>();
    auto fakes = levelObject->GetComponentsInChildren<FakeCoin>();
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_EQ(fakes.size(), 1u);
    EXPECT_EQ(boxes[0]->GetDestructible()->Life(), 3);
    EXPECT_NEAR(boxes[0]->transform().position().x, -1.5f, 1e-4f);
    EXPECT_NEAR(boxes[0]->transform().eulerAngles().z, 30, 1e-3f);
    EXPECT_EQ(fakes[0]->GetDestructible()->Life(), 2);
    EXPECT_EQ(fakes[0]->GetCoin()->Color(), ColorType::Fake);
    EXPECT_EQ(Coin::GetCount(ColorType::Fake), 1);

    // A crate authored without life (the checker warns) breaks at its first hit.
    boxes[1]->GetDestructible()->Damage(1);
    EXPECT_TRUE(boxes[1]->GetDestructible()->hasDestroyed);
    EXPECT_FALSE(boxes[1]->collider->enabled());
}

}  // namespace

namespace {

class GrassShareTest : public ObstacleFixture {};

// The share is counted over every pile the level start made, and it rounds up:
// the piles visited are the smallest whole number not below percent x piles.
TEST_F(GrassShareTest, TheLevelStartCoversTheShareOfItsPilesRoundedUp) {
    struct Case {
        int percent;
        int grassyPiles;
    };
    // Eight piles of four: 1 % of 8 is 0.08 and still covers one, 25 % is
    // exactly 2 and covers no third, 30 % is 2.4 and covers three.
    const Case cases[] = {{1, 1}, {25, 2}, {30, 3}, {99, 8}, {100, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("grass " + std::to_string(c.percent) + " %");
        Mintfall::LevelData level = EmptyPlan();
        level.groups = {"group_4"};
        level.groupMaxColor = 2;
        level.coinData = {{ColorType::Red, 16}, {ColorType::Blue, 16}};
        level.obstacleData = {{ObstacleType::Grass, c.percent}};
        GameController* gc = MakeBoard(level);
        const std::vector<Group*> piles = gc->gameObject().GetComponentsInChildren<Group>();
        ASSERT_EQ(piles.size(), 8u);
        int grassy = 0;
        for (Group* g : piles) {
            const size_t tufts = g->GetGrasses().size();
            // A visited pile of four has half its coins covered; the others none.
            EXPECT_TRUE(tufts == 0 || tufts == 2) << tufts;
            if (tufts > 0) ++grassy;
        }
        EXPECT_EQ(grassy, c.grassyPiles);
        // The next level is a fresh scene: nothing of this board may be counted there.
        Engine::Destroy(&gc->gameObject());
        obstacles->GrassObstacleData = {false, 0};
        Frames(1);
    }
}

}  // namespace
