/*
 * Tests stretching the funnel walls to a given height and putting them back. Each test builds a
 * border from two point lists and steps once before it asks for a stretch. The left list runs from
 * the top down and the right one from the foot up, so the point that moves is index 0 on the left
 * and index 2 on the right, while the knee at index 1 and the foot stay put.
 */
#include "core/BorderController.h"
#include "engine/BoxCollider2D.h"
#include "engine/EdgeCollider2D.h"
#include "engine/GameObject.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Engine;
using namespace Mintfall;

namespace {

using Points = std::vector<Vector2>;

class BorderControllerTest : public ::testing::Test {
protected:
    Runtime rt;
    // Initialised from rt, so it has to be declared after it.
    PhysicsWorld2D& world = rt.AddSystem<PhysicsWorld2D>();
    EdgeCollider2D* left = nullptr;
    EdgeCollider2D* right = nullptr;
    BoxCollider2D* floor = nullptr;

    BorderController* MakeBorder(Points l, Points r) {
        Runtime::ConstructionScope scope(rt);
        auto* go = GameObject::Create("Border");
        left = GameObject::Create("left", &go->transform())->AddComponent<EdgeCollider2D>();
        left->SetPoints(std::move(l));
        right = GameObject::Create("right", &go->transform())->AddComponent<EdgeCollider2D>();
        right->SetPoints(std::move(r));
        floor = GameObject::Create("floor", &go->transform())->AddComponent<BoxCollider2D>();
        auto* border = go->AddComponent<BorderController>();
        border->funnelLeftCollider = left;
        border->funnelRightCollider = right;
        border->borderCollider = floor;
        return border;
    }
};

// The angle between two directions is zero when their cross product is.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

TEST_F(BorderControllerTest, StretchesTheSlantedWallsAlongThemselvesToTheHeightAndResets) {
    const Points l{{-5, 10}, {-4, -1}, {-2, -4}};
    const Points r{{2, -4}, {4, -1}, {5, 10}};
    BorderController* border = MakeBorder(l, r);
    rt.Step();
    // The wall's length per unit of height: (1, 11) is about 11.045 long over a height of 11,
    // which gives about 1.0042.
    EXPECT_NEAR(border->distanceMultiplier, std::sqrt(1.0f + 121.0f) / 11.0f, 1e-5f);

    // From the knee at y = -1 up to 25 is a height of 26, so the right top moves to x = 4 + 26 /
    // 11, about 6.36, and the left one mirrors it.
    border->UpdateFunnelPoints(25);
    const Points& nl = left->points();
    const Points& nr = right->points();
    ASSERT_EQ(nl.size(), 3u);
    ASSERT_EQ(nr.size(), 3u);
    EXPECT_NEAR(nr[2].y, 25, 1e-4f);
    EXPECT_NEAR(nl[0].y, 25, 1e-4f);
    EXPECT_NEAR(Cross(nr[2] - nr[1], r[2] - r[1]), 0, 1e-4f) << "along the wall's own direction";
    EXPECT_NEAR(Cross(nl[0] - nl[1], l[0] - l[1]), 0, 1e-4f);
    EXPECT_GT(nr[2].x, r[2].x);
    EXPECT_LT(nl[0].x, l[0].x);
    EXPECT_EQ(nl[1], l[1]);
    EXPECT_EQ(nl[2], l[2]);
    EXPECT_EQ(nr[0], r[0]);
    EXPECT_EQ(nr[1], r[1]);

    // A second stretch starts from the authored walls, not the stretched ones.
    border->UpdateFunnelPoints(15);
    EXPECT_NEAR(right->points()[2].y, 15, 1e-4f);
    border->ResetFunnelPoints();
    EXPECT_EQ(left->points(), l);
    EXPECT_EQ(right->points(), r);

    border->SetBorderColliderEnabled(false);
    EXPECT_FALSE(floor->enabled());
    border->SetBorderColliderEnabled(true);
    EXPECT_TRUE(floor->enabled());
}

TEST_F(BorderControllerTest, DegenerateWallsStayFinite) {
    // A left wall of zero length has no direction: its top stays at the knee.
    // A level right wall has no length per height.
    BorderController* border = MakeBorder({{-4, -1}, {-4, -1}, {-2, -4}}, {{2, -4}, {4, -1}, {6, -1}});
    rt.Step();
    // The level wall is 2 long over a height of 0, and that division would be infinite, so the
    // multiplier falls back to 1.
    EXPECT_FLOAT_EQ(border->distanceMultiplier, 1);
    border->UpdateFunnelPoints(20);
    EXPECT_EQ(left->points()[0], (Vector2{-4, -1}));
    // No extra height can be reached along a level wall, so the test asks for a finite point and
    // not for a certain one.
    EXPECT_TRUE(std::isfinite(right->points()[2].x) && std::isfinite(right->points()[2].y));
}

// With two points there is no index 2 and no separate knee to stretch from, so both walls stay as
// they are.
TEST_F(BorderControllerTest, TooFewPointsChangeNothing) {
    BorderController* border = MakeBorder({{-4, 5}, {-2, -4}}, {{2, -4}, {4, 5}});
    rt.Step();
    border->UpdateFunnelPoints(20);
    EXPECT_EQ(right->points(), (Points{{2, -4}, {4, 5}}));
    EXPECT_EQ(left->points(), (Points{{-4, 5}, {-2, -4}}));
}

}  // namespace
