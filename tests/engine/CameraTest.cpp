/*
 * Checks an orthographic camera's conversions between world, viewport and screen space, its
 * picking rays and the choice of the main camera. Each test sets the screen size first, since
 * aspect and pixels per unit derive from it, then places a camera and compares points with
 * hand-worked values. The z of a viewport or screen point is the distance in front of the camera.
 * The screen size is shared state outside the runtime, so it is reset after each test.
 */
#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    Runtime rt;
    void TearDown() override { Screen::Reset(); }
    // By default the camera stands at z = -10 looking along +z, so a point at depth 10 lies in the
    // plane z = 0.
    Camera* MakeCamera(const std::string& name = "cam", Vector3 at = {0, 0, -10}) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, VisibleWorldFollowsTheOutputShape) {
    struct Case {
        int w, h;
        float halfWidth;
    };
    // Half-height 5: a 9:16 portrait shows 5 × 0.5625 to each side, a 16:9 landscape 5 × 16/9.
    for (Case c : {Case{1080, 1920, 2.8125f}, Case{1920, 1080, 8.8889f}}) {
        Screen::SetSize(c.w, c.h);
        Camera* cam = MakeCamera();
        cam->orthographicSize = 5;
        EXPECT_NEAR(cam->aspect(), static_cast<float>(c.w) / c.h, 1e-5f);
        ExpectNear(cam->ViewportToWorldPoint({0, 0, 10}), {-c.halfWidth, -5, 0});
        ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), {c.halfWidth, 5, 0});
        // The view is 2 × 5 = 10 units high, which gives 192 pixels per unit in portrait and 108
        // in landscape.
        EXPECT_NEAR(cam->pixelsPerUnit(), c.h / 10.0f, 1e-3f);
        rt.DestroyImmediate(&cam->gameObject());
    }
}

TEST_F(CameraTest, ScreenSpaceStartsBottomLeftWithYUp) {
    Screen::SetSize(1000, 2000);
    Camera* cam = MakeCamera("cam", {3, 4, -10});
    cam->orthographicSize = 10;  // 100 pixels per unit
    ExpectNear(cam->WorldToScreenPoint({3, 4, 0}), {500, 1000, 10});
    // One unit right of the camera is 500 + 100 pixels, ten units up is the top edge, and the
    // depth is 5 - (-10) = 15.
    ExpectNear(cam->WorldToScreenPoint({4, 14, 5}), {600, 2000, 15});
    // The view is 10 units wide and 20 high, so its lower left corner is (3 - 5, 4 - 10).
    ExpectNear(cam->WorldToViewportPoint({-2, -6, 0}), {0, 0, 10});
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {-2, -6, 0});
}

TEST_F(CameraTest, ConversionsRoundTripThroughATurnedCameraInAPartViewport) {
    Screen::SetSize(720, 1280);
    Camera* cam = MakeCamera("cam", {1.5f, -2, -8});
    cam->transform().SetEulerAngles({0, 0, 30});
    cam->orthographicSize = 6.5f;
    cam->rect = {0.25f, 0.1f, 0.5f, 0.8f};
    // The last point lies outside the visible area, so the conversions must carry on past the
    // edges and not clamp.
    for (Vector3 w : {Vector3{0, 0, 0}, Vector3{2, -3, 4}, Vector3{-7.25f, 9, -1}}) {
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w);
        ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(w)), w);
        const Vector3 vp = cam->WorldToViewportPoint(w);
        ExpectNear(cam->ScreenToViewportPoint(cam->ViewportToScreenPoint(vp)), vp);
    }
    // The viewport's corners are the rect's corners on the screen.
    ExpectNear(cam->ViewportToScreenPoint({0, 0, 0}), {180, 128, 0});
    // The rect ends at 0.25 + 0.5 = 0.75 of 720 and 0.1 + 0.8 = 0.9 of 1280.
    ExpectNear(cam->ViewportToScreenPoint({1, 1, 0}), {540, 1152, 0});
    // Turned 30° about z: the camera's right points up and to the right in the world.
    const Vector3 right = cam->ViewportToWorldPoint({1, 0.5f, 8}) - cam->ViewportToWorldPoint({0.5f, 0.5f, 8});
    // Both points have the same depth, so their difference holds the camera's right direction and
    // neither its position nor its forward axis.
    EXPECT_NEAR(std::atan2(right.y, right.x) * Rad2Deg, 30, 1e-3f);
}

TEST_F(CameraTest, RayStartsOnTheNearPlaneAndLooksAlongTheView) {
    Screen::SetSize(1080, 1920);
    Camera* cam = MakeCamera();
    cam->orthographicSize = 8;
    cam->nearClipPlane = 0.5f;
    const Vector3 screen = cam->WorldToScreenPoint({1, 2, 0});
    Ray ray = cam->ScreenPointToRay(screen);
    // The near plane is 0.5 in front of z = -10, so the ray starts at -9.5 and needs 9.5 more to
    // reach z = 0.
    ExpectNear(ray.origin, {1, 2, -9.5f});
    ExpectNear(ray.direction, {0, 0, 1});
    ExpectNear(ray.GetPoint(9.5f), {1, 2, 0});

    cam->transform().SetEulerAngles({0, 90, 0});  // now looking along +x
    // Orthographic rays run parallel to the view, so the direction holds for the old screen point
    // too.
    ExpectNear(cam->ScreenPointToRay(screen).direction, {1, 0, 0});
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCamera) {
    Camera* first = MakeCamera("first");
    Camera* tagged = MakeCamera("tagged");
    // With no tagged camera, the first one made serves as the main camera.
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
    rt.DestroyImmediate(&first->gameObject());
    // The tagged camera still exists but is disabled, so it must not be returned even as the last
    // one left.
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
