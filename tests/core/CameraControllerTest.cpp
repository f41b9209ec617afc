/*
 * Tests fitting an orthographic camera to a design area, so that the area stays in view on screens
 * of different shapes, and the cameras that follow it. The controller sets the main camera's
 * half-height from the view size and the screen's aspect, and the stack and collect cameras copy
 * the result. A separate switch moves the collect layer from the collect camera's mask to the main
 * camera's and back.
 */
#include "core/CameraController.h"
#include "core/CollectCamera.h"
#include "core/InGameCameraController.h"
#include "core/StackCamera.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Mintfall;

namespace {

class CameraControllerTest : public ::testing::Test {
protected:
    Runtime rt;
    // The screen size is static and outlives the fixture, so it is reset for the tests that
    // follow.
    void TearDown() override { Screen::Reset(); }

    CameraController* MakeController(Vector2 viewSize) {
        Runtime::ConstructionScope scope(rt);
        auto* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 1, -10});
        go->AddComponent<Camera>();
        auto* controller = go->AddComponent<CameraController>();
        controller->viewSize = viewSize;
        return controller;
    }
};

TEST_F(CameraControllerTest, FitsTheWidthOnNarrowScreensAndTheHeightOnWideOnes) {
    struct Case {
        int w, h;
        Vector2 viewSize;
        float halfHeight;
    };
    // The half-height is the larger of height / 2 and width / 2 / aspect. In the last case that is
    // max(9, 5 / 0.4615) = 10.83, so the width decides.
    for (Case c : {Case{1080, 1920, {10, 10}, 8.8889f},  // 0.5 × 10 / 0.5625
                   Case{1920, 1080, {10, 10}, 5},        // the height fits
                   Case{1080, 1920, {10, 18}, 9},        // 9:16 is wider than 10:18
                   Case{1080, 2340, {10, 18}, 10.8333f}}) {
        // The size is set first because the camera is fitted as it is created; no frame runs
        // before the check.
        Screen::SetSize(c.w, c.h);
        CameraController* controller = MakeController(c.viewSize);
        EXPECT_NEAR(controller->Camera()->orthographicSize, c.halfHeight, 1e-3f) << c.w << "x" << c.h;
        // Removed at once, so that the next case does not start with two main cameras.
        rt.DestroyImmediate(&controller->gameObject());
    }
}

TEST_F(CameraControllerTest, FitsAgainWhenTheSizeOrTheWindowChanges) {
    Screen::SetSize(1080, 1920);
    CameraController* controller = MakeController({10, 10});
    Camera* cam = controller->Camera();
    ASSERT_EQ(cam, controller->GetComponent<Camera>()) << "taken from its own object";
    // The setter fits at once, without a frame, while the field edit and the window change below
    // take effect on the next Step().
    controller->SetViewSize({20, 10});
    EXPECT_NEAR(cam->orthographicSize, 17.7778f, 1e-3f);
    controller->viewSize = {10, 10};  // an edit of the field itself
    rt.Step();
    EXPECT_NEAR(cam->orthographicSize, 8.8889f, 1e-3f);
    Screen::SetSize(1920, 1080);  // the window turned landscape
    rt.Step();
    EXPECT_NEAR(cam->orthographicSize, 5, 1e-3f);
    // A design area of no size would divide by zero: the camera is left alone.
    controller->SetViewSize({0, 0});
    EXPECT_NEAR(cam->orthographicSize, 5, 1e-3f);
}

TEST_F(CameraControllerTest, SecondaryCamerasFollowAndTheCollectLayerMovesToTheMainCamera) {
    constexpr uint32_t CollectBit = 1u << 8;
    Screen::SetSize(1080, 1920);
    CameraController* controller = MakeController({10, 10});
    Camera* main = controller->Camera();
    main->cullingMask = ~CollectBit;

    auto* stackGo = GameObject::Create("Stack Camera");
    Camera* stackCam = stackGo->AddComponent<Camera>();
    StackCamera* stack = stackGo->AddComponent<StackCamera>();
    auto* collectGo = GameObject::Create("Collect Camera");
    Camera* collectCam = collectGo->AddComponent<Camera>();
    collectCam->cullingMask = CollectBit;
    collectGo->AddComponent<CollectCamera>();
    auto* switchGo = GameObject::Create("switch");
    auto* cameras = switchGo->AddComponent<InGameCameraController>();
    cameras->collectCamera = collectCam;
    cameras->layerCollect = CollectBit;
    rt.Step();

    EXPECT_EQ(stackCam->transform().position(), (Vector3{0, 1, -10}));
    EXPECT_NEAR(stackCam->orthographicSize, main->orthographicSize, 1e-5f);
    EXPECT_NEAR(collectCam->orthographicSize, main->orthographicSize, 1e-5f);
    main->transform().SetPosition({2, 3, -10});
    Screen::SetSize(1920, 1080);
    // One frame has to do both jobs in order: the main camera refits, then the others copy it. The
    // other way round they would still hold 8.8889.
    rt.Step();
    EXPECT_EQ(stackCam->transform().position(), (Vector3{2, 3, -10}));
    EXPECT_NEAR(stackCam->orthographicSize, 5, 1e-5f) << "refitted and copied in the same frame";
    EXPECT_NEAR(collectCam->orthographicSize, 5, 1e-5f);

    stack->SetEnabled(false);
    EXPECT_FALSE(stackGo->activeSelf());
    main->transform().SetPosition({4, 4, -10});
    stack->SetEnabled(true);
    EXPECT_TRUE(stackGo->activeSelf());
    EXPECT_EQ(stackCam->transform().position(), (Vector3{4, 4, -10})) << "framed at once when switched on";

    cameras->HideCollectCamera();
    EXPECT_EQ(main->cullingMask, 0xFFFFFFFFu);
    EXPECT_EQ(collectCam->cullingMask, 0u);
    // If a second hide saved the masks again, it would store all ones and 0, and showing could no
    // longer bring the real ones back.
    cameras->HideCollectCamera();  // twice: still restorable
    cameras->ShowCollectCamera();
    EXPECT_EQ(main->cullingMask, ~CollectBit);
    EXPECT_EQ(collectCam->cullingMask, CollectBit);
}

}  // namespace
