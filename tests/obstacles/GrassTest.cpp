/*
 * Checks how grass on coins wears away when piles nearby are collected, and what is uncovered once
 * it is gone. Each tuft is a Destructible with two hits: the first removes its small part, the
 * second the whole tuft, after which the coin's renderers come back. The tests collect
 * neighbouring piles one after the other and compare the remaining life, the layers and the sounds
 * after each step. Tapping the grassy pile itself is a separate path that clears the grass at
 * once.
 */
#include "ObstacleFixture.h"

#include <gmock/gmock.h>

using namespace ObstacleTest;
using Mintfall::Grass;
using Mintfall::ObstacleType;
using testing::Contains;

namespace {

class GrassTest : public ObstacleFixture {
protected:
    void SetUp() override {
        ObstacleFixture::SetUp();
        Mintfall::LevelData plan = EmptyPlan();
        plan.obstacleData = {{ObstacleType::Grass, 30}};
        MakeBoard(plan);
        // Init reads the level plan, so it runs after MakeBoard has handed the plan to the board.
        obstacles->Init();
    }
    /// A pile with every coin under grass, as placement leaves it.
    Group* GrassyPile(int n, Engine::Vector2 at) {
        Group* g = Pile(n, at, ColorType::Blue);
        for (Coin* c : g->Coins()) {
            // SpawnGrass shows the tuft, and the layer makes it reachable: the fixture's piles
            // search the Destructible layer, and the tuft has no collider of its own.
            c->SpawnGrass();
            c->gameObject().SetLayer(Layers::Destructible);
        }
        return g;
    }
    // Adds up the hits left on the tufts that GetGrasses still lists. Destroyed tufts drop out of
    // that list, so they count as nothing.
    static int LifeLeft(Group* g) {
        int sum = 0;
        for (Engine::GameObject* grass : g->GetGrasses()) sum += grass->GetComponent<Destructible>()->Life();
        return sum;
    }
};

TEST_F(GrassTest, EachCollectionNearbyWearsOneTuftOfEveryGrassyPileInReach) {
    Group* near = GrassyPile(3, {0, 0});
    Group* other = GrassyPile(2, {0, -1.2f});
    // Both collecting piles sit at y -0.6, halfway between the grassy piles at 0 and -1.2, so each
    // collection has the two in equal reach.
    Group* first = Pile(2, {1.2f, -0.6f});
    Group* second = Pile(2, {-1.2f, -0.6f});
    Pile(2, {0, 6});
    Frames(2);  // the grass started: its clips are throttled from now on
    audio->ClearPlayed();

    first->Collect();
    EXPECT_EQ(LifeLeft(near), 3 * 2 - 1);  // one tuft of three
    EXPECT_EQ(LifeLeft(other), 2 * 2 - 1);
    EXPECT_THAT(Played(), Contains("sfxGrassDamaged"));
    int smallGone = 0;
    for (Engine::GameObject* grass : near->GetGrasses())
        smallGone += grass->GetComponent<Grass>()->smallGrassGO->activeSelf() ? 0 : 1;
    EXPECT_EQ(smallGone, 1);  // the hit tuft lost its small part
    EXPECT_TRUE(near->IsCollectible);

    Frames(1);
    second->Collect();
    // Two of the six hits are spent by now, one for each collection, however many coins were
    // collected.
    EXPECT_EQ(LifeLeft(near), 3 * 2 - 2);
    EXPECT_EQ(LifeLeft(other), 2 * 2 - 2);
}

TEST_F(GrassTest, TheLastTuftShowsTheCoinAndPutsThePileBackOnTheDefaultLayer) {
    Group* g = Pile(2, {0, 0}, ColorType::Blue);
    Coin* covered = g->Coins()[0];
    covered->SpawnGrass();
    // The whole pile changes layer although a single coin is covered, so the last tuft has to
    // bring the bare coin back to Default as well.
    for (Coin* c : g->Coins()) c->gameObject().SetLayer(Layers::Destructible);
    Grass* grass = covered->grass->GetComponent<Grass>();
    EXPECT_FALSE(covered->meshRenderer->enabled());

    Group* first = Pile(2, {1.2f, 0});
    Group* second = Pile(2, {-1.2f, 0});
    Pile(2, {0, 6});
    Frames(1);
    // The tuft's life goes from 2 to 1 here, and the second collection takes it to 0.
    first->Collect();
    EXPECT_FALSE(grass->smallGrassGO->activeSelf());
    EXPECT_TRUE(covered->grass->activeSelf());
    EXPECT_EQ(covered->gameObject().layer(), Layers::Destructible);

    audio->ClearPlayed();
    Frames(1);
    second->Collect();
    EXPECT_FALSE(covered->grass->activeSelf());
    EXPECT_TRUE(covered->meshRenderer->enabled());
    EXPECT_TRUE(covered->spriteRenderer->enabled());
    EXPECT_THAT(Played(), Contains("sfxGrassDestroyed"));
    for (Coin* c : g->Coins()) EXPECT_EQ(c->gameObject().layer(), Layers::Default);
    EXPECT_TRUE(g->IsCollectible);
    auto bursts = board->gameObject().GetComponentsInChildren<Engine::ParticleSystem>();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_FLOAT_EQ(bursts[0]->transform().position().z, -0.5f);

    // Destroyed grass stays destroyed: the next hit finds nothing to wear.
    EXPECT_TRUE(g->GetGrasses().empty());
}

TEST_F(GrassTest, TappingAGrassyPileSendsItsCoinsToTheTrayUncovered) {
    Group* g = GrassyPile(3, {0, 0});
    Pile(2, {0, 6});
    Frames(1);
    g->Collect();
    ASSERT_EQ(tray->StackCount(), 3);
    for (Coin* c : Engine::Live(tray->Stack())) {
        EXPECT_FALSE(c->grass->activeSelf());
        EXPECT_TRUE(c->meshRenderer->enabled());
    }
}

TEST_F(GrassTest, TheLessonLiftsTheTuftsThatAreLeft) {
    Group* g = GrassyPile(2, {0, 0});
    Grass* grass = g->Coins()[0]->grass->GetComponent<Grass>();
    // The big and the small tuft. One hit switches the small one off, which leaves the big one in
    // the list.
    EXPECT_EQ(grass->GetHighlightableObjects().size(), 2u);
    grass->GetDestructible()->Damage(1);
    ASSERT_EQ(grass->GetHighlightableObjects().size(), 1u);
    EXPECT_EQ(grass->GetHighlightableObjects()[0]->name, "Big");
}

}  // namespace
