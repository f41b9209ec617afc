/*
 * Checks the life of a cage around a pile: locked, damaged, broken and cleared away. Cages lose
 * life when a neighbouring pile is collected, or break outright when no free pile is left.
 * Breaking one hands the pile back to the level object and to the Default layer before the cage is
 * destroyed, so the pile outlives it. Handles are taken before each break, because the cage and
 * its gate disappear at different times.
 */
#include "ObstacleFixture.h"

#include <gmock/gmock.h>

using namespace ObstacleTest;
using Mintfall::JailCell;
using Mintfall::ObstacleType;
using testing::Contains;

namespace {

class JailCellTest : public ObstacleFixture {
protected:
    void SetUp() override {
        ObstacleFixture::SetUp();
        Mintfall::LevelData plan = EmptyPlan();
        plan.obstacleData = {{ObstacleType::JailCell, 2}};
        MakeBoard(plan);
    }
};

TEST_F(JailCellTest, APileInACageIsLockedUntilTheCageBreaksAndTheGateFliesAtTheFirstHit) {
    Group* jailed = Pile(3, {0, 0}, ColorType::Blue);
    JailCell* cell = Jail(jailed);
    EXPECT_EQ(jailed->transform().parent(), &cell->groups->transform());
    EXPECT_EQ(jailed->gameObject().layer(), Layers::JailCoin);
    EXPECT_EQ(jailed->Coins()[0]->gameObject().layer(), Layers::JailCoin);
    EXPECT_FALSE(jailed->IsCollectible);
    EXPECT_FALSE(jailed->Rigidbody->simulated());
    Frames(2);  // play is open: the pile moves about inside, still locked
    EXPECT_TRUE(jailed->Rigidbody->simulated());
    EXPECT_EQ(jailed->Rigidbody->bodyType(), Engine::RigidbodyType2D::Dynamic);
    EXPECT_TRUE(jailed->Collider->enabled());
    EXPECT_FALSE(jailed->IsCollectible);
    jailed->Collect();  // a tap on a jailed coin collects nothing
    EXPECT_EQ(tray->StackCount(), 0);

    // The neighbours stay clear of the bars: a pile of two at 1.6 starts at 1.3, while the cage
    // ends at 0.95. They are placed only after the lock has been checked.
    Group* first = Pile(2, {1.6f, 0});
    Group* second = Pile(2, {-1.6f, 0});
    Frames(1);
    audio->ClearPlayed();
    // The first hit clears the cell's own gate field while the gate object flies on, so the test
    // needs its own handle to follow it.
    Engine::Ref<Engine::GameObject> gate(cell->jailGate.get());
    first->Collect();
    EXPECT_EQ(cell->GetDestructible()->Life(), 1);
    EXPECT_FALSE(cell->jailGate);
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->layer(), Layers::Collect);  // drawn by the collect camera
    EXPECT_EQ(gate->transform().parent(), &board->LevelObject()->transform());
    EXPECT_FLOAT_EQ(gate->transform().position().z, -2.5f);
    auto* gateBody = gate->GetComponent<Engine::Rigidbody2D>();
    ASSERT_TRUE(gateBody);
    EXPECT_FLOAT_EQ(gateBody->gravityScale(), 2);
    EXPECT_GT(gateBody->linearVelocity().y, 0);  // knocked up and away
    EXPECT_THAT(Played(), Contains("sfxJailDamaged"));
    EXPECT_FALSE(jailed->IsCollectible);

    Frames(1);
    second->Collect();
    EXPECT_TRUE(cell->GetDestructible()->hasDestroyed);
    EXPECT_THAT(Played(), Contains("sfxJailDestroyed"));
    EXPECT_TRUE(jailed->IsCollectible);  // tappable at once
    EXPECT_EQ(jailed->transform().parent(), &board->LevelObject()->transform());
    EXPECT_EQ(jailed->gameObject().layer(), Layers::Default);
    EXPECT_EQ(jailed->Coins()[2]->gameObject().layer(), Layers::Default);
    EXPECT_EQ(jailed->Rigidbody->collisionDetectionMode(), Engine::CollisionDetectionMode2D::Discrete);
    EXPECT_FALSE(cell->jailMesh->activeSelf());
    EXPECT_TRUE(cell->jailDestroyParticle->isPlaying());

    // The cell destroys itself after a delay, so its remaining state has to be read before the
    // frames below run.
    Engine::Ref<JailCell> cage(cell);
    Frames(62);
    EXPECT_FALSE(cage);  // the empty cage goes a second later
    // The pile was moved out from under the cage when it broke. Had it stayed a child, it would
    // have been destroyed with the cage.
    EXPECT_TRUE(jailed);
    Frames(600);
    EXPECT_FALSE(gate);  // the gate after ten
}

// The pile between the cages has a gap of 0.25 to each side (0.55 to the bars, less its own half
// width of 0.3). Two cages of life 2 make 4, and one hit leaves 3, whichever cage takes it.
TEST_F(JailCellTest, ACollectionTouchingTwoCagesDamagesOnlyOne) {
    JailCell* left = Jail(Pile(2, {-1.5f, 0}));
    JailCell* right = Jail(Pile(2, {1.5f, 0}));
    Group* between = Pile(2, {0, 0});
    Pile(2, {0, 5});  // something is left to tap
    Frames(1);
    between->Collect();
    EXPECT_EQ(left->GetDestructible()->Life() + right->GetDestructible()->Life(), 3);
}

TEST_F(JailCellTest, TakingTheLastFreePileBreaksEveryCageInThatFrame) {
    Group* a = Pile(2, {-3, 4}, ColorType::Blue);
    Group* b = Pile(3, {3, 4}, ColorType::Green);
    JailCell* cellA = Jail(a);
    JailCell* cellB = Jail(b);
    Group* last = Pile(2, {0, -3});
    Frames(2);
    // Far from both cages: no damage of its own reaches them.
    last->Collect();
    EXPECT_TRUE(cellA->GetDestructible()->hasDestroyed);
    EXPECT_TRUE(cellB->GetDestructible()->hasDestroyed);
    EXPECT_FALSE(cellA->jailGate);
    EXPECT_TRUE(a->IsCollectible);
    EXPECT_TRUE(b->IsCollectible);
    EXPECT_EQ(b->gameObject().layer(), Layers::Default);
    EXPECT_TRUE(board->HasGroupCoinsToTap());
}

TEST_F(JailCellTest, TheLessonLiftsTheCageAndThePilesMeshRenderersOnly) {
    Group* g = Pile(2, {0, 0});
    JailCell* cell = Jail(g);
    std::vector<Engine::GameObject*> lifted = cell->GetHighlightableObjects();
    // One cage mesh and one mesh for each of the two coins. The bars, the rivets and the gate's
    // sprite do not count.
    ASSERT_EQ(lifted.size(), 3u);
    EXPECT_EQ(lifted[0]->name, "CageMesh");
    EXPECT_EQ(lifted[1]->name, "Mesh");
    // A mesh hangs under its coin and the coin under the pile, so two steps up lead from the mesh
    // to the pile.
    EXPECT_EQ(lifted[1]->transform().parent()->parent(), &g->transform());
}

}  // namespace
