/*
 * Checks the curved flights that carry an icon from a screen position to a target, and the point
 * lists that Curve produces. A GenerateCurve call starts a flight; each runtime step then moves
 * the icon, following the target's position as it goes, until it lands and the completion callback
 * runs. Targets with a rect transform are taken as screen positions; others, or those forced to
 * count as world objects, go through the main camera. FlyOut runs the steps, and completions
 * counts landings across a whole test.
 */
#include "core/CameraController.h"
#include "core/Curve.h"
#include "core/CurveObject.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;
using namespace Mintfall;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

constexpr Vector3 Middle{540, 960, 0};  // of a 1080 x 1920 screen

TEST(CurveTest, CurvePointsAndControlPoints) {
    // A quadratic curve at its middle weighs start, control and end by 1/4, 1/2 and 1/4: x is 0 +
    // 5 + 5 = 10 and y is 10 / 2 = 5.
    ExpectNear(CurveObject::CalculateCurve(0.5f, {0, 0, 0}, {10, 10, 0}, {20, 0, 0}), {10, 5, 0});
    ExpectNear(CurveObject::CalculateCurve(0, {1, 2, 3}, {10, 10, 0}, {20, 0, 0}), {1, 2, 3});
    ExpectNear(CurveObject::CalculateCurve(1, {1, 2, 3}, {10, 10, 0}, {20, 0, 0}), {20, 0, 0});

    using Side = CurveObject::Side;
    // Going right, the right-hand side is down the screen; going up, it is right.
    ExpectNear(CurveObject::SideControlPoint({0, 0, 0}, {400, 0, 0}, 0.5f, 20, Side::Right), {200, -20, 0});
    ExpectNear(CurveObject::SideControlPoint({0, 0, 0}, {400, 0, 0}, 0.5f, 20, Side::Left), {200, 20, 0});
    ExpectNear(CurveObject::SideControlPoint({0, 0, 0}, {0, 100, 0}, 0.25f, 10, Side::Right), {10, 25, 0});
    // A target at the middle itself has no direction: the control point is the middle.
    ExpectNear(CurveObject::SideControlPoint(Middle, Middle, 0.5f, 20, Side::Right), Middle);
}

class CurveObjectTest : public ::testing::Test {
protected:
    Runtime rt;
    Camera* cam = nullptr;
    CurveObject* curve = nullptr;
    GameObject* icon = nullptr;
    GameObject* button = nullptr;  // a screen element
    int completions = 0;

    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Random::InitState(11);
        auto* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform().SetPosition({0, 0, -10});
        cam = camGo->AddComponent<Camera>();
        camGo->AddComponent<CameraController>()->SetViewSize({10, 10});  // 9:16: 108 pixels per unit

        curve = GameObject::Create("curve")->AddComponent<CurveObject>();
        // Equal ends leave the random ranges a single value, so the control point of a side flight
        // sits halfway along and 20 to the side.
        curve->offsetMin = curve->offsetMax = 0.5f;
        curve->heightMin = curve->heightMax = 20;
        icon = GameObject::Create("icon");
        button = GameObject::Create("button");
        // The rect transform is what marks the target as a screen element; without one it would be
        // converted from world space.
        button->AddComponent<UI::RectTransform>();
        rt.Step();
    }
    void TearDown() override { Screen::Reset(); }

    std::function<void()> Count() {
        return [this] { ++completions; };
    }
    // Runs the flight to its end, returning the icon's lowest and highest y on the way.
    std::pair<float, float> FlyOut(int frames = 70) {
        // Infinite starting values let the first frame set both ends. The frames asked for must
        // outlast the flight: 70 are used for a duration of 1 and 40 for 0.5.
        float lo = INFINITY, hi = -INFINITY;
        for (int i = 0; i < frames; ++i) {
            rt.Step();
            lo = std::min(lo, icon->transform().position().y);
            hi = std::max(hi, icon->transform().position().y);
        }
        return {lo, hi};
    }
};

TEST_F(CurveObjectTest, RightBowsDownAndLeftUpForAFlightToTheRight) {
    button->transform().SetPosition(Middle + Vector3{400, 0, 0});
    curve->GenerateCurveRight(&icon->transform(), Middle, &button->transform(), 1, false, Count());
    auto [lo, hi] = FlyOut();
    // A control point 20 below the line pulls the curve at most 10 below it, so a bow of 5 is
    // passed with room to spare.
    EXPECT_LT(lo, Middle.y - 5);
    EXPECT_NEAR(hi, Middle.y, 1e-3f);
    ExpectNear(icon->transform().position(), button->transform().position());
    EXPECT_EQ(completions, 1);

    curve->GenerateCurveLeft(&icon->transform(), Middle, &button->transform(), 1, false, Count());
    auto [lo2, hi2] = FlyOut();
    EXPECT_GT(hi2, Middle.y + 5);
    EXPECT_NEAR(lo2, Middle.y, 1e-3f);
    EXPECT_EQ(completions, 2) << "each flight completes once";
}

TEST_F(CurveObjectTest, LongTopToTheMiddleRisesStraightUpAndComesBack) {
    button->transform().SetPosition(Middle);
    // Start and target are the same point, so all the height comes from the lift and x must not
    // change.
    curve->GenerateLongCurveTop(&icon->transform(), Middle, &button->transform(), 0.5f, false, Count());
    auto [lo, hi] = FlyOut(40);
    EXPECT_GT(hi, Middle.y + 30) << "the lift is 150 to 550 above the middle";
    EXPECT_NEAR(lo, Middle.y, 1e-3f);
    EXPECT_NEAR(icon->transform().position().x, Middle.x, 1e-3f);
    ExpectNear(icon->transform().position(), Middle);
    EXPECT_EQ(completions, 1);
}

TEST_F(CurveObjectTest, FollowsAMovingTargetAndKeepsTheStartPositionOfOneThatIsGone) {
    button->transform().SetPosition({900, 1500, 0});
    curve->GenerateCurveMiddle(&icon->transform(), {100, 100, 0}, &button->transform(), 1, false, Count());
    for (int i = 0; i < 30; ++i) {  // the target moves during the first half
        // Thirty moves of 10 take the target from x 900 to 600, and the icon must land on the new
        // place.
        button->transform().Translate({-10, 0, 0});
        rt.Step();
    }
    FlyOut();
    ExpectNear(icon->transform().position(), {600, 1500, 0});
    EXPECT_EQ(completions, 1);

    curve->GenerateCurveMiddle(&icon->transform(), {100, 100, 0}, &button->transform(), 1, false, Count());
    // The target stands at x 600 when this flight starts and at 500 when it is destroyed; the icon
    // must land at 600, so the position from the start is the fallback, not the last one seen.
    const Vector3 atStart = button->transform().position();
    for (int i = 0; i < 20; ++i) {
        button->transform().Translate({-5, 0, 0});
        rt.Step();
    }
    Destroy(button);
    FlyOut();
    ExpectNear(icon->transform().position(), atStart);
    EXPECT_EQ(completions, 2);
}

TEST_F(CurveObjectTest, WorldTargetsAreSeenThroughTheBoardCamera) {
    auto* coin = GameObject::Create("coin");  // no rect transform: a world object
    coin->transform().SetPosition({1, 2, 0});
    const Vector3 expected = cam->WorldToScreenPoint({1, 2, 0});
    EXPECT_NEAR(expected.x, 540 + 108, 1e-2f);
    curve->GenerateCurveRight(&icon->transform(), Middle, &coin->transform(), 0.5f, false, Count());
    FlyOut(40);
    ExpectNear(icon->transform().position(), expected, 1e-2f);

    // A screen element forced to count as a world object is converted too.
    button->transform().SetPosition({1, 2, 0});
    // Without the forced flag the button's position would be read as pixel (1, 2), near the screen
    // corner.
    curve->GenerateCurveRight(&icon->transform(), Middle, &button->transform(), 0.5f, true, Count());
    FlyOut(40);
    ExpectNear(icon->transform().position(), expected, 1e-2f);
    EXPECT_EQ(completions, 2);
}

TEST_F(CurveObjectTest, AFlightWithoutTargetEndsAtOnceAndOneWhoseIconGoesNeverCompletes) {
    curve->GenerateCurveMiddle(&icon->transform(), {10, 20, 0}, nullptr, 1, false, Count());
    // No frame has run since the call, so the completion must happen inside it.
    EXPECT_EQ(completions, 1);
    ExpectNear(icon->transform().position(), {10, 20, 0});

    curve->GenerateCurveMiddle(&icon->transform(), {10, 20, 0}, &button->transform(), 1, false, Count());
    rt.RunFrames(10);
    Destroy(icon);
    rt.RunFrames(70);
    // Still the 1 from the first flight: losing the icon ends the second without its callback.
    EXPECT_EQ(completions, 1);
}

TEST_F(CurveObjectTest, RangesAreKeptUsable) {
    curve->offsetMin = -0.2f;
    curve->offsetMax = -0.5f;
    curve->heightMin = 30;
    curve->heightMax = 25;
    curve->OnValidate();
    // Negative offsets are raised to 0, and a maximum below its minimum is raised to it, so height
    // 25 becomes 30.
    EXPECT_EQ(curve->offsetMin, 0);
    EXPECT_EQ(curve->offsetMax, 0);
    EXPECT_EQ(curve->heightMin, 30);
    EXPECT_EQ(curve->heightMax, 30);

    auto* points = GameObject::Create("points")->AddComponent<Curve>();
    points->offsetMin = -0.2f;
    points->offsetMax = -0.5f;
    points->OnValidate();
    EXPECT_EQ(points->offsetMin, -0.2f) << "only the maxima are raised";
    EXPECT_EQ(points->offsetMax, -0.2f);
}

TEST_F(CurveObjectTest, GeneratedPositionsRunFromOriginToTargetBowingSideways) {
    auto* points = GameObject::Create("points")->AddComponent<Curve>();
    const Vector3 origin{0, 0, 0}, target{10, 0, 0};
    auto all = points->GeneratePositions(origin, target);
    ASSERT_EQ(all.size(), 50u);
    ExpectNear(all.front(), origin);
    ExpectNear(all.back(), target);

    // Three points: the middle one is half the control point's height off the line.
    points->poinCounts = 3;
    points->offsetMin = points->offsetMax = 0.5f;
    points->heightMin = points->heightMax = 2;
    auto three = points->GeneratePositions(origin, target);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_NEAR(three[1].x, 5, 1e-4f);
    // The side is not fixed here, so only the size of the offset is compared.
    EXPECT_NEAR(std::fabs(three[1].y), 1, 1e-4f);

    points->poinCounts = 1;
    ASSERT_EQ(points->GeneratePositions(origin, target).size(), 1u);
    points->poinCounts = 0;
    EXPECT_TRUE(points->GeneratePositions(origin, target).empty());
    // A negative count must give an empty list, not turn into a huge unsigned size.
    points->poinCounts = -4;
    EXPECT_TRUE(points->GeneratePositions(origin, target).empty());
}

}  // namespace
