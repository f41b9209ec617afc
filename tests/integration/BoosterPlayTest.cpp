// Boosters used the way a player uses them: taps on the bar's buttons and on
// the shuffle's confirm button, in the real puzzle scene.
#include "GameHarness.h"
#include "LessonTaps.h"
#include "TapTargets.h"

#include "app/UserData.h"
#include "boosters/Booster.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterShuffle.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/MoveRecorderController.h"
#include "boosters/ShuffleController.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/StackCamera.h"
#include "core/StackController.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/SecurePrefs.h"
#include "services/ui/ButtonEx.h"
#include "ui/InGameUIController.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace {

using Mintfall::BoosterController;
using Mintfall::BoosterType;
using Mintfall::GameController;
using Mintfall::Group;
using Mintfall::StackController;
using Mintfall::UserData;

// Plays with booster stocks set by the test. Play comes first, since the other helpers reach into
// the controllers without null checks. TapButton steps just two frames and leaves what it started
// running, while TakeAPile waits for the tray to settle.
class BoosterPlayTest : public TestSupport::GameHarness {
protected:
    void Play(int64_t level, int stock) {
        auto o = Options();
        o.level = level;
        Boot(o);
        // The boosters' own lessons are tested apart.
        TestSupport::SkipLessons([this] { game->Step(); });
        // The stocks are added once play is open, on top of whatever was loaded, so the exact
        // numbers in the tests rely on a profile that begins with none.
        ASSERT_GT(StepUntil(PlayIsOpen, 3000), 0);
        // Stocks are loaded as the application starts; a gift comes after.
        for (BoosterType t : {BoosterType::TempTray, BoosterType::Undo, BoosterType::Shuffle})
            UserData::AddBooster(t, stock);
        Settle();
    }
    void Settle() {
        // All of these have to be quiet at once: coins on the move, a running match, a requested
        // match check, a closed collection and the collect delay. A requested check is included
        // because it can start a new match after the last one ends. The result is ignored, so
        // after 600 frames the caller goes on regardless.
        StepUntil([] {
            auto* tray = StackController::Instance();
            auto* gc = GameController::Instance();
            return !tray->HasMoveInProgress() && !tray->IsMatching && !tray->checkMatchRequest &&
                   !tray->IsCollectionDisabled && gc->collectDelay <= 0;
        }, 600);
    }
    static Mintfall::BoosterUI& Button(BoosterType t) { return *BoosterController::Instance()->GetBoosterUI(t); }
    static Mintfall::Booster& Of(BoosterType t) { return *BoosterController::Instance()->GetBooster(t); }
    void TapButton(BoosterType t) {
        // The tap aims at the icon rather than at a button component, and locked or disabled
        // buttons are tapped the same way.
        TestSupport::TapElement(*Button(t).icon);
        game->Step();
        game->Step();
    }
    // A pile the player can reach whose coins all fit.
    bool TakeAPile() {
        // Takes the first collectible pile in list order that a tap can reach, with no regard to
        // colour. False means that no pile could be tapped, which the tests use as the sign that
        // play is stuck.
        for (Group* g : Engine::Live(GameController::Instance()->GroupList))
            if (g->IsCollectible && TestSupport::TapPile(*g)) {
                game->Step();
                game->Step();
                Settle();
                return true;
            }
        return false;
    }
    // Keyed by the pile objects themselves, so two results are equal only if the same piles are
    // there with the same number of coins.
    static std::map<const Group*, int> PileSizes() {
        std::map<const Group*, int> out;
        for (Group* g : Engine::Live(GameController::Instance()->GroupList)) out[g] = g->CoinCount();
        return out;
    }
    static std::map<Mintfall::ColorType, int> LiveCounts() {
        std::map<Mintfall::ColorType, int> out;
        // Each playable colour gets an entry, even at zero, so a colour that disappears shows up
        // as a changed number and not as a missing key.
        for (int c = 0; c < Mintfall::PlayableColorCount; ++c)
            out[static_cast<Mintfall::ColorType>(c)] = Mintfall::Coin::GetCount(static_cast<Mintfall::ColorType>(c));
        return out;
    }
};

// Level 4 lies after undo's introduction on 3 but before the other two. A stock of 3 rules out an
// empty stock as the reason why a button refuses.
TEST_F(BoosterPlayTest, ButtonsAreLockedBeforeTheirLevelsAndATapOnOneDoesNothing) {
    Play(4, 3);
    auto* boosters = BoosterController::Instance();
    ASSERT_EQ(boosters->Boosters().size(), 3u);
    EXPECT_FALSE(Button(BoosterType::Undo).IsLocked);  // introduced on 3
    for (BoosterType t : {BoosterType::TempTray, BoosterType::Shuffle}) {
        EXPECT_TRUE(Button(t).IsLocked);
        EXPECT_FALSE(Button(t).Interactable());
        EXPECT_TRUE(Button(t).iconLocked->gameObject().activeSelf());
    }
    EXPECT_EQ(Button(BoosterType::Shuffle).textUnlockLvl->text, "Lv 9");
    TapButton(BoosterType::TempTray);
    game->Step();
    EXPECT_FALSE(Of(BoosterType::TempTray).IsActive);
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), 3);
}

// Compares the board before and after a shuffle: colours may move between piles, but each pile
// keeps its size and each colour its total.
TEST_F(BoosterPlayTest, AConfirmedShuffleKeepsEveryPilesCoinsAndEveryColoursTotal) {
    Play(9, 2);
    ASSERT_TRUE(TakeAPile());
    ASSERT_TRUE(TakeAPile());
    // The two piles taken give the recorder steps to rewind; without them the later check that the
    // shuffle cleared them would prove nothing.
    ASSERT_TRUE(Mintfall::MoveRecorderController::Instance()->CanRewind());
    const auto sizes = PileSizes();
    const auto counts = LiveCounts();
    auto* bar = Mintfall::BoosterUIController::Instance();
    // GetBooster hands back the base type, and the confirm event exists on the shuffle alone,
    // hence the cast.
    auto& shuffle = static_cast<Mintfall::BoosterShuffle&>(Of(BoosterType::Shuffle));
    int confirms = 0;
    shuffle.onShuffleConfirm.Add([&] { ++confirms; });

    TapButton(BoosterType::Shuffle);
    ASSERT_GT(StepUntil([&] { return bar->goButtonConfirmBooster->activeSelf() && bar->buttonConfirmBooster->interactable; },
                        120), 0);
    // A condition that is never true makes StepUntil run its full count, so this is a plain wait
    // of half a second.
    StepUntil([] { return false; }, 30);  // the preview has slid in
    EXPECT_TRUE(bar->IsPreviewBoosterShowed());
    EXPECT_EQ(UserData::Booster(BoosterType::Shuffle), 2) << "nothing taken before the confirm";
    TestSupport::TapElement(*bar->buttonConfirmBooster);
    ASSERT_GT(StepUntil([&] { return !shuffle.IsActive; }, 1200), 0);
    EXPECT_EQ(confirms, 1);
    // Two in stock and one confirmed use leaves one; the opening of the preview cost nothing.
    EXPECT_EQ(UserData::Booster(BoosterType::Shuffle), 1);
    EXPECT_FALSE(Mintfall::MoveRecorderController::Instance()->CanRewind()) << "the shuffle cleared the steps";
    // The booster turns inactive before this test can rely on the coins being back, so the respawn
    // is waited for separately. Counting piles earlier could catch them half filled.
    ASSERT_GT(StepUntil([] { return Mintfall::ShuffleController::Instance()->HasRespawnFromShuffleDone(); }, 600), 0);
    EXPECT_EQ(PileSizes(), sizes);
    EXPECT_EQ(LiveCounts(), counts);
    Settle();
    auto* tray = StackController::Instance();
    // The tray must be back at its normal place. The tolerance of 0.001 allows for rounding in the
    // movement.
    EXPECT_LT((tray->transform().position() - tray->defaultStackPosition).Magnitude(), 1e-3f);
    EXPECT_TRUE(bar->IsBoostersShowed());
    EXPECT_FALSE(bar->IsPreviewBoosterShowed());
    EXPECT_TRUE(Mintfall::InGameUIController::Instance()->IsShowing());
    EXPECT_FALSE(GameController::Instance()->touchGameplayDisabled);
    EXPECT_TRUE(TakeAPile()) << "play goes on";
}

// Opens the preview and backs out with the same button. Stock, bar, confirm button and highlights
// must all be as they were before the first tap.
TEST_F(BoosterPlayTest, CancellingAtThePreviewTakesNothingAndPutsTheScreenBack) {
    Play(9, 1);
    auto* bar = Mintfall::BoosterUIController::Instance();
    TapButton(BoosterType::Shuffle);
    ASSERT_GT(StepUntil([&] { return bar->IsPreviewBoosterShowed(); }, 120), 0);
    StepUntil([] { return false; }, 30);
    // The first press has to have finished its half second of sliding, or this one would land on a
    // button that is still moving.
    TapButton(BoosterType::Shuffle);  // the lifted button cancels
    StepUntil([] { return false; }, 40);
    EXPECT_FALSE(Of(BoosterType::Shuffle).IsActive);
    EXPECT_EQ(UserData::Booster(BoosterType::Shuffle), 1);
    EXPECT_FALSE(bar->IsPreviewBoosterShowed());
    EXPECT_FALSE(bar->goButtonConfirmBooster->activeSelf());
    EXPECT_EQ(bar->HighlightedCount(), 0u);
    EXPECT_TRUE(Mintfall::InGameUIController::Instance()->IsShowing());
    // Taking a pile shows that the board accepts taps again, which the flags checked above do not
    // prove by themselves.
    EXPECT_TRUE(TakeAPile());
}

}  // namespace

namespace {

// Stocks in the save that no play could have made: they are shown and used
// as they are, a tap never creates or loses a booster, and nothing crashes.
struct BadStock {
    // Becomes the last part of the test's name, so it has to be unique among the cases and made of
    // letters, digits or underscores.
    const char* name;
    // Stores the odd value under the key it is given; the test calls it once for each booster
    // kind.
    std::function<void(const std::string& key)> write;
    // The stock the game must report after loading the value. It is also the ceiling for the stock
    // after the buttons have been hammered.
    int readAs;
};
// GoogleTest finds this function by the argument's type and prints the case's name with a failure
// instead of the raw bytes of the struct.
void PrintTo(const BadStock& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the play fixture, so the helpers above are available in each case.
class BadStockTest : public BoosterPlayTest, public ::testing::WithParamInterface<BadStock> {};

TEST_P(BadStockTest, IsReadAsItIsAndNothingIsCreated) {
    const BadStock& c = GetParam();
    auto o = Options();
    o.level = 9;
    Boot(o);
    // Written before the application's start reads the stocks.
    for (BoosterType t : {BoosterType::TempTray, BoosterType::Undo, BoosterType::Shuffle})
        c.write(Mintfall::UserData::PrefsUserBoosters + std::string(Mintfall::ToString(t)));
    // Waits only for the game to start, without skipping lessons or adding stock as Play does,
    // because a gift would change the numbers under test.
    ASSERT_GT(StepUntil([] {
                  auto* g = GameController::Instance();
                  return g && g->IsGameStarted();
              }, 3000), 0);
    Settle();
    for (BoosterType t : {BoosterType::TempTray, BoosterType::Undo, BoosterType::Shuffle})
        EXPECT_EQ(UserData::Booster(t), c.readAs) << Mintfall::ToString(t);
    // Hammer every button, and the board, for a while.
    for (int i = 0; i < 20; ++i) {
        for (BoosterType t : {BoosterType::TempTray, BoosterType::Undo, BoosterType::Shuffle}) TapButton(t);
        TakeAPile();
    }
    StepUntil([] { return false; }, 120);
    // The check is an upper bound, since real uses may lower a positive stock. For the negative
    // case it means that -5 must not creep up towards zero.
    for (BoosterType t : {BoosterType::TempTray, BoosterType::Undo, BoosterType::Shuffle})
        EXPECT_LE(UserData::Booster(t), c.readAs) << "no booster created: " << Mintfall::ToString(t);
    // A gift adds to whatever is there, and at the top of the range keeps it there.
    const int before = UserData::Booster(BoosterType::Undo);
    UserData::AddBooster(BoosterType::Undo, 5);
    // Worked out in 64 bits, because the largest 32-bit number plus 5 would overflow an int. From
    // -5 the gift gives 0; from the maximum the expected value is cut back to the maximum.
    const int64_t expected = std::min<int64_t>(int64_t{before} + 5, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), expected);
}

// One value below zero, one at the top of the 32-bit range, and a text where a number belongs,
// which has to read as 0.
const BadStock badStocks[] = {
    {"Negative", [](const std::string& k) { Oriel::SecurePrefs::SetInt(k, -5); }, -5},
    {"Huge", [](const std::string& k) { Oriel::SecurePrefs::SetInt(k, std::numeric_limits<int32_t>::max()); },
     std::numeric_limits<int32_t>::max()},
    {"Text", [](const std::string& k) { Oriel::SecurePrefs::SetString(k, "lots"); }, 0},
};
// Without a name function the cases would be numbered; this puts the case's own name into the
// test's name.
INSTANTIATE_TEST_SUITE_P(Cases, BadStockTest, ::testing::ValuesIn(badStocks),
                         [](const ::testing::TestParamInfo<BadStock>& p) { return std::string(p.param.name); });

// Taps on the buttons while a match is collected, while the tray slides and
// when the level ends: whatever they start waits or is refused, stocks only
// go down by the uses that took place, and the play flow carries on.
TEST_F(BoosterPlayTest, TapsOnTheBarThroughMatchesAndTheEndOfTheLevelBreakNothing) {
    // Introduced already: no lesson holds the board and no first-time gift adds to the stock.
    auto o = Options();
    // Boots by hand instead of through Play, because the kinds have to be marked as introduced
    // between booting and the start of the game. The stock of 3 comes with the options.
    o.level = 12;
    o.boosterStock = 3;
    Boot(o);
    for (BoosterType t : {BoosterType::TempTray, BoosterType::Undo, BoosterType::Shuffle})
        UserData::SetBoosterIntroduced(t);
    ASSERT_GT(StepUntil([] {
                  auto* g = GameController::Instance();
                  return g && g->IsGameStarted();
              }, 3000), 0);
    Settle();
    int used = 0;
    // Counts the effects that really start. A start reported with the cooldown flag is not
    // counted, since the sum at the end treats only the others as paid from the stock.
    for (BoosterType t : {BoosterType::TempTray, BoosterType::Undo, BoosterType::Shuffle})
        Of(t).onEffectStarted.Add([&used](bool cooldown) { used += cooldown ? 0 : 1; });
    auto* gc = GameController::Instance();
    auto* tray = StackController::Instance();
    auto* bar = Mintfall::BoosterUIController::Instance();
    // Ends when the level is won or lost, when no pile can be tapped any more, or after 400
    // rounds.
    for (int i = 0; i < 400 && !gc->IsTriggerWin() && !gc->IsTriggerLose(); ++i) {
        // A tap on a pile, then a tap on every button each other frame until the tray is idle again.
        bool tapped = false;
        for (Group* g : Engine::Live(gc->GroupList))
            if (g->IsCollectible && TestSupport::TapPile(*g)) {
                tapped = true;
                break;
            }
        if (!tapped) break;
        // Runs 90 frames, or 1.5 seconds, without waiting for the tray. Every sixth frame taps the
        // next button: f = 0, 6 and 12 give the kinds 0, 1 and 2, then 18 starts over, so each is
        // tapped five times a round.
        for (int f = 0; f < 90; ++f) {
            if (f % 6 == 0) TestSupport::TapElement(*Button(static_cast<BoosterType>(f / 6 % 3)).icon);
            // The confirm tap falls three frames after a button tap, so the two do not share a
            // frame. It is sent only while the confirm button is shown, which lets some shuffles
            // go through and leaves others to be cancelled.
            if (bar->goButtonConfirmBooster->activeSelf() && f % 6 == 3)
                TestSupport::TapElement(*bar->buttonConfirmBooster);
            game->Step();
        }
        Settle();
    }
    // Ten more seconds for effects still under way at the end of the level, so that uses and
    // stocks agree when they are added up.
    StepUntil([] { return false; }, 600);
    int left = 0;
    for (BoosterType t : {BoosterType::TempTray, BoosterType::Undo, BoosterType::Shuffle}) left += UserData::Booster(t);
    // Three kinds with three each make 9. If four effects started, five boosters must be left; a
    // booster lost to a refused tap or used without being charged would break the sum.
    EXPECT_EQ(left, 9 - used);
    EXPECT_GE(left, 0);
    // Guards the test itself: without a match on the way, the taps would not have met the
    // situation they are meant for.
    EXPECT_GT(tray->GetMatchedCoinsCount(), 0) << "matches were collected while the buttons were hammered";
    EXPECT_TRUE(gc->IsTriggerWin() || gc->IsTriggerLose()) << "the level came to its end";
}

}  // namespace
