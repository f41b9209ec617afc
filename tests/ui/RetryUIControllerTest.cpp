/*
 * Drives the HUD's retry popup by hand-run frames and simulated taps, and checks when its buttons
 * respond, how it closes and what overlapping calls do. The base fixture supplies the HUD, the
 * runtime and the call counters. Nothing animates until frames are run, so a value read straight
 * after Show or Hide is the one the call itself left.
 */
#include "HudFixture.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace HudFixture;

namespace {

class RetryUIControllerTest : public HudTest {
protected:
    GameObject& Popup() const { return hud.retry->rectPopup->gameObject(); }
    GameObject& Overlay() const { return hud.retry->imageOverlay->gameObject(); }
};

TEST_F(RetryUIControllerTest, OpensWithARetryButtonThatWorksOnlyOnceTheWindowIsIn) {
    hud.retry->Show();
    EXPECT_FALSE(hud.popupRetry->interactable);
    rt.Step();
    EXPECT_TRUE(Popup().activeSelf());
    EXPECT_TRUE(Overlay().activeSelf());
    Tap(rt, *hud.popupRetry);  // still growing
    EXPECT_EQ(calls.retry, 0);

    rt.RunFrames(FramesFor(0.25f));
    EXPECT_TRUE(hud.popupRetry->interactable);
    EXPECT_NEAR(hud.retry->imageOverlay->color.a, 0.95f, 1e-4f);
    EXPECT_EQ(Popup().transform().localScale(), Vector3::One());

    // A quick double tap restarts the level once.
    Tap(rt, *hud.popupRetry);
    Tap(rt, *hud.popupRetry);
    EXPECT_EQ(calls.retry, 1);
}

TEST_F(RetryUIControllerTest, CancelClosesAndRepeatedShowsAndHidesDoNothing) {
    hud.retry->Hide();  // not showing: nothing
    EXPECT_FALSE(Popup().activeSelf());

    hud.retry->Show();
    rt.RunFrames(10);
    hud.retry->Show();  // showing: does not restart the animation
    // Counted from the first Show, these frames complete the 0.25 s with one to spare. Had the
    // second Show restarted the animation, the button would still be off here.
    rt.RunFrames(FramesFor(0.25f) - 10 + 1);
    EXPECT_TRUE(hud.popupRetry->interactable);

    Tap(rt, *hud.popupCancel);
    EXPECT_FALSE(hud.retry->IsShowing());
    rt.RunFrames(FramesFor(0.25f) + 1);
    EXPECT_FALSE(Popup().activeSelf());
    EXPECT_FALSE(Overlay().activeSelf());
    EXPECT_FLOAT_EQ(hud.retry->imageOverlay->color.a, 0);
    EXPECT_EQ(calls.retry, 0);
}

TEST_F(RetryUIControllerTest, ReopeningWhileClosingEndsOpen) {
    hud.retry->Show();
    rt.RunFrames(FramesFor(0.25f) + 1);
    hud.retry->Hide();
    rt.RunFrames(5);
    hud.retry->Show();
    // Long enough for the interrupted close and the new opening to both end, so a close that ran
    // on would leave the popup inactive.
    rt.RunFrames(FramesFor(0.5f));
    EXPECT_TRUE(Popup().activeSelf());
    EXPECT_TRUE(Overlay().activeSelf());
    EXPECT_EQ(Popup().transform().localScale(), Vector3::One());
}

}  // namespace
