/*
 * Checks conversions between pixels, world units and canvas points for an orthographic camera. The
 * tests fix the screen size first and then build a camera from its half height, since those two
 * values set the scale used in the expected numbers. Canvas tests also force a canvas update
 * before converting.
 */
#include "engine/ui/UiScene.h"

#include "engine/Camera.h"
#include "util/CameraUtils.h"

#include <gtest/gtest.h>

using namespace Engine;
using Mintfall::CameraUtils;

namespace {

class CameraUtilsTest : public ::testing::Test {
protected:
    Runtime rt;
    // The screen size is static and outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override { Screen::Reset(); }
    Camera* MakeCamera(float halfHeight, Vector3 at = {0, 0, -10}) {
        auto* go = GameObject::Create("cam");
        go->transform().SetPosition(at);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = halfHeight;
        return cam;
    }
};

TEST_F(CameraUtilsTest, PixelsAndWorldUnitsFollowHalfHeightAndPixelHeight) {
    Screen::SetSize(500, 1000);
    Camera* cam = MakeCamera(5);
    // A half height of 5 shows 10 units over 1000 pixel rows, or 0.01 units per pixel, so 100
    // pixels are 1 unit.
    EXPECT_FLOAT_EQ(CameraUtils::ConvertPixelToWorldUnit(*cam, 100), 1);
    EXPECT_FLOAT_EQ(CameraUtils::ConvertWorldUnitToPixel(*cam, 1), 100);
    cam->rect = {0, 0, 1, 0.5f};  // half the output: twice the world per pixel
    EXPECT_FLOAT_EQ(CameraUtils::ConvertPixelToWorldUnit(*cam, 100), 2);
    cam->orthographicSize = 0;
    EXPECT_EQ(CameraUtils::ConvertWorldUnitToPixel(*cam, 1), 0) << "a camera of no size has no pixels per unit";
    cam->orthographicSize = 5;
    cam->rect = {0, 0, 1, 0};
    EXPECT_EQ(CameraUtils::ConvertPixelToWorldUnit(*cam, 100), 0) << "no pixel rows, no division by zero";
}

TEST_F(CameraUtilsTest, ScreenPointForOverlayAndCameraCanvases) {
    Screen::SetSize(1080, 1920);
    Camera* cam = MakeCamera(8);  // 120 pixels per unit
    // 1920 rows over 16 units give 120 pixels per unit. From the screen centre (540, 960) that is
    // 540 + 120 and 960 + 240.
    const Vector3 world{1, 2, 0};  // screen (660, 1200)

    const Vector2 bare = CameraUtils::ConvertToScreenPoint(*cam, world, nullptr);
    EXPECT_NEAR(bare.x, 660, 1e-2f);
    EXPECT_NEAR(bare.y, 1200, 1e-2f);

    // An overlay canvas takes screen pixels as they are, whatever its scale.
    UiScene::Canvas* overlay = UiScene::MakeCanvas("overlay", 0, {540, 960});
    // No frame is stepped in this test, so the canvas has to be brought up to date by hand.
    Engine::UI::Canvas::ForceUpdateCanvases();
    const Vector2 o = CameraUtils::ConvertToScreenPoint(*cam, world, overlay);
    EXPECT_NEAR(o.x, 660, 1e-2f);
    EXPECT_NEAR(o.y, 1200, 1e-2f);

    // A camera canvas of 540 x 960 units over 1080 x 1920 pixels: half the
    // pixels, measured from the canvas centre.
    UiScene::Canvas* board = UiScene::MakeCanvas("board", 0, {540, 960});
    board->renderMode = Engine::UI::RenderMode::ScreenSpaceCamera;
    board->worldCamera = cam;
    Engine::UI::Canvas::ForceUpdateCanvases();
    const Vector2 c = CameraUtils::ConvertToScreenPoint(*cam, world, board);
    // 330 - 270 = 60 across, and 600 - 480 = 120 up on the next line.
    EXPECT_NEAR(c.x, 660 * 0.5f - 270, 1e-2f);
    EXPECT_NEAR(c.y, 1200 * 0.5f - 480, 1e-2f);
}

}  // namespace
