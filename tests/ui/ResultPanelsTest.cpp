/*
 * Plays wins and losses through to their outcome. A loss runs the banner, which then opens the
 * revive popup; from there a granted reward leads to a revive and the close button to a retry.
 * Tests move along this path with Run and Tap and read the outcome from the counts. Since Tap also
 * runs one frame, it adds to the elapsed time.
 */
#include "HudFixture.h"
#include "ui/CoinShowerUI.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace HudFixture;

namespace {

class ResultPanelsTest : public HudTest {
protected:
    void Run(float seconds) { rt.RunFrames(FramesFor(seconds)); }

    /// Loses and waits for the banner to hand over to the revive popup.
    void LoseUntilReviveIsIn() {
        // Waits out the banner, then another 0.3 s for the popup's entry, after which its buttons
        // can be used. A failed ASSERT leaves only this helper, not the test that called it.
        hud.lose->Show();
        Run(Mintfall::UI::PanelLoseUIController::SequenceDuration + 0.05f);
        ASSERT_TRUE(hud.revive->IsShowing());
        Run(0.3f);
    }
};

TEST_F(ResultPanelsTest, NextLevelCanBePressedOnlyAfterTheWinPanelIsIn) {
    hud.win->Show();
    // The panel covers the board, so the board camera takes over the collect layer.
    EXPECT_EQ(hud.boardCamera->cullingMask, ~0u);
    EXPECT_EQ(hud.collectCamera->cullingMask, 0u);
    EXPECT_EQ(Mintfall::InGameUIController::ShowingPanel(), Mintfall::HudPanel::Win);
    Run(1.0f);
    EXPECT_FALSE(hud.nextLevel->interactable);
    Tap(rt, *hud.nextLevel);
    EXPECT_EQ(calls.nextLevel, 0);
    // If this restarted the animation, the button would still be off at the next check. The 60
    // frames so far, one from Tap and 9 more make 70, about 1.17 s from the first Show.
    hud.win->Show();  // showing: no second animation

    Run(0.15f);
    EXPECT_TRUE(hud.nextLevel->interactable);
    EXPECT_EQ(hud.nextLevel->transform().localScale(), Vector3::One());
    EXPECT_TRUE(hud.win->imageOverlay->gameObject().activeSelf());
    EXPECT_TRUE(hud.win->rectPopup->gameObject().activeSelf());

    // The first tap uses up the panel, so the second must not count. The cameras also get their
    // own masks back.
    Tap(rt, *hud.nextLevel);
    Tap(rt, *hud.nextLevel);
    EXPECT_EQ(calls.nextLevel, 1);
    EXPECT_EQ(hud.boardCamera->cullingMask, ~CollectMask);
    EXPECT_EQ(hud.collectCamera->cullingMask, CollectMask);
}

TEST_F(ResultPanelsTest, WinPanelTimingDoesNotDependOnTheGameSpeed) {
    rt.time().timeScale = 0;  // a paused game still shows its result
    hud.win->Show();
    Run(1.15f);
    EXPECT_TRUE(hud.nextLevel->interactable);
}

TEST_F(ResultPanelsTest, LoseBannerSwoopsThroughThenTheRevivePopupOpensEveryLoss) {
    // The second round matters because the banner ends the first one below the screen. It must
    // enter from above again and rest at the same place.
    for (int loss = 0; loss < 2; ++loss) {
        SCOPED_TRACE(loss);
        hud.lose->Show();
        EXPECT_EQ(Mintfall::InGameUIController::ShowingPanel(), Mintfall::HudPanel::Lose);
        GameObject& banner = hud.lose->rectBanner->gameObject();
        Run(0.05f);
        EXPECT_TRUE(banner.activeSelf());
        EXPECT_GT(banner.transform().position().y, 1920);  // entering from above
        Run(0.5f);
        // Its authored place (200 above the centre), also after it once left past the bottom.
        EXPECT_NEAR(banner.transform().position().y, 960 + 200, 1);
        // A restart here would push the end of the sequence past the wait below, which covers only
        // what is left after 0.55 s plus 0.05 s to spare.
        hud.lose->Show();  // while running: nothing
        EXPECT_FALSE(hud.revive->IsShowing());
        Run(Mintfall::UI::PanelLoseUIController::SequenceDuration - 0.55f + 0.05f);
        EXPECT_FALSE(banner.activeSelf());
        EXPECT_LT(banner.transform().position().y, 0);  // left past the bottom
        EXPECT_FALSE(hud.lose->IsShowing());
        EXPECT_TRUE(hud.revive->IsShowing());
        EXPECT_EQ(Mintfall::InGameUIController::ShowingPanel(), Mintfall::HudPanel::Revive);

        Run(0.3f);
        // Called directly instead of by a tap. The counts are not reset between losses, hence loss
        // + 1 below.
        hud.revive->Revive();
        ASSERT_TRUE(calls.pendingReward);
        calls.pendingReward();
        Run(0.3f);
        EXPECT_EQ(calls.revive, loss + 1);
        EXPECT_FALSE(hud.revive->IsShowing());
    }
}

TEST_F(ResultPanelsTest, ReviveButtonWorksOnlyOnceThePopupIsInAndAsksForTheReviveAdvert) {
    hud.revive->Show();
    EXPECT_TRUE(hud.revive->canvas->gameObject().activeSelf());
    EXPECT_FALSE(hud.reviveButton->interactable);
    Run(0.2f);
    // After 12 frames the popup is still coming in, so this tap must be dropped and not saved for
    // later: the final list holds a single request.
    Tap(rt, *hud.reviveButton);
    EXPECT_TRUE(calls.adPlacements.empty());
    Run(0.1f);
    EXPECT_TRUE(hud.reviveButton->interactable);
    Tap(rt, *hud.reviveButton);
    EXPECT_EQ(calls.adPlacements, (std::vector<std::string>{"rv_revive"}));
}

TEST_F(ResultPanelsTest, WithoutTheRewardThePopupStaysOpenWithBothButtonsUsable) {
    LoseUntilReviveIsIn();
    Tap(rt, *hud.reviveButton);
    calls.pendingReward = nullptr;  // the advert closed without a reward
    // Nothing tells the popup that the advert has ended, so it may not wait for an answer before
    // its buttons work again. The second tap then makes a second request.
    Run(1);
    EXPECT_TRUE(hud.revive->IsShowing());
    EXPECT_TRUE(hud.revive->canvas->gameObject().activeSelf());
    EXPECT_TRUE(hud.reviveButton->interactable);
    EXPECT_TRUE(hud.reviveClose->interactable);
    EXPECT_EQ(calls.revive, 0);
    Tap(rt, *hud.reviveButton);
    EXPECT_EQ(calls.adPlacements.size(), 2u);
}

TEST_F(ResultPanelsTest, AGrantedRewardClosesThePopupThenRevivesOnce) {
    LoseUntilReviveIsIn();
    Tap(rt, *hud.reviveButton);
    // A copy, so the same callback can be called three times: twice before the popup closes and
    // once after.
    auto reward = calls.pendingReward;
    reward();
    reward();  // reported twice by the advert layer
    EXPECT_EQ(calls.revive, 0);  // only once the popup has closed
    EXPECT_FALSE(hud.reviveButton->interactable);
    Run(0.3f);
    EXPECT_EQ(calls.revive, 1);
    EXPECT_FALSE(hud.revive->canvas->gameObject().activeSelf());
    reward();  // late, with the popup gone
    Run(0.3f);
    EXPECT_EQ(calls.revive, 1);
    // Closing because of a reward must not count as closing by hand, which restarts the level.
    EXPECT_EQ(calls.retry, 0);
}

TEST_F(ResultPanelsTest, ClosingTheRevivePopupRestartsTheLevelOnce) {
    LoseUntilReviveIsIn();
    Tap(rt, *hud.reviveClose);
    // The first tap settles the outcome. Neither a second close nor a late press on the revive
    // button may add a retry or ask for an advert.
    Tap(rt, *hud.reviveClose);
    Tap(rt, *hud.reviveButton);
    EXPECT_EQ(calls.retry, 1);
    EXPECT_TRUE(calls.adPlacements.empty());
}

TEST_F(ResultPanelsTest, InputBlockerSwallowsTapsOnTheInterfaceWhileUp) {
    int clicks = 0;
    // The same button is tapped with the blocker up and down, so the first zero cannot come from a
    // tap that misses.
    hud.underBlocker->onClick.Add([&] { ++clicks; });
    EXPECT_FALSE(hud.blocker->IsBlocking());
    hud.blocker->SetInputBlocker(true);
    rt.Step();
    Tap(rt, *hud.underBlocker);
    EXPECT_EQ(clicks, 0);
    hud.blocker->SetInputBlocker(false);
    rt.Step();
    Tap(rt, *hud.underBlocker);
    EXPECT_EQ(clicks, 1);
}

// Uses no fixture, because HudTest runs a frame before the test body. Here the block is raised
// before the first frame, and the blocker's own start-up must not clear it.
TEST(InputBlockerTest, ABlockRaisedInTheFrameTheSceneIsBuiltHolds) {
    Runtime rt;
    Calls calls;
    Hud hud = Build(rt, calls);
    hud.blocker->SetInputBlocker(true);
    rt.RunFrames(2);
    EXPECT_TRUE(hud.blocker->IsBlocking());
    // There is no fixture TearDown here, so the screen size is put back by hand.
    Screen::Reset();
}

}  // namespace
