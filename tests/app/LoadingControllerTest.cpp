/*
 * Exercises the LoadingController through its three ways in: the generic Loader, the start-up
 * Preloader and the SceneTransition between two scenes. Each takes conditions or steps from the
 * caller, shows the screen through a FadeController and moves the text and the bar while frames
 * pass. The checks are counted in frames of 1/60 s, so 60 frames are one second and the small
 * margins absorb rounding. Only the preloader cases start the store, because its readiness is part
 * of what the preloader waits for.
 */
#include "app/FadeController.h"
#include "app/LoadingController.h"
#include "app/UserData.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/Level.h"
#include "services/SecurePrefsTestSupport.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using Mintfall::FadeController;
using Mintfall::LoadingController;
using Mintfall::UserData;

namespace {

/// A loading screen with its parts, the store not started until a case starts it.
class LoadingControllerTest : public StoreTest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        UserData::Reset();
        Oriel::Level::ResetState();
        auto* root = Engine::GameObject::Create("LoadingController");
        loading = root->AddComponent<LoadingController>();
        // The screen is a child of the controller's object, so switching the screen off leaves the
        // controller itself active and able to run its waits.
        screen = Engine::GameObject::Create("LoadingScreen", &root->transform());
        auto* fade = screen->AddComponent<FadeController>();
        fade->canvasGroup = screen->AddComponent<Engine::UI::CanvasGroup>();
        loading->loadingFade = fade;
        auto* parent = Engine::GameObject::Create("LoadingTextParent", &screen->transform());
        loading->loadingTextParent = parent->AddComponent<Engine::UI::Text>();
        loading->loadingText =
            Engine::GameObject::Create("LoadingText", &parent->transform())->AddComponent<Engine::UI::Text>();
        loading->loadingProgressBar =
            Engine::GameObject::Create("ProgressBar", &screen->transform())->AddComponent<Engine::UI::Slider>();
        screen->SetActive(false);
        // The preloader ends by opening this scene, so a builder has to be registered for it; an
        // empty one will do.
        rt.scenes().RegisterBuilder("game", [](Engine::Scene&) {});
        rt.Step();
    }
    void TearDown() override {
        UserData::Reset();
        StoreFixture::TearDown();
    }
    float Bar() const { return loading->loadingProgressBar->value(); }
    // A scene can be found by name before it has finished loading, so both conditions are needed.
    bool GameLoaded() {
        auto* s = rt.scenes().GetSceneByName("game");
        return s && s->isLoaded();
    }

    Engine::Runtime rt;
    LoadingController* loading = nullptr;
    Engine::GameObject* screen = nullptr;
};

TEST_F(LoadingControllerTest, TheLoadingTextShowsOneTwoThreeDotsInTurnEveryHalfSecond) {
    // A condition that never holds keeps the loader up until its ten-second limit, well beyond the
    // 150 frames (2.5 s) watched here.
    loading->Loader([] { return false; });
    struct Change {
        int frame;
        std::string text;
    };
    std::vector<Change> changes;
    std::string last = loading->loadingText->text;
    for (int frame = 1; frame <= 150; ++frame) {
        rt.Step();
        EXPECT_EQ(loading->loadingTextParent->text, loading->loadingText->text);
        if (loading->loadingText->text != last) {
            last = loading->loadingText->text;
            changes.push_back({frame, last});
        }
    }
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[0].text, "LOADING.");
    EXPECT_EQ(changes[1].text, "LOADING..");
    EXPECT_EQ(changes[2].text, "LOADING...");
    EXPECT_EQ(changes[3].text, "LOADING.");
    // A step once more than half a second has passed since the last one.
    for (size_t i = 1; i < changes.size(); ++i) {
        EXPECT_GE(changes[i].frame - changes[i - 1].frame, 30);
        EXPECT_LE(changes[i].frame - changes[i - 1].frame, 32);
    }
}

TEST_F(LoadingControllerTest, TheLoaderShowsOneSecondThenFillsForOneSecondThenHidesAndCallsBack) {
    bool pre = false;
    int postFrame = -1;
    // The last step only sets a flag: postFrame leaves -1 and ends the loop, and the length is
    // then read from frame.
    loading->Loader([] { return true; }, [&] { pre = true; }, [&] { postFrame = 0; });
    EXPECT_TRUE(pre) << "the step under the loading screen runs at once";
    EXPECT_TRUE(loading->IsLoading());

    float previous = Bar();
    int frame = 0;
    while (postFrame < 0 && frame < 400) {
        rt.Step();
        ++frame;
        EXPECT_GE(Bar(), previous) << "frame " << frame;
        previous = Bar();
        if (frame == 60) {
            // The first phase ends with the bar at 90 percent; the last tenth is left to the
            // one-second fill that follows.
            EXPECT_NEAR(Bar(), 0.9f, 0.02f);
        }
    }
    // 1 s first phase, 1 s fill, 1/6 s fade out.
    EXPECT_GE(frame, 60 + 60 + 10);
    EXPECT_LE(frame, 60 + 60 + 10 + 4);
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
    EXPECT_FALSE(loading->IsLoading());
}

TEST_F(LoadingControllerTest, TheLoaderStopsWaitingAfterTenSecondsOfLoadingTime) {
    bool done = false;
    loading->Loader([] { return false; }, {}, [&] { done = true; });
    int frame = 0;
    while (!done && frame < 1200) {
        rt.Step();
        ++frame;
    }
    // 600 frames for the limit, 60 for the fill and 10 for the fade give 670. The first phase is
    // part of the ten seconds and is not added to them.
    EXPECT_GE(frame, 600 + 60 + 10 - 2);
    EXPECT_LE(frame, 600 + 60 + 10 + 4);
}

TEST_F(LoadingControllerTest, ThePreloaderWaitsForTheSplashThenCountsOnlyWhileTheStoreIsReady) {
    bool splashDone = false;
    int completionPolls = 0;
    int postFrame = -1;
    int frame = 0;
    // The completion condition never holds, so only the time limit can end this preload, which
    // makes the counted time visible in postFrame.
    loading->Preloader([&] { return splashDone; }, [&] { ++completionPolls; return false; },
                       [&] { postFrame = frame; });
    // These frames are not added to frame, so its count starts when the splash ends.
    rt.RunFrames(40);
    EXPECT_FALSE(loading->IsLoading()) << "the splash comes first";
    splashDone = true;

    // 3 s of first phase, then 2 s of waiting with the store still reading.
    for (; frame < 180 + 120; ++frame) rt.Step();
    EXPECT_TRUE(loading->IsLoading());
    // While the store is not ready the caller's condition is left alone after one poll, so two
    // seconds of waiting add none.
    EXPECT_EQ(completionPolls, 1) << "polled once, then only the store is watched";
    EXPECT_LT(postFrame, 0);

    ASSERT_EQ(Start(), "");
    for (; postFrame < 0 && frame < 2000; ++frame) rt.Step();
    // The 2 s without a store did not count towards the 10 s.
    EXPECT_GE(postFrame, 600 + 120 - 3);
    EXPECT_LE(postFrame, 600 + 120 + 3);
    // The first 3 s of the counted ten do not poll every frame; the remaining 7 s do, about 420
    // polls.
    EXPECT_GT(completionPolls, 400);

    // A fresh profile: level 1 is stored, selected and the puzzle scene opens.
    for (int i = 0; i < 100 && !GameLoaded(); ++i) rt.Step();
    EXPECT_TRUE(GameLoaded());
    EXPECT_EQ(UserData::GetUserCurrentLevel("main"), 1);
    EXPECT_EQ(Oriel::Level::GetSelected("main"), 1);
}

TEST_F(LoadingControllerTest, ThePreloaderKeepsAStoredLevelAndSelectsIt) {
    ASSERT_EQ(Start(), "");
    UserData::SetUserCurrentLevel("main", 4);
    // An empty splash condition means there is no splash to wait for. The stored level 4 must
    // survive, since level 1 is only the start of a profile without one.
    loading->Preloader({}, [] { return true; });
    for (int i = 0; i < 400 && !GameLoaded(); ++i) rt.Step();
    EXPECT_TRUE(GameLoaded());
    EXPECT_EQ(UserData::GetUserCurrentLevel("main"), 4);
    EXPECT_EQ(Oriel::Level::GetSelected("main"), 4);
}

TEST_F(LoadingControllerTest, ASceneTransitionSwapsScenesUnderTheScreenWithTextButNoBar) {
    rt.scenes().RegisterBuilder("a", [](Engine::Scene&) {});
    rt.scenes().RegisterBuilder("b", [](Engine::Scene&) {});
    rt.scenes().LoadSceneAsync("a");
    rt.Step();
    ASSERT_NE(rt.scenes().GetSceneByName("a"), nullptr);

    loading->SceneTransition("a", "b", true);
    EXPECT_FALSE(loading->loadingProgressBar->gameObject().activeSelf());
    EXPECT_TRUE(loading->loadingTextParent->gameObject().activeSelf());
    EXPECT_TRUE(loading->IsLoading());
    for (int i = 0; i < 60 && loading->IsLoading(); ++i) {
        rt.Step();
        // As long as the old scene exists the screen must still be up, so the player never sees
        // the swap.
        if (rt.scenes().GetSceneByName("a")) {
            EXPECT_TRUE(loading->IsLoading());
        }
    }
    EXPECT_FALSE(loading->IsLoading());
    EXPECT_EQ(rt.scenes().GetSceneByName("a"), nullptr);
    EXPECT_NE(rt.scenes().GetSceneByName("b"), nullptr);

    // The dots stop with the transition.
    const std::string text = loading->loadingText->text;
    // 90 frames are 1.5 s, time for at least two half-second text steps if the animation were
    // still running.
    rt.RunFrames(90);
    EXPECT_EQ(loading->loadingText->text, text);
}

}  // namespace
