/*
 * Checks sphere casts and raycasts against pick spheres and boxes by comparing hit distances with
 * ones worked out by hand. The fixture's helpers build scene objects while rt is alive, and the
 * casts then look for them through static Physics calls, so no object is handed to a query. Rays
 * run along +z from z = -10, which makes a hit distance the contact's depth plus 10, less what the
 * sphere's radius saves. Names turns a hit list into strings, so order and membership are compared
 * in one step.
 */
#include "engine/Physics.h"
#include "engine/PickBox.h"
#include "engine/PickSphere.h"
#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Engine;

namespace {

class PhysicsPickingTest : public ::testing::Test {
protected:
    Runtime rt;
    const Vector3 eye{0, 0, -10};
    const Vector3 forward{0, 0, 1};

    GameObject* Sphere(const std::string& name, Vector3 at, float r, bool trigger = false) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        auto* s = go->AddComponent<PickSphere>();
        s->SetRadius(r);
        s->SetIsTrigger(trigger);
        return go;
    }
    // turnZ is in degrees about the z axis, the axis the casts run along, so a turn changes the
    // box's outline across the ray but not the depth of its front face.
    GameObject* Box(const std::string& name, Vector3 at, Vector3 size, float turnZ = 0) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        go->transform().SetEulerAngles({0, 0, turnZ});
        go->AddComponent<PickBox>()->SetSize(size);
        return go;
    }
    std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> n;
        for (auto& h : hits) n.push_back(h.gameObject().name);
        return n;
    }
};

TEST_F(PhysicsPickingTest, SphereCastReportsEveryHitNearestFirstWithTriggers) {
    Box("crate", {0, 0, 5}, {1, 1, 1});
    // Its centre is 22 along the ray and the two radii save 0.55, so contact would come at 21.45,
    // past the limit of 20.
    Sphere("far", {0, 0, 12}, 0.3f);                 // beyond 20 units
    Sphere("beside", {1.0f, 0, 0}, 0.3f);            // 1.0 off the ray: out of reach
    Sphere("trigger", {0.4f, 0, 2}, 0.3f, true);     // 0.4 off the ray: grazed
    Sphere("coin", {0, 0, 0}, 0.3f);
    Sphere("hidden", {0, 0, 1}, 0.3f)->SetActive(false);
    // Touched at 13 - 0.55 = 12.45, between the trigger and the crate, so its place in the
    // unmasked list further down also tests the sorting.
    auto* other = Sphere("other layer", {0, 0, 3}, 0.3f);
    other->SetLayer(9);
    Sphere("off", {0, 0, 4}, 0.3f)->GetComponent<PickSphere>()->SetEnabled(false);

    uint32_t mask = Physics::AllLayers & ~(1u << 9);
    auto hits = Physics::SphereCastAll(eye, forward, 0.25f, 20, mask);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"coin", "trigger", "crate"}));
    EXPECT_NEAR(hits[0].distance, 10 - 0.55f, 1e-4f);
    EXPECT_NEAR(hits[0].point.z, -0.3f, 1e-4f);
    // The centres are 0.4 apart across the ray and touch at 0.55, so contact comes sqrt(0.3025 -
    // 0.16) = 0.377 before the trigger's depth of 12, at about 11.62.
    EXPECT_NEAR(hits[1].distance, 12 - std::sqrt(0.55f * 0.55f - 0.16f), 1e-4f);
    EXPECT_NEAR(hits[2].distance, 14.5f - 0.25f, 1e-4f);
    EXPECT_NEAR(hits[2].point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hits[2].normal.z, -1, 1e-4f);

    EXPECT_EQ(Names(Physics::SphereCastAll(eye, forward, 0.25f, 20, mask, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"coin", "crate"}));
    EXPECT_EQ(Names(Physics::SphereCastAll(eye, forward, 0.25f, 20, Physics::AllLayers)),
              (std::vector<std::string>{"coin", "trigger", "other layer", "crate"}));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(eye, forward, hit, 20, mask));
    EXPECT_EQ(hit.gameObject().name, "coin");
    EXPECT_NEAR(hit.distance, 9.7f, 1e-4f);
    // The one sphere on layer 9 has radius 0.3 and a ray has no width, so passing 0.5 beside its
    // centre misses.
    EXPECT_FALSE(Physics::Raycast({0.5f, 0, -10}, forward, hit, 20, 1u << 9));
}

TEST_F(PhysicsPickingTest, SweepsAgainstBoxesAreExactAtEdgesCornersAndWhenTurned) {
    struct Case {
        const char* what;
        Vector3 boxAt;
        float turnZ;
        Vector2 offset;  // of the ray beside the box centre
        float expected;  // distance, or -1 for a miss
    };
    // Unit box, sphere radius 0.25 cast along +z from z = -10. Beside a
    // corner the rounded corner decides: its sphere lies sqrt(0.02) off the ray.
    const float corner = 9.5f - std::sqrt(0.0625f - 0.02f);
    // Turned by 45°, the unit box reaches sqrt(0.5) = 0.707 sideways. The ray at 0.9 passes 0.193
    // from that corner, so contact comes sqrt(0.0625 - 0.0372) = 0.159 before the front face, at
    // about 9.34. At 0.97 the gap is 0.263, more than the radius, hence the miss.
    const float turned = 9.5f - std::sqrt(0.0625f - (0.9f - std::sqrt(0.5f)) * (0.9f - std::sqrt(0.5f)));
    const Case cases[] = {
        {"face", {0, 0, 0}, 0, {0.3f, -0.2f}, 9.25f},
        // Beside a side face the front edge is met first: 0.24 across, 0.07 along.
        {"beside a face", {0, 0, 0}, 0, {0.74f, 0}, 9.5f - std::sqrt(0.0625f - 0.0576f)},
        {"clear of a face", {0, 0, 0}, 0, {0.76f, 0}, -1},
        {"beside a corner", {0, 0, 0}, 0, {0.6f, 0.6f}, corner},
        {"inside the grown box, clear of the corner", {0, 0, 0}, 0, {0.7f, 0.7f}, -1},
        {"turned 45°, grazing its corner", {0, 0, 0}, 45, {0.9f, 0}, turned},
        {"turned 45°, clear", {0, 0, 0}, 45, {0.97f, 0}, -1},
    };
    for (const Case& c : cases) {
        auto* go = Box("box", c.boxAt, {1, 1, 1}, c.turnZ);
        auto hits = Physics::SphereCastAll({c.offset.x, c.offset.y, -10}, forward, 0.25f, 20);
        if (c.expected < 0) {
            EXPECT_TRUE(hits.empty()) << c.what;
        } else {
            ASSERT_EQ(hits.size(), 1u) << c.what;
            EXPECT_NEAR(hits[0].distance, c.expected, 1e-4f) << c.what;
            // The contact lies on the box, one radius from the sphere's centre.
            Vector3 centre = Vector3(c.offset.x, c.offset.y, -10) + forward * hits[0].distance;
            EXPECT_NEAR(Vector3::Distance(centre, hits[0].point), 0.25f, 1e-3f) << c.what;
        }
        // The boxes of all cases stand at the origin, so one left behind would add a hit to the
        // next case and break its count.
        rt.DestroyImmediate(go);
    }
}

TEST_F(PhysicsPickingTest, ShapesFollowTheirObjectsAndStartingInsideCountsAsDistanceZero) {
    auto* parent = GameObject::Create("parent");
    parent->transform().SetLocalScale({2, 2, 2});
    auto* coin = GameObject::Create("coin", &parent->transform());
    coin->AddComponent<PickSphere>()->SetRadius(0.5f);  // radius 1 in the world

    auto hits = Physics::SphereCastAll(eye, forward, 0.25f, 20);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 10 - 1.25f, 1e-4f);

    // Moving the parent moves the shape.
    parent->transform().SetPosition({3, 0, 0});
    EXPECT_TRUE(Physics::SphereCastAll(eye, forward, 0.25f, 20).empty());
    hits = Physics::SphereCastAll({3, 0, -10}, forward, 0.25f, 20);
    ASSERT_EQ(hits.size(), 1u);

    hits = Physics::SphereCastAll({3, 0.5f, 0}, forward, 0.25f, 20);
    ASSERT_EQ(hits.size(), 1u);
    // The cast starts 0.5 from the centre of a sphere of world radius 1, so there is no first
    // contact to compute. The hit is still reported, but its point is the zero vector and not a
    // place on the shape.
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_EQ(hits[0].point, Vector3::Zero());
}

}  // namespace
