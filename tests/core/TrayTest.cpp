/*
 * Drives a StackController on an otherwise empty board and checks where coins end up, when a
 * match, win or loss is declared, and how the trays move. Tests that use the board start from
 * EmptyBoard, which is given the colour being collected and the next one, then put coins down with
 * Place and call the tray directly. Coins are entered in the tray's lists immediately, so list
 * contents can be read at once, while positions, matches and hiding need Settle or Frames first.
 * Coin counts by colour are shared across boards, so a test that builds a second board must clear
 * them.
 */
#include "BoardFixture.h"

using namespace BoardTest;

namespace {

// Keeps the tray's front-to-back order, so comparing the result checks the position of the coins
// as well as their colours.
std::vector<ColorType> ColorsOf(const StackController::CoinList& coins) {
    std::vector<ColorType> out;
    for (Coin* c : Engine::Live(coins)) out.push_back(c->Color());
    return out;
}

class TrayTest : public BoardFixture {};

// Red is collected first, Blue is next and Green is queued behind them. The eight Blue refill the
// match tray completely, so a second match follows without another coin being added: 8 + 8 = 16
// matched.
TEST_F(TrayTest, AMatchSwapsTheTraysRefillsFromTheMainTrayAndChainsToTheWin) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    gc->ColorsReachedEightQueue = {ColorType::Green};
    tray->matchTrayColor = {ColorType::Green};
    Place(tray, ColorType::Red, 7);
    Place(tray, ColorType::Blue, 8);
    Place(tray, ColorType::Green, 2);
    // Only the seven Red go to the match tray. The 8 Blue and 2 Green stay in the main tray, which
    // makes ten.
    ASSERT_EQ(tray->TargetStack().size(), 7u);
    ASSERT_EQ(tray->StackCount(), 10);

    // The eighth Red goes to the match tray and lands; the check follows 0.05 s after.
    tray->AddCoin(LooseCoin(ColorType::Red), false);
    tray->Rearrange();
    Settle(tray, 900);

    EXPECT_EQ(tray->GetMatchedCoinsCount(), 16);  // Red, then the Blue refill
    EXPECT_EQ(Coin::GetCount(ColorType::Red), 0);
    EXPECT_EQ(Coin::GetCount(ColorType::Blue), 0);
    // Two Green coins are left: fewer than eight of any colour is a win.
    EXPECT_EQ(ColorsOf(tray->Stack()), (std::vector<ColorType>{ColorType::Green, ColorType::Green}));
    EXPECT_TRUE(gc->IsTriggerWin());
    EXPECT_FALSE(gc->IsTriggerLose());
    Frames(10);
    EXPECT_EQ(gc->ShownPanel(), Mintfall::ResultPanel::Win);
    EXPECT_EQ(Platform::Analytics::EventsNamed("mission_completed").size(), 1u);
}

// Destroys one coin from each list in the middle of a collection, to show that references held
// across frames may go dead without stalling the match or the refill.
TEST_F(TrayTest, CoinsDestroyedWhileAMatchIsCarriedOffAreSkippedByTheMatchAndTheRefill) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    gc->ColorsReachedEightQueue = {ColorType::Green};
    tray->matchTrayColor = {ColorType::Green};
    Place(tray, ColorType::Red, 7);
    Place(tray, ColorType::Blue, 8);
    // Eight Green, not two, keep the board from being won once Red is gone.
    Place(tray, ColorType::Green, 8);
    tray->AddCoin(LooseCoin(ColorType::Red), false);
    tray->Rearrange();
    // Stops at the first frame in which the match is running, so the coins are destroyed during
    // the collection and not before it. The assertion below catches the case where 900 frames pass
    // without a match.
    for (int i = 0; i < 900 && !tray->IsMatching; ++i) Frames(1);
    ASSERT_TRUE(tray->IsMatching);
    Frames(3);  // the trays are sliding: the match's coins and the waiting Blue are held across frames

    // Held as Ref and not as raw pointers, because a Ref can be tested after the destruction: both
    // must read as false at the end.
    Engine::Ref<Coin> red = tray->TargetStack().front();
    Engine::Ref<Coin> blue = tray->Stack().front();
    ASSERT_TRUE(red && blue);
    ASSERT_EQ(blue->Color(), ColorType::Blue);
    Engine::Destroy(&red->gameObject());
    Engine::Destroy(&blue->gameObject());
    Settle(tray, 900);

    EXPECT_FALSE(red);
    EXPECT_FALSE(blue);
    EXPECT_FALSE(tray->IsMatching) << "the collection ran to its end";
    EXPECT_EQ(Coin::GetCount(ColorType::Red), 0);
    // Eight Blue less the destroyed one leaves seven, one short of a match, so the chain stops
    // here and Green stays in the main tray.
    ASSERT_EQ(tray->TargetStack().size(), 7u) << "the seven Blue left came over";
    for (Coin* c : Engine::Live(tray->TargetStack())) EXPECT_EQ(c->Color(), ColorType::Blue);
    EXPECT_EQ(ColorsOf(tray->Stack()), std::vector<ColorType>(8, ColorType::Green));
    EXPECT_FALSE(gc->IsTriggerWin());
    EXPECT_FALSE(gc->IsTriggerLose());
}

TEST_F(TrayTest, ALevelWithASingleEightShowsItsFrontTrayAndHidesOnlyTheWaitingOne) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    gc->ColorsReachedEightQueue = {ColorType::Green};
    tray->matchTrayColor = {ColorType::Green};
    // Called again after the colour lists are replaced; the current colour and the visible trays
    // are then read without running a frame.
    tray->InitMatchBase();
    EXPECT_EQ(tray->CurrentTrayColor(), ColorType::Green);
    EXPECT_TRUE(tray->matchBaseMesh->gameObject().activeSelf()) << "the tray of the only match is shown";
    EXPECT_FALSE(tray->matchBaseMeshNext->gameObject().activeSelf());
}

TEST_F(TrayTest, ATappedPilesCoinsLandInTheirSlotsATenthOfASecondApartAfterFourTenths) {
    StackController* tray = nullptr;
    EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    Place(tray, ColorType::Green, 2);  // already lying in slots 0 and 1
    for (Coin* c : Engine::Live(tray->Stack())) c->transform().SetPosition({tray->startX + (c == tray->Stack()[0] ? 0 : StackController::StackSpacing), 0, 0});
    // Lets the two Green come to rest first, so that only the arriving coins are moving while the
    // landings are timed.
    tray->Rearrange();
    Settle(tray);

    std::vector<Coin*> arriving;
    for (int i = 0; i < 3; ++i) {
        arriving.push_back(LooseCoin(ColorType::Yellow, {0, 5, 0}));
        tray->AddCoin(arriving.back(), false);
    }
    // One call after all three coins are added, so their landing times are counted from the same
    // frame.
    tray->Rearrange();
    // Holds the frame in which each coin was first seen at rest; -1 means still in flight.
    // Stepping one frame at a time gives the landing to the exact frame.
    std::vector<int> landed(arriving.size(), -1);
    for (int frame = 1; frame <= 120; ++frame) {
        Frames(1);
        for (size_t i = 0; i < arriving.size(); ++i)
            if (landed[i] < 0 && !arriving[i]->IsAnimating()) landed[i] = frame;
    }
    // 0.4 s for the first, then 0.1 s more for each: 24, 30 and 36 frames at 60 a second.
    const int expected[] = {24, 30, 36};
    for (size_t i = 0; i < arriving.size(); ++i) {
        EXPECT_NEAR(landed[i], expected[i], 1) << "coin " << i;
        // The two Green hold slots 0 and 1, so the Yellow coins start at slot 2.
        const float slotX = tray->startX + static_cast<float>(2 + i) * StackController::StackSpacing;
        EXPECT_NEAR(arriving[i]->transform().position().x, slotX, 1e-3f) << "coin " << i << " lies in slot " << 2 + i;
        EXPECT_NEAR(arriving[i]->transform().position().y, tray->stackBase->position().y, 1e-3f);
    }
}

TEST_F(TrayTest, TheCoinThatFillsTheMainTrayLosesWhenNoMatchIsPending) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    // Sixteen is one below the limit, so the first check passes. The Yellow coin makes seventeen,
    // and reaching the limit is already enough to lose.
    Place(tray, ColorType::Green, 16);
    tray->TriggerLoseCondition();
    EXPECT_FALSE(gc->IsTriggerLose());
    Place(tray, ColorType::Yellow, 1);
    tray->TriggerLoseCondition();
    EXPECT_TRUE(gc->IsTriggerLose());
}

// The main tray is at its limit with 3 + 14 = 17 coins, but the match will move the three Blue
// over and leave 14, so neither the check before the match nor the one after it may end the level.
TEST_F(TrayTest, AFullMatchTrayKeepsAFullMainTrayAliveWhenTheNextColourCanRefill) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    gc->ColorsReachedEightQueue = {ColorType::Green};
    tray->matchTrayColor = {ColorType::Green};
    Place(tray, ColorType::Red, 8);
    Place(tray, ColorType::Blue, 3);
    Place(tray, ColorType::Green, 14);
    ASSERT_EQ(tray->StackCount(), 17);
    tray->TriggerLoseCondition();
    EXPECT_FALSE(gc->IsTriggerLose());
    tray->CheckMatch();
    Settle(tray, 600);
    EXPECT_FALSE(gc->IsTriggerLose());
    EXPECT_EQ(tray->StackCount(), 14);
    EXPECT_EQ(tray->TargetStack().size(), 3u);
}

TEST_F(TrayTest, AFullMatchTrayWithNothingOfTheNextColourLosesAfterTheMatch) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    Place(tray, ColorType::Red, 8);
    // With no Blue to move over, the match empties only the match tray and the main tray stays at
    // seventeen.
    Place(tray, ColorType::Green, 17);
    tray->CheckMatch();
    Settle(tray, 600);
    EXPECT_TRUE(gc->IsTriggerLose());
}

TEST_F(TrayTest, CoinsBeyondTheCapacityAreSqueezedOntoTheTrayWithTheirSlotsMarked) {
    StackController* tray = nullptr;
    EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    for (int i = 0; i < 3; ++i) {
        auto* mark = Engine::GameObject::Create("OverflowMark", &tray->transform());
        mark->SetActive(false);
        tray->overflowMarks.emplace_back(mark);
    }
    Place(tray, ColorType::Green, 15);
    Place(tray, ColorType::Yellow, 4);
    tray->Rearrange();
    Settle(tray);

    // Nineteen coins on seventeen slots: all between the first and the last slot, in order.
    const float first = tray->startX, last = tray->startX + 16 * StackController::StackSpacing;
    // Seventeen slots have sixteen gaps between them, hence 16 spacings to the last one. Starting
    // `previous` one unit to the left lets the first coin pass the same comparison as the others.
    float previous = first - 1;
    for (Coin* c : Engine::Live(tray->Stack())) {
        const float x = c->transform().position().x;
        EXPECT_GE(x, first - 0.001f);
        EXPECT_LE(x, last + 0.001f);
        EXPECT_GT(x, previous + 0.2f) << "squeezed, yet each coin still shows";
        previous = x;
    }
    // The two that did not fit are marked where they lie; the third mark stays hidden.
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(tray->overflowMarks[static_cast<size_t>(k)]->activeSelf()) << k;
        // Mark k belongs to coin 17 + k, so the marks follow coins 17 and 18, and there is no coin
        // 19 for the third.
        EXPECT_NEAR(tray->overflowMarks[static_cast<size_t>(k)]->transform().position().x,
                    tray->Stack()[static_cast<size_t>(17 + k)]->transform().position().x, 0.001f);
    }
    EXPECT_FALSE(tray->overflowMarks[2]->activeSelf());

    // Room again (as after a revive): the usual spacing, no marks.
    for (int i = 0; i < 3; ++i) tray->RemoveCoin(tray->Stack().front().get());
    // Read before Rearrange: removing coins down to 16 hides the marks by itself, with no frame
    // run.
    EXPECT_FALSE(tray->overflowMarks[0]->activeSelf());
    tray->Rearrange();
    Settle(tray);
    for (int i = 0; i < tray->StackCount(); ++i)
        EXPECT_NEAR(tray->Stack()[static_cast<size_t>(i)]->transform().position().x,
                    first + static_cast<float>(i) * StackController::StackSpacing, 0.001f);
}

TEST_F(TrayTest, NewCoinsGoNextToTheirColourAndBeforeFakeCoins) {
    for (ColorType added : {ColorType::Blue, ColorType::Yellow}) {
        StackController* tray = nullptr;
        EmptyBoard(tray, ColorType::Red, ColorType::Pink);
        Place(tray, ColorType::Blue, 2);
        Place(tray, ColorType::Green, 1);
        tray->AddFakeCoin(LooseCoin(ColorType::Fake), false);
        tray->AddCoin(LooseCoin(added), false);
        // Blue joins the two Blue in front and lands at index 2, ahead of Green. Yellow has no
        // match in the tray, so it goes behind Green at index 3, still ahead of the fake coin.
        const size_t at = added == ColorType::Blue ? 2 : 3;
        EXPECT_EQ(tray->Stack()[at]->Color(), added);
        EXPECT_EQ(tray->Stack().back()->Color(), ColorType::Fake);
        EXPECT_EQ(tray->GetFakeCoinsCount(), 1);
        // The old runtime is released first because a plain assignment would build the new one
        // while the old one was still alive. The counts are cleared in between, so the next colour
        // starts from zero.
        rt.reset();
        Coin::ResetCounts();
        rt = std::make_unique<Engine::Runtime>();
    }
}

TEST_F(TrayTest, ARedCoinArrivingWhileMatchingWaitsInTheMainTray) {
    StackController* tray = nullptr;
    EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    Place(tray, ColorType::Green, 1);
    Place(tray, ColorType::Red, 1);
    // Set by hand to stand in for a running match. Red is the colour being collected, yet the new
    // coin must not join the coins being carried off.
    tray->IsMatching = true;
    tray->AddCoin(LooseCoin(ColorType::Red), false);
    EXPECT_EQ(tray->TargetStack().size(), 1u);
    EXPECT_EQ(ColorsOf(tray->Stack()), (std::vector<ColorType>{ColorType::Green, ColorType::Red}));
}

TEST_F(TrayTest, TheExtraTrayTurnsOffOnlyWhenARefillTakesTheTrayToSixteen) {
    StackController* tray = nullptr;
    EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    tray->IsAdditionalStackEnabled = true;
    tray->stackMaxCount = 20;
    Place(tray, ColorType::Green, 16);
    // These coins are never placed in the tray; the lists only tell TryDisableAdditionalTray how
    // many coins a refill takes.
    StackController::CoinList three{LooseCoin(ColorType::Blue), LooseCoin(ColorType::Blue), LooseCoin(ColorType::Blue)};
    StackController::CoinList one{three[0]};
    Place(tray, ColorType::Yellow, 2);  // 18 left after a refill of one
    EXPECT_FALSE(tray->TryDisableAdditionalTray(one));
    // Takes the two Yellow off again. Both calls then describe a tray that held 19 before the
    // refill (18 + 1 and 16 + 3), so only the number left, 18 or 16, decides the answer.
    for (int i = 0; i < 2; ++i) tray->RemoveCoin(tray->Stack().back().get());
    // 19 before, 16 after a refill of three.
    EXPECT_TRUE(tray->TryDisableAdditionalTray(three));
    EXPECT_TRUE(tray->IsAnimatingDisableAdditionalTray);
    // The call only starts the change; the limit, the flags and the offset are checked once the
    // animation has had time to finish.
    Frames(400);
    EXPECT_EQ(tray->stackMaxCount, 17);
    EXPECT_FALSE(tray->IsAdditionalStackEnabled);
    EXPECT_FALSE(tray->IsAnimatingDisableAdditionalTray);
    EXPECT_EQ(tray->offsetX, 0);
}

TEST_F(TrayTest, HidingAndShowingBringsTheTrayBackWithTapsOn) {
    StackController* tray = nullptr;
    GameController* gc = EmptyBoard(tray, ColorType::Red, ColorType::Blue);
    tray->HideStack(0.3f);
    EXPECT_TRUE(gc->touchGameplayDisabled);
    // Thirty frames are half a second at 60 a second, longer than the 0.3 given to HideStack, so
    // the tray is shown again only after hiding is over.
    Frames(30);
    tray->ShowStack();
    Frames(30);
    EXPECT_EQ(tray->transform().position(), tray->defaultStackPosition);
    EXPECT_FALSE(gc->touchGameplayDisabled);
    EXPECT_FALSE(tray->IsCollectionDisabled);
}

}  // namespace
