/*
 * Checks the puzzle scene's cameras and the funnel that holds the heap, both built by
 * PuzzleCameras without the rest of the scene. The camera tests resize the screen, step the
 * runtime and project board points through the main camera, or compare culling masks before and
 * after a controller switches layers. The border test drops circular bodies into the funnel, lets
 * physics settle them, then turns the border collider off and moves funnel points. Layers must be
 * registered before anything is built.
 */
#include "core/BorderController.h"
#include "core/CameraController.h"
#include "core/InGameCameraController.h"
#include "core/Layers.h"
#include "core/StackCamera.h"
#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/CircleCollider2D.h"
#include "engine/EdgeCollider2D.h"
#include "engine/GameObject.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Rigidbody2D.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "scenes/PuzzleCameras.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Engine;
using namespace Mintfall;

namespace {

class PuzzleCamerasTest : public ::testing::Test {
protected:
    // Must stay declared before world, whose initializer adds the physics system to this runtime.
    Runtime rt;
    PhysicsWorld2D& world = rt.AddSystem<PhysicsWorld2D>();
    void SetUp() override { Layers::Register(); }
    // The screen size is static, so a size set by one test would otherwise reach the next.
    void TearDown() override { Screen::Reset(); }
};

// Viewport coordinates run from 0 to 1 across the picture, and a point exactly on an edge counts
// as visible.
bool InView(const Camera& cam, Vector3 world) {
    const Vector3 v = cam.WorldToViewportPoint(world);
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

TEST_F(PuzzleCamerasTest, TheBoardFitsEveryPortraitPhoneAndTablet) {
    // Heap corners up to y = 6, the funnel's knees, the tray below the floor.
    const std::vector<Vector3> board{{-4.6f, 6, 0}, {4.6f, 6, 0}, {-4, -1.5f, 0}, {4, -1.5f, 0},
                                     {-3.6f, -6.1f, 0}, {3.6f, -6.1f, 0}};
    auto* parent = GameObject::Create("game");
    PuzzleCameras::Cameras cams = PuzzleCameras::Build(&parent->transform());
    ASSERT_EQ(Camera::main(), cams.mainCamera);
    EXPECT_EQ(CameraController::Instance(), cams.cameraController);
    // Width over height runs from 0.45 for 720x1600, where the sides are tightest, to 0.75 for
    // 1536x2048.
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{720, 1600}, std::pair{1536, 2048}}) {
        Screen::SetSize(w, h);
        // The cameras take up the new size during a step, so points are projected only after it.
        rt.Step();
        for (Vector3 p : board) EXPECT_TRUE(InView(*cams.mainCamera, p)) << w << "x" << h << " at " << p.x << "," << p.y;
        // The screen UI strips: at least 1.5 units above the heap and below the tray.
        EXPECT_TRUE(InView(*cams.mainCamera, {0, 7.5f, 0})) << w << "x" << h;
        // This is 1.5 units below the tray corners at -6.1, just as 7.5 is 1.5 above the heap
        // corners at 6.
        EXPECT_TRUE(InView(*cams.mainCamera, {0, -7.6f, 0})) << w << "x" << h;
        // The three cameras draw layers of one picture, so a different size would draw stack or
        // collected objects at another scale than the board.
        EXPECT_NEAR(cams.stackCamera->orthographicSize, cams.mainCamera->orthographicSize, 1e-5f);
        EXPECT_NEAR(cams.collectCamera->orthographicSize, cams.mainCamera->orthographicSize, 1e-5f);
    }
}

TEST_F(PuzzleCamerasTest, EachLayerIsDrawnByOneCamera) {
    PuzzleCameras::Cameras cams = PuzzleCameras::Build(nullptr);
    rt.Step();
    const uint32_t collect = LayerMask::Bit(Layers::Collect), stack = LayerMask::Bit(Layers::Stack);
    // A bit left in the main mask would have that layer drawn by the main camera as well as by its
    // own.
    EXPECT_EQ(cams.mainCamera->cullingMask & (collect | stack | LayerMask::Bit(Layers::Highlight)), 0u);
    EXPECT_NE(cams.mainCamera->cullingMask & LayerMask::Bit(Layers::Default), 0u);
    EXPECT_EQ(cams.stackCamera->cullingMask, stack);
    EXPECT_EQ(cams.collectCamera->cullingMask, collect);
    EXPECT_LT(cams.mainCamera->depth, cams.stackCamera->depth);
    EXPECT_LT(cams.mainCamera->depth, cams.collectCamera->depth);

    // Covering the board: the Collect layer goes under with the rest, then back.
    const uint32_t mainMask = cams.mainCamera->cullingMask;
    cams.inGameCameraController->HideCollectCamera();
    EXPECT_EQ(cams.mainCamera->cullingMask, mainMask | collect);
    EXPECT_EQ(cams.collectCamera->cullingMask, 0u);
    cams.inGameCameraController->ShowCollectCamera();
    EXPECT_EQ(cams.mainCamera->cullingMask, mainMask);
    EXPECT_EQ(cams.collectCamera->cullingMask, collect);

    StackCamera::Instance()->SetEnabled(false);
    EXPECT_FALSE(cams.stackCamera->isActiveAndEnabled());
    StackCamera::Instance()->SetEnabled(true);
    EXPECT_TRUE(cams.stackCamera->isActiveAndEnabled());
}

TEST_F(PuzzleCamerasTest, TheFunnelHoldsDroppedPilesUntilTheBorderOpens) {
    PuzzleCameras::Border border = PuzzleCameras::BuildBorder(nullptr);
    std::vector<Rigidbody2D*> piles;
    for (int i = 0; i < 12; ++i) {
        auto* go = GameObject::Create("pile");
        // Six columns run from x = -3.75 to 3.75 at 1.5 apart, wider than the 1.2 diameter, so no
        // pile starts inside another. Pile 7 starts at x = -2.25, y = 19, six units above pile 1.
        go->transform().SetPosition({-3.75f + 7.5f * static_cast<float>(i % 6) / 5.0f, 12.0f + static_cast<float>(i), 0});
        piles.push_back(go->AddComponent<Rigidbody2D>());
        go->AddComponent<CircleCollider2D>()->SetRadius(0.6f);
    }
    rt.RunFrames(400);
    for (Rigidbody2D* p : piles) {
        const Vector3 at = p->transform().position();
        EXPECT_GT(at.y, PuzzleCameras::FloorY) << "x " << at.x;
        EXPECT_LT(at.y, 6.0f);
        EXPECT_LT(std::abs(at.x), 4.6f);
    }

    border.borderController->SetBorderColliderEnabled(false);
    rt.RunFrames(120);
    int fallen = 0;
    // A full unit below the floor is required, so a pile merely resting at floor level is not
    // counted as fallen.
    for (Rigidbody2D* p : piles) fallen += p->transform().position().y < PuzzleCameras::FloorY - 1 ? 1 : 0;
    EXPECT_GT(fallen, 0) << "with the border off the heap pours out";

    border.borderController->UpdateFunnelPoints(22);
    // The point that moves has index 2 on the right edge but index 0 on the left one.
    EXPECT_NEAR(border.funnelRight->points()[2].y, 22, 1e-4f);
    EXPECT_NEAR(border.funnelLeft->points()[0].y, 22, 1e-4f);
    border.borderController->ResetFunnelPoints();
    EXPECT_EQ(border.funnelRight->points()[2], PuzzleCameras::FunnelRightPoints[2]);
}

}  // namespace
