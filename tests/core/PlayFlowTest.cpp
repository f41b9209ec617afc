#include "BoardFixture.h"

#include "engine/Camera.h"
#include "app/UserData.h"
#include "engine/Input.h"
#include "services/Level.h"

#include <limits>

using namespace BoardTest;

namespace {

class PlayFlowTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        auto* cam = Engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Engine::Camera>()->orthographicSize = 9;
    }
    /// A resting pile of `n` coins of `c` on the board, kinematic so it stays put.
    Group* BoardPile(GameController* gc, int n, ColorType c, Engine::Vector2 at) {
        Engine::Ref<Engine::GameObject> go = Engine::Instantiate(PilePrefab(n), &gc->transform());
        go->transform().SetPosition({at.x, at.y, 0});
        auto* g = go->GetComponent<Group>();
        g->Rigidbody->SetBodyType(Engine::RigidbodyType2D::Kinematic);
        g->InitPredefined(std::vector<ColorType>(static_cast<size_t>(n), c));
        gc->GroupList.push_back(g);
        return g;
    }
    void Tap(Group* g) {
        Engine::Vector3 p = Engine::Camera::main()->WorldToScreenPoint(g->Coins()[0]->transform().position());
        Engine::Input::InjectTap({p.x, p.y});
        Frames(2);
    }
};

TEST_F(PlayFlowTest, ATapThatWouldOverfillTheTrayWaitsForAPendingMatchThatMakesRoom) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    int taps = 0;
    gc->onTap.Add([&] { ++taps; });
    Place(tray, ColorType::Red, 8);  // a full match tray, not yet checked
    Place(tray, ColorType::Blue, 1);
    Place(tray, ColorType::Green, 11);
    Group* pile = BoardPile(gc, 5, ColorType::Yellow, {0, 2});
    ASSERT_TRUE(tray->HasPossibleMatches());

    Tap(pile);  // 12 + 5 is not below 17, and the match will bring Blue over: refused
    EXPECT_TRUE(pile->IsCollectible);
    EXPECT_EQ(taps, 1);

    tray->RemoveCoin(tray->Stack().front().get());  // no Blue left: the tap may go through
    Frames(12);
    Tap(pile);
    EXPECT_FALSE(pile->IsCollectible);
    EXPECT_FALSE(pile->gameObject().activeSelf());
    EXPECT_EQ(tray->StackCount(), 16);
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(gc->GroupList.empty());
}

TEST_F(PlayFlowTest, APileOfTheNextColourThatWouldOverfillTheTrayWaitsForTheMatchInsteadOfLosing) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    Place(tray, ColorType::Red, 8);     // a full match tray, not yet checked
    Place(tray, ColorType::Green, 15);  // and no Blue in the main tray
    Group* pile = BoardPile(gc, 3, ColorType::Blue, {0, 2});
    ASSERT_TRUE(tray->HasPossibleMatches());
    ASSERT_FALSE(tray->hasPossibleSameColorAfterMatch());

    Tap(pile);  // 15 + 3 would end the level over capacity before the match takes the Blue out
    EXPECT_TRUE(pile->IsCollectible);
    tray->checkMatchRequest = true;  // as the last Red landing would have asked
    Frames(90);
    EXPECT_FALSE(gc->IsTriggerLose());
    ASSERT_EQ(tray->CurrentTrayColor(), ColorType::Blue) << "the match has been collected";

    Tap(pile);  // now Blue is collected: into the match tray
    Frames(60);
    EXPECT_FALSE(pile->IsCollectible);
    EXPECT_FALSE(gc->IsTriggerLose());
    EXPECT_EQ(tray->StackCount(), 15);
}

TEST_F(PlayFlowTest, ATapOnEmptyBoardRaisesOnTapAndCollectsNothing) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    int taps = 0, collected = 0;
    gc->onTap.Add([&] { ++taps; });
    gc->onGroupCollected.Add([&] { ++collected; });
    Group* pile = BoardPile(gc, 2, ColorType::Red, {3, 3});
    Engine::Input::InjectTap({5, 5});
    Frames(2);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(collected, 0);
    EXPECT_TRUE(pile->IsCollectible);
}

TEST_F(PlayFlowTest, ReviveThrowsAwayAllButTheLastNineAndDropsTheirColoursAsSmallPiles) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Pink, ColorType::Purple);
    Place(tray, ColorType::Red, 4);
    Place(tray, ColorType::Blue, 4);
    Place(tray, ColorType::Green, 9);
    tray->TriggerLoseCondition();
    ASSERT_TRUE(gc->IsTriggerLose());
    Frames(10);
    EXPECT_EQ(gc->ShownPanel(), Mintfall::ResultPanel::Lose);

    gc->Revive();
    EXPECT_TRUE(gc->IsGameStarted());
    EXPECT_FALSE(gc->IsTriggerLose());
    Frames(150);
    // Eight taken: 8 = 2 x 3 + 2, so two 3-coin piles and one 2-coin pile.
    EXPECT_EQ(tray->StackCount(), 9);
    int threes = 0, twos = 0;
    for (Group* g : gc->gameObject().GetComponentsInChildren<Group>()) {
        threes += g->CoinCount() == 3;
        twos += g->CoinCount() == 2;
    }
    EXPECT_EQ(threes, 2);
    EXPECT_EQ(twos, 1);
    // Every colour keeps its total once the thrown coins are gone.
    EXPECT_EQ(Coin::GetCount(ColorType::Red), 4);
    EXPECT_EQ(Coin::GetCount(ColorType::Blue), 4);
    EXPECT_EQ(Coin::GetCount(ColorType::Green), 9);
    EXPECT_TRUE(gc->GroupList.empty());  // the revive's piles are not in the board list
}

TEST_F(PlayFlowTest, ReviveKeepsTheLastCoinWhenThreeDoesNotDivideTheRest) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Pink, ColorType::Purple);
    Place(tray, ColorType::Red, 7);
    Place(tray, ColorType::Green, 9);
    tray->TriggerLoseCondition();  // 16: no loss yet
    Place(tray, ColorType::Green, 1);
    tray->TriggerLoseCondition();
    ASSERT_TRUE(gc->IsTriggerLose());
    Frames(5);
    // 17 - 9 = 8 taken; pretend one of them could not be respawned: take 7 by
    // removing the first coin before the revive (16 left, 7 taken: 3 + 3 + 1 kept).
    Coin* first = tray->Stack().front().get();
    tray->RemoveCoin(first);
    Engine::Destroy(&first->gameObject());
    gc->Revive();
    Frames(150);
    EXPECT_EQ(tray->StackCount(), 10);
    EXPECT_EQ(Coin::GetCount(ColorType::Red), 6);
}

TEST_F(PlayFlowTest, WinAndLoseActOncePerAttempt) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    gc->TriggerLose();
    gc->TriggerLose();
    gc->TriggerWin();
    gc->TriggerWin();
    Frames(5);
    EXPECT_EQ(Platform::Analytics::EventsNamed("mission_failed").size(), 1u);
    EXPECT_EQ(Platform::Analytics::EventsNamed("mission_completed").size(), 1u);
    EXPECT_EQ(Mintfall::UserData::GetUserCurrentLevel("main"), 5);
    EXPECT_FALSE(gc->IsGameStarted());
}

TEST_F(PlayFlowTest, AWinAtTheLastLevelNumberKeepsItInsteadOfSavingANegativeOne) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    gc->CurrentLevel = std::numeric_limits<int64_t>::max();
    gc->TriggerWin();
    EXPECT_EQ(Mintfall::UserData::GetUserCurrentLevel("main"), std::numeric_limits<int64_t>::max());
    gc->NextLevel();
    EXPECT_EQ(gc->CurrentLevel, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Oriel::Level::GetSelected("main"), std::numeric_limits<int64_t>::max());
}

}  // namespace
