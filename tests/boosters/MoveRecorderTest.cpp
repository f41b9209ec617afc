/*
 * Tests undoing taps: a tap sends a pile's coins to the tray, the recorder keeps one step for it,
 * and a rewind takes the newest step back. The fixture creates the recorder, then the board. Tap()
 * and Rewound() both run frames after starting their work, because coins and piles move over time
 * and the checks read the end state. Later tests cover the ways steps are lost: a match, a loss,
 * or piles that have gone.
 */
#include "../obstacles/ObstacleFixture.h"

#include "boosters/MoveRecorderController.h"
#include "engine/Rigidbody2D.h"
#include "obstacles/FakeCoin.h"

#include <gtest/gtest.h>

using namespace ObstacleTest;

namespace {

class MoveRecorderTest : public ObstacleFixture {
protected:
    void SetUp() override {
        ObstacleFixture::SetUp();
        recorder = Engine::GameObject::Create("Recorder")->AddComponent<Mintfall::MoveRecorderController>();
        MakeBoard();
    }
    // The frame limit turns an undo that does not end into a failed assertion instead of a hang.
    // The assertion returns from this helper alone, so the calling test goes on after a failure.
    void Rewound() {
        recorder->Rewind();
        for (int i = 0; i < 60 && recorder->IsRewinding(); ++i) Frames(1);
        ASSERT_FALSE(recorder->IsRewinding());
    }
    void Tap(Group* g) {
        g->Collect();
        Frames(45);  // the coins land in the tray
    }
    // Steps are stored oldest first, so 0 is the oldest tap still kept. The index is not checked
    // against the list's size.
    Group* TheCollected(size_t step) const { return recorder->RecordedSteps()[step].collectedGroup.get(); }
    Mintfall::MoveRecorderController* recorder = nullptr;
};

TEST_F(MoveRecorderTest, UndoTakesBackTheNewestTapAndPutsTheOtherPilesWhereTheyWere) {
    Group* a = Pile(2, {-2, 0}, ColorType::Green);
    Group* b = Pile(3, {0, 0}, ColorType::Blue);
    Group* c = Pile(2, {2, 0}, ColorType::Yellow);
    Group* rest = Pile(2, {0, 4}, ColorType::Purple);
    Frames(1);
    Tap(a);
    Tap(b);
    // Read after two taps and before the third, since undoing the third has to bring this pile
    // back to that moment, not to where it was first placed.
    const Engine::Vector3 restAtThirdTap = rest->transform().position();
    const std::vector<Engine::Vector3> coinsAtTap = {c->Coins()[0]->transform().position(),
                                                     c->Coins()[1]->transform().position()};
    Tap(c);
    ASSERT_EQ(recorder->RecordedSteps().size(), 3u);
    ASSERT_EQ(tray->StackCount(), 7);
    // The heap shifts after the tap.
    rest->Rigidbody->SetBodyType(Engine::RigidbodyType2D::Dynamic);
    // Without this move the position check below would pass even if the undo ignored the other
    // piles. The velocity, about 3.6 in size, does the same for the check on rest.
    rest->Rigidbody->SetPosition({1.5f, 2.5f});
    rest->Rigidbody->SetLinearVelocity({3, -2});
    Frames(2);

    Rewound();
    EXPECT_EQ(recorder->RecordedSteps().size(), 2u);
    EXPECT_EQ(TheCollected(1), b);
    EXPECT_TRUE(c->IsCollectible);
    EXPECT_TRUE(c->gameObject().activeSelf());
    ASSERT_EQ(c->CoinCount(), 2);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(c->Coins()[i]->GetGroup(), c);
        EXPECT_LT((c->Coins()[i]->transform().position() - coinsAtTap[i]).Magnitude(), 0.05f);
    }
    // The three taps brought 2 + 3 + 2 = 7 coins; the undo takes the newest two out and leaves 5.
    EXPECT_EQ(tray->StackCount(), 5);
    for (Coin* coin : Engine::Live(tray->Stack())) EXPECT_NE(coin->Color(), ColorType::Yellow);
    EXPECT_LT((rest->transform().position() - restAtThirdTap).Magnitude(), 0.05f);
    EXPECT_EQ(rest->Rigidbody->bodyType(), Engine::RigidbodyType2D::Dynamic);
    EXPECT_LT(rest->Rigidbody->linearVelocity().Magnitude(), 0.5f) << "it starts again from rest";
    EXPECT_EQ(std::count(board->GroupList.begin(), board->GroupList.end(), c), 1);
}

// The board list holds its piles across frames; one can go without being
// collected. The next tap must neither record it nor keep its spent handle,
// and the undo must still put the rest back.
TEST_F(MoveRecorderTest, APileGoneFromTheBoardIsLeftOutOfTheNextStepAndTheBoardList) {
    Group* a = Pile(2, {-2, 0}, ColorType::Green);
    Group* b = Pile(3, {0, 0}, ColorType::Blue);
    Group* c = Pile(2, {2, 0}, ColorType::Yellow);
    Frames(1);
    Engine::Destroy(&b->gameObject());
    Frames(1);
    ASSERT_EQ(board->GroupList.size(), 3u);
    EXPECT_FALSE(board->GroupList[1]) << "the gone pile reads as an empty handle";

    Tap(a);
    ASSERT_EQ(recorder->RecordedSteps().size(), 1u);
    const auto& others = recorder->RecordedSteps()[0].otherGroupsMovements;
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].first, c);
    // The tap removes both the collected pile and the empty slot, so 3 entries become 1. The undo
    // then puts the collected pile back, which gives the 2 checked at the end.
    ASSERT_EQ(board->GroupList.size(), 1u);
    EXPECT_EQ(board->GroupList[0], c);

    Rewound();
    EXPECT_TRUE(a->IsCollectible);
    EXPECT_EQ(tray->StackCount(), 0);
    EXPECT_EQ(board->GroupList.size(), 2u);
}

// Which steps a match keeps: the step that brought a matched coin goes with
// every older one; a coin no step brought drops them all.
struct DropCase {
    const char* name;
    int matchedFromStep;  // -1: a coin that came before the steps
    size_t stepsLeft;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class StepDropTest : public MoveRecorderTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(StepDropTest, AMatchDropsTheStepsItCannotUndoAnyMore) {
    const DropCase& d = GetParam();
    FillTray(ColorType::Purple, 1);
    Coin* before = tray->Stack().front().get();
    Group* piles[] = {Pile(2, {-2, 0}, ColorType::Green), Pile(2, {0, 0}, ColorType::Blue),
                      Pile(2, {2, 0}, ColorType::Yellow)};
    Frames(1);
    for (Group* g : piles) Tap(g);
    ASSERT_EQ(recorder->RecordedSteps().size(), 3u);
    Coin* matched = d.matchedFromStep < 0 ? before : recorder->RecordedSteps()[d.matchedFromStep].collectedCoinsMovements[0].first.get();
    // Called directly with a chosen coin, with no match played. For a coin of step 1, steps 0 and
    // 1 go and 3 - 2 = 1 is left; for one of step 0, 2 are left.
    recorder->CheckIfShouldRemoveRecording(matched);
    ASSERT_EQ(recorder->RecordedSteps().size(), d.stepsLeft);
    if (d.stepsLeft > 0) {
        EXPECT_EQ(recorder->RecordedSteps().back().collectedGroup.get(), piles[2]);
    }
}

const DropCase drops[] = {{"FromTheSecondStep", 1, 1}, {"FromTheNewestStep", 2, 0}, {"FromTheOldestStep", 0, 2},
                          {"FromBeforeTheSteps", -1, 0}};
// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StepDropTest, ::testing::ValuesIn(drops),
                         [](const ::testing::TestParamInfo<DropCase>& p) { return std::string(p.param.name); });

TEST_F(MoveRecorderTest, ALossDropsEveryStep) {
    Tap(Pile(2, {-2, 0}, ColorType::Green));
    Pile(2, {2, 0}, ColorType::Blue);
    ASSERT_TRUE(recorder->CanRewind());
    board->TriggerLose();
    Frames(5);
    EXPECT_FALSE(recorder->CanRewind());
}

TEST_F(MoveRecorderTest, AFakeCoinTheTapOnlyGrazedStaysWhereItIsAndCanStillBeHit) {
    Mintfall::FakeCoin* fake = Fake({1, 0}, 2);
    Group* tapped = Pile(2, {0, 0});
    Pile(2, {0, 6});
    Frames(1);
    Tap(tapped);
    ASSERT_FALSE(fake->HasCollected());
    // The tap took one life and left 1. The undo does not give it back, which is why the repeated
    // tap at the end is enough to collect the coin.
    ASSERT_EQ(fake->GetDestructible()->Life(), 1);
    fake->Rigidbody->SetPosition({1.4f, 0.2f});  // nudged by the heap since the tap
    Frames(1);
    const Engine::Vector3 now = fake->transform().position();
    Rewound();
    EXPECT_LT((fake->transform().position() - now).Magnitude(), 0.01f);
    EXPECT_EQ(fake->gameObject().layer(), Mintfall::Layers::Destructible);
    // The undone tap, taken again, finishes the fake coin off.
    Tap(tapped);
    EXPECT_TRUE(fake->HasCollected());
}

}  // namespace
