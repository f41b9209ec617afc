/*
 * Steps a FadeController frame by frame and checks how it moves the alpha of a CanvasGroup, blocks
 * raycasts, switches the overlay object on and off and runs the callers' actions. The cases centre
 * on calls that interrupt each other, where the rule is which pending action survives. The numbers
 * assume 60 frames per second, so a speed of 6 alpha per second is 0.1 a frame.
 */
#include "app/FadeController.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <vector>

using Mintfall::FadeController;

namespace {

class FadeControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        overlay = Engine::GameObject::Create("Fade");
        group = overlay->AddComponent<Engine::UI::CanvasGroup>();
        fade = overlay->AddComponent<FadeController>();
        fade->canvasGroup = group;
        group->blocksRaycasts = false;
        // Cases begin with the overlay off, as after a finished hide, so ShowFade has to activate
        // it itself.
        overlay->SetActive(false);
        rt.Step();  // a frame has passed, so frame times are those of a running game
    }
    /// Steps until `done` holds; the frames it took, or -1 after `limit`.
    int StepUntil(const bool& done, int limit = 120) {
        // The flag is taken by reference, so a change made by a fade action during Step is seen in
        // the same iteration.
        for (int i = 1; i <= limit; ++i) {
            rt.Step();
            if (done) return i;
        }
        return -1;
    }

    Engine::Runtime rt;
    Engine::GameObject* overlay = nullptr;
    Engine::UI::CanvasGroup* group = nullptr;
    FadeController* fade = nullptr;
};

TEST_F(FadeControllerTest, ShowFadeRisesAtSixAlphaPerRealSecondAlsoWhilePaused) {
    Engine::Time::SetTimeScale(0);
    int calls = 0;
    fade->ShowFade([&] { ++calls; });
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(group->blocksRaycasts);

    std::vector<float> alphas{group->alpha};
    while (calls == 0 && alphas.size() < 30) {
        rt.Step();
        alphas.push_back(group->alpha);
    }
    EXPECT_EQ(calls, 1);
    // Sampled before any step: ShowFade applies the first 0.1 within the call itself. Sample 4
    // therefore holds five increments, 0.5.
    EXPECT_NEAR(alphas[0], 0.1f, 1e-4f);
    EXPECT_NEAR(alphas[4], 0.5f, 1e-4f);
    // 1/6 s: ten frames of rising, then the callback on the frame after.
    EXPECT_GE(alphas.size(), 10u);
    EXPECT_LE(alphas.size(), 12u);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    rt.RunFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fade->IsShowing());
}

TEST_F(FadeControllerTest, AFadeWaitsItsDelayInFramesBeforeMoving) {
    // With a delay of 3 the alpha stays at 0 for two frames and first moves on the third.
    fade->ShowFade({}, 3);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    rt.Step();
    EXPECT_GT(group->alpha, 0.0f);
}

TEST_F(FadeControllerTest, HideFadeOnAnInactiveOverlayRunsItsActionAtOnce) {
    bool called = false;
    // The delay of 5 is ignored too, since there is nothing visible to fade.
    fade->HideFade([&] { called = true; }, 5);
    EXPECT_TRUE(called);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(fade->IsHiding());
}

TEST_F(FadeControllerTest, HideFadeDuringAShowJumpsToFullAlphaThenFadesOutDroppingTheShowsAction) {
    bool shown = false, hidden = false;
    fade->ShowFade([&] { shown = true; });
    rt.RunFrames(2);
    ASSERT_LT(group->alpha, 0.5f);

    fade->HideFade([&] { hidden = true; });
    // The interrupted show was below 0.5, so a value near 1 - 0.1 = 0.9 proves the hide restarts
    // from full alpha and not from where the show stood.
    EXPECT_GE(group->alpha, 0.85f) << "from full alpha, one frame's step down";
    std::vector<float> alphas;
    while (!hidden && alphas.size() < 30) {
        rt.Step();
        alphas.push_back(group->alpha);
    }
    EXPECT_TRUE(hidden);
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LE(alphas[i], alphas[i - 1]);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(overlay->activeSelf());
    // Twice the length of a full fade, enough for the dropped show to betray itself if it were
    // still running.
    rt.RunFrames(20);
    EXPECT_FALSE(shown);
}

TEST_F(FadeControllerTest, OfTwoShowFadeCallsOnlyTheFirstActionRuns) {
    int first = 0, second = 0;
    fade->ShowFade([&] { ++first; });
    rt.RunFrames(3);
    // The second request is neither queued nor swapped in; its action is lost while the first show
    // runs on.
    fade->ShowFade([&] { ++second; });
    rt.RunFrames(30);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(FadeControllerTest, ShowFadeDuringAHideKeepsTheOverlayAndDropsTheHidesAction) {
    fade->ShowInstantFade();
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);

    bool hidden = false, shown = false;
    fade->HideFade([&] { hidden = true; });
    rt.RunFrames(3);
    ASSERT_LT(group->alpha, 1.0f);
    fade->ShowFade([&] { shown = true; });
    ASSERT_GT(StepUntil(shown), 0);
    // Longer than a fade out, so a hide that was still alive would have switched the overlay off
    // by now.
    rt.RunFrames(20);
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(FadeControllerTest, AShowAskedForByTheHidesActionKeepsTheOverlayUp) {
    fade->ShowInstantFade();
    bool shown = false;
    // The show is requested from inside the hide's own completion. The hide must not deactivate
    // the overlay after running its action, or it would undo this new show.
    fade->HideFade([&] { fade->ShowFade([&] { shown = true; }); });
    ASSERT_GT(StepUntil(shown), 0);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
}

}  // namespace
