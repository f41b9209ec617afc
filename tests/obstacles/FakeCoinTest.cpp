/*
 * Follows a fake coin from the board into the tray and out again, through real boards, physics and
 * frames. Most tests free a coin either by tapping a pile beside it or by damaging its
 * Destructible directly, then look at the tray, the board and the played sounds. The board must be
 * built before coins are placed, and frames must run before timed effects such as the hop or the
 * destruction can be checked. Raw pointers are used while a coin lives, and Engine::Ref handles
 * tell when it has been destroyed.
 */
#include "ObstacleFixture.h"

#include "boosters/MoveRecorderController.h"

#include <gmock/gmock.h>

using namespace ObstacleTest;
using Mintfall::FakeCoin;
using Mintfall::ObstacleType;
using testing::Contains;

namespace {

class FakeCoinTest : public ObstacleFixture {
protected:
    void SetUp() override {
        ObstacleFixture::SetUp();
        // The recorder exists before the board is built, so it is already there for the first
        // collection a test makes.
        recorder = Engine::GameObject::Create("Recorder")->AddComponent<Mintfall::MoveRecorderController>();
        Mintfall::LevelData plan = EmptyPlan();
        plan.obstacleData = {{ObstacleType::FakeCoin, 3}};
        MakeBoard(plan);
    }
    int FakesInTray() const { return tray->GetFakeCoinsCount(); }
    Mintfall::MoveRecorderController* recorder = nullptr;
};

TEST_F(FakeCoinTest, OfThreeFakeCoinsInReachOneIsHitAndAllAreReturned) {
    FakeCoin* fakes[] = {Fake({-1, 0.5f}), Fake({1, 0.5f}), Fake({0, -1})};
    Group* tapped = Pile(2, {0, 0});
    Pile(2, {0, 6});
    Frames(1);

    // With the pile at the origin, the two upper coins have their centres sqrt(1 + 0.25) = 1.118
    // away, just past the reach of 1.1, but with a radius of 0.3 their near edges are about 0.82
    // away. Moving the coins further out can therefore change the count.
    std::vector<Destructible*> inReach = tapped->DamageDestructibles(1.1f, 1);
    EXPECT_EQ(inReach.size(), 3u);
    // Which of the three takes the hit is left open. The loop adds up collected coins, so the test
    // holds for any choice but fails if two are hit at once.
    int hit = 0;
    for (FakeCoin* f : fakes) {
        EXPECT_THAT(inReach, Contains(f->GetDestructible()));
        hit += f->HasCollected() ? 1 : 0;
    }
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(FakesInTray(), 1);  // a life of 1: the hit sends it to the tray

    // A collected one is no longer a candidate.
    std::vector<Destructible*> again = tapped->DamageDestructibles(1.1f, 1);
    EXPECT_EQ(again.size(), 2u);
}

TEST_F(FakeCoinTest, ACollectionSendsTheFakeCoinToTheTraysRightEndAndTheRecorderKeepsIt) {
    FakeCoin* fake = Fake({1, 0});
    Group* tapped = Pile(3, {0, 0}, ColorType::Blue);
    // Keeps a pile to tap after the collection. Without it the board would run out of piles and
    // clear its remaining fake coins, which is a different path.
    Pile(2, {0, 6});
    Frames(1);
    tapped->Collect();
    EXPECT_TRUE(fake->HasCollected());
    // Three blue coins plus the fake one.
    ASSERT_EQ(tray->StackCount(), 4);
    EXPECT_EQ(tray->Stack().back(), fake->GetCoin());  // fake coins form the tail
    EXPECT_EQ(fake->transform().parent(), &tray->transform());
    EXPECT_EQ(fake->Rigidbody->bodyType(), Engine::RigidbodyType2D::Static);
    EXPECT_FALSE(fake->GetDestructible()->enabled());
    EXPECT_FALSE(fake->GetCoin()->GetGroup());
    ASSERT_EQ(recorder->RecordedSteps().size(), 1u);
    EXPECT_EQ(recorder->RecordedSteps()[0].fakeCoinsMovements.size(), 1u);
}

TEST_F(FakeCoinTest, AFakeCoinWaitsWhileTheTrayTakesNoCoins) {
    FakeCoin* fake = Fake({0, 0});
    tray->IsCollectionDisabled = true;
    // The life of 1 is used up, so the coin counts as collected at once, while its entry into the
    // tray waits for the flag to clear. That is why HasCollected and the tray count disagree for
    // these frames.
    fake->GetDestructible()->Damage(1);
    Frames(3);
    EXPECT_TRUE(fake->HasCollected());
    EXPECT_EQ(FakesInTray(), 0);
    // Called while the coin is still waiting. The final count of 1 shows that it was not queued
    // twice.
    fake->Collect();  // a second collect does nothing
    tray->IsCollectionDisabled = false;
    Frames(1);
    EXPECT_EQ(FakesInTray(), 1);
}

TEST_F(FakeCoinTest, AFakeCoinReachingAFullTrayLosesTheLevelAndStillTakesItsSlot) {
    // Seventeen coins do not lose the level yet, as the next check shows. The fake coin is the
    // eighteenth, and it is still added to the stack although it triggers the loss.
    FillTray(ColorType::Green, 17);
    FakeCoin* fake = Fake({0, 0});
    EXPECT_FALSE(board->IsTriggerLose());
    fake->GetDestructible()->Damage(1);
    EXPECT_TRUE(board->IsTriggerLose());
    EXPECT_EQ(tray->StackCount(), 18);
    EXPECT_EQ(tray->Stack().back(), fake->GetCoin());
}

TEST_F(FakeCoinTest, AfterAMatchOnlyTheLastFakeCoinHopsOutAndVanishes) {
    FillTray(ColorType::Green, 2);
    FakeCoin* first = Fake({-1, 0});
    FakeCoin* last = Fake({1, 0});
    first->GetDestructible()->Damage(1);
    last->GetDestructible()->Damage(1);
    FillTray(ColorType::Yellow, 1);  // a new colour goes before both fake coins
    ASSERT_EQ(tray->StackCount(), 5);
    // The two greens hold slots 0 and 1, so yellow lands in slot 2 and the fake coins move to
    // slots 3 and 4.
    EXPECT_EQ(tray->Stack()[2]->Color(), ColorType::Yellow);
    Frames(1);
    audio->ClearPlayed();

    // The handle turns false once the coin is destroyed. The raw pointer may be read only while it
    // is still true, hence the ASSERT before the height check below.
    Engine::Ref<FakeCoin> gone(last);
    const float y = last->transform().position().y;
    tray->RemoveFakeCoin();  // what every completed match does
    EXPECT_EQ(FakesInTray(), 1);
    EXPECT_EQ(tray->Stack().back(), first->GetCoin());
    // Nine frames fall inside the hop, and the 21 in total lie past its end. A change to the hop's
    // duration has to keep both points valid.
    Frames(9);
    ASSERT_TRUE(gone);
    EXPECT_GT(last->transform().position().y, y + 0.5f);  // the hop out
    Frames(12);
    EXPECT_FALSE(gone);
    EXPECT_THAT(Played(), Contains("sfxFakeCoinDestroy"));
    EXPECT_EQ(Coin::GetCount(ColorType::Fake), 1);
    EXPECT_EQ(board->gameObject().GetComponentsInChildren<Engine::ParticleSystem>().size(), 1u);  // its burst
}

TEST_F(FakeCoinTest, UndoingTheTapThatFreedItPutsItBackAliveOnTheBoard) {
    FakeCoin* fake = Fake({1, 0}, 1);
    const Engine::Vector3 where = fake->transform().position();
    Group* tapped = Pile(2, {0, 0});
    Pile(2, {0, 6});
    Frames(1);
    tapped->Collect();
    Frames(40);  // in the tray
    ASSERT_EQ(FakesInTray(), 1);
    recorder->Rewind();
    // The loop is capped at 40 frames, so a rewind that never ends fails the next check instead of
    // hanging the run.
    for (int i = 0; i < 40 && recorder->IsRewinding(); ++i) Frames(1);
    EXPECT_FALSE(recorder->IsRewinding());
    EXPECT_NEAR((fake->transform().position() - where).Magnitude(), 0, 0.05f);
    EXPECT_FALSE(fake->HasCollected());
    EXPECT_FALSE(fake->GetDestructible()->hasDestroyed);
    // The hit that freed the coin is given back too: life goes 1, 0, then 1 again.
    EXPECT_EQ(fake->GetDestructible()->Life(), 1);
    EXPECT_TRUE(fake->GetDestructible()->enabled());
    EXPECT_EQ(fake->Rigidbody->bodyType(), Engine::RigidbodyType2D::Dynamic);
    EXPECT_EQ(fake->gameObject().layer(), Layers::Destructible);
    EXPECT_EQ(FakesInTray(), 0);
    EXPECT_EQ(fake->GetCoin()->GetGroup(), fake->GetGroup());
    EXPECT_TRUE(fake->transform().IsChildOf(&board->transform()));  // where the board's clean-up finds it

    // A fake coin already pushed out by a match is no longer part of the step.
    tapped->Collect();
    Frames(40);
    tray->RemoveFakeCoin();
    recorder->Rewind();
    // Taking the handle this late still works because the removed coin lives on during its hop.
    // The 40 frames below cover the hop, and a rewind that took the coin back would keep it alive.
    Engine::Ref<FakeCoin> ref(fake);
    Frames(40);
    EXPECT_FALSE(ref);
}

TEST_F(FakeCoinTest, WhenNothingIsLeftToTapTheBoardsFakeCoinsGo) {
    FakeCoin* onBoard = Fake({3, 3});
    FakeCoin* inTray = Fake({-3, 3});
    inTray->GetDestructible()->Damage(1);
    // This is the one pile that can be tapped, so collecting it leaves the board with nothing but
    // fake coins.
    Group* last = Pile(2, {0, -3});
    Frames(1);
    Engine::Ref<FakeCoin> a(onBoard), b(inTray);
    audio->ClearPlayed();
    last->Collect();
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);  // the tray's leaves with a match or the win
    EXPECT_THAT(Played(), Contains("sfxFakeCoinDestroy"));
}

TEST_F(FakeCoinTest, WinningWithFakeCoinsInTheTrayShowsTheWinPanelASecondLater) {
    FakeCoin* fake = Fake({0, 0});
    fake->GetDestructible()->Damage(1);
    Engine::Ref<FakeCoin> ref(fake);
    board->TriggerWin();
    int frames = 0;
    // The cap of 200 ends the loop if the panel never shows, and the upper bound on frames then
    // reports it.
    while (board->ShownPanel() != Mintfall::ResultPanel::Win && frames < 200) {
        Frames(1);
        ++frames;
    }
    // The flag stays set although the coin itself is gone by now.
    EXPECT_TRUE(board->isFakeCoinLeft);
    EXPECT_FALSE(ref);
    // Sixty frames stand for the second of waiting, and six more are allowed for the steps around
    // it.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 66);
}

}  // namespace
