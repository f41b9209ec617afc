/*
 * Checks the top bar of the HUD: its level text, its slide out of and into view, and its retry
 * button. Initialize followed by one frame records the shown and hidden heights, so the slide test
 * does both before it calls Hide or Show.
 */
#include "HudFixture.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace HudFixture;

namespace {

class InGameUIControllerTest : public HudTest {
protected:
    float BarY() const { return hud.inGame->topElementContainer->transform().localPosition().y; }
};

TEST_F(InGameUIControllerTest, LevelTextIsPlainDecimalWhateverTheLocale) {
    // The store's start-up leaves digit grouping in the global locale.
    TestSupport::ScopedLocale grouping(',', "\3");
    hud.inGame->InitLevelText(12);
    EXPECT_EQ(hud.inGame->levelText->text, "LEVEL 12");
    // Grouping by threes would turn this into 1,234,567. The 12 above is too short to show the
    // difference.
    hud.inGame->InitLevelText(1234567);
    EXPECT_EQ(hud.inGame->levelText->text, "LEVEL 1234567");
}

TEST_F(InGameUIControllerTest, InitializeHidesDebugControlsAndRecordsTheBarPlacesAFrameLater) {
    EXPECT_TRUE(hud.inGame->IsShowing());
    hud.inGame->Initialize();
    EXPECT_FALSE(hud.inGame->rectCheats->gameObject().activeSelf());
    rt.Step();
    const float shown = BarY();
    EXPECT_FLOAT_EQ(hud.inGame->topElementContainerDefaultLocalPosition.y, shown);
    // The hidden place lies two bar heights of 200 above the shown one.
    EXPECT_FLOAT_EQ(hud.inGame->topElementHideLocalPositionY, shown + 2 * 200);
}

TEST_F(InGameUIControllerTest, HideThenShowAtOnceSlidesInFromTheHiddenPlace) {
    hud.inGame->Initialize();
    rt.Step();
    const float shown = BarY();
    const float hidden = hud.inGame->topElementHideLocalPositionY;

    hud.inGame->HideInGameUI(0.3f);
    // Called before any frame of the hide has run, so the show has to cancel it and still begin
    // from the hidden height.
    hud.inGame->ShowInGameUI(0.3f);
    EXPECT_TRUE(hud.inGame->IsShowing());
    EXPECT_FLOAT_EQ(BarY(), hidden);  // jumps to the start at once
    rt.Step();
    EXPECT_LT(BarY(), hidden);
    rt.RunFrames(FramesFor(0.3f) + 1);
    EXPECT_NEAR(BarY(), shown, 0.01f);
    // The killed hide never gets to switch the bar off.
    EXPECT_TRUE(hud.inGame->topElementContainer->gameObject().activeSelf());

    hud.inGame->HideInGameUI(0.3f);
    EXPECT_FALSE(hud.inGame->IsShowing());
    rt.RunFrames(FramesFor(0.3f) + 1);
    EXPECT_NEAR(BarY(), hidden, 0.01f);
    EXPECT_FALSE(hud.inGame->topElementContainer->gameObject().activeSelf());

    // Here the hide has run to its end and switched the bar off, so the show must switch it on
    // again.
    hud.inGame->ShowInGameUI(0.3f);
    rt.Step();
    EXPECT_TRUE(hud.inGame->topElementContainer->gameObject().activeSelf());
}

TEST_F(InGameUIControllerTest, TopBarRetryButtonOpensTheRetryPopup) {
    EXPECT_EQ(Mintfall::InGameUIController::ShowingPanel(), Mintfall::HudPanel::None);
    // Build gives the controller no pointer to the retry popup, so this also covers how the tap
    // finds it.
    Tap(rt, *hud.topRetry);
    EXPECT_TRUE(hud.retry->IsShowing());
    EXPECT_EQ(Mintfall::InGameUIController::ShowingPanel(), Mintfall::HudPanel::Retry);
}

}  // namespace
