#include "engine/BodyTweens.h"
#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/EdgeCollider2D.h"
#include "engine/Layers.h"
#include "engine/Physics2D.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/PickingWorld.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/Runtime.h"
#include "engine/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace Engine;

namespace {

class Physics2DTest : public ::testing::Test {
protected:
    Runtime rt;
    PhysicsWorld2D& world = rt.AddSystem<PhysicsWorld2D>();

    // A V of two-sided edges: walls from (±6, 12) down to (±1, 0), closed below.
    GameObject* Funnel() {
        auto* go = GameObject::Create("funnel");
        go->AddComponent<EdgeCollider2D>()->SetPoints({{-6, 12}, {-1, 0}, {1, 0}, {6, 12}});
        return go;
    }
    // Inside the V, with a little room for the walls' thickness.
    static bool InsideFunnel(Vector2 p) {
        if (p.y < -0.05f) return false;
        float halfWidth = 1 + 5 * std::max(p.y, 0.0f) / 12;
        return std::fabs(p.x) <= halfWidth + 0.05f;
    }
    GameObject* Floor(Vector2 at, Vector2 size, int layer = 0) {
        auto* go = GameObject::Create("floor");
        go->transform().SetPosition(at);
        go->SetLayer(layer);
        go->AddComponent<BoxCollider2D>()->SetSize(size);
        return go;
    }
    GameObject* Ball(Vector2 at, float radius = 0.5f, int layer = 0) {
        auto* go = GameObject::Create("ball");
        go->transform().SetPosition(at);
        go->SetLayer(layer);
        go->AddComponent<CircleCollider2D>()->SetRadius(radius);
        go->AddComponent<Rigidbody2D>();
        return go;
    }
    // A pile: coins as children of one body, colliders added before the body
    // so that they must move onto it when it appears.
    GameObject* Pile(Vector2 at, int coins, float radius = 0.3f) {
        auto* root = GameObject::Create("pile");
        root->transform().SetPosition(at);
        for (int i = 0; i < coins; ++i) {
            auto* coin = GameObject::Create("coin", &root->transform());
            float a = 2 * Pi * static_cast<float>(i) / static_cast<float>(coins);
            float ring = coins > 1 ? 0.45f : 0;
            coin->transform().SetLocalPosition({ring * std::cos(a), ring * std::sin(a), 0.1f});
            coin->AddComponent<CircleCollider2D>()->SetRadius(radius);
        }
        root->AddComponent<Rigidbody2D>();
        return root;
    }
    void Seconds(float s) { rt.RunFrames(static_cast<int>(std::lround(s * 60))); }
};

TEST_F(Physics2DTest, CompoundPilesComeToRestInsideTheFunnel) {
    Funnel();
    Random::InitState(7);
    std::vector<GameObject*> piles;
    for (int i = 0; i < 24; ++i) {
        float x = Random::Range(-3.0f, 3.0f);
        int coins = Random::Range(2, 9);
        piles.push_back(Pile({x, 14.0f + 1.6f * static_cast<float>(i)}, coins));
        piles.back()->transform().SetEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
    }
    // Coins are rigidly held: their spacing inside a pile never changes.
    auto spacing = [](GameObject* p) {
        return Vector3::Distance(p->transform().GetChild(0)->position(), p->transform().GetChild(1)->position());
    };
    std::vector<float> before;
    for (auto* p : piles) before.push_back(spacing(p));

    Seconds(20);

    for (size_t i = 0; i < piles.size(); ++i) {
        auto* rb = piles[i]->GetComponent<Rigidbody2D>();
        ASSERT_EQ(rb->attachedColliders().size(), static_cast<size_t>(piles[i]->transform().childCount()));
        Vector2 p = rb->position();
        EXPECT_TRUE(InsideFunnel(p)) << "pile " << i << " at " << p.x << ", " << p.y;
        EXPECT_TRUE(rb->IsSleeping() || rb->linearVelocity().Magnitude() < 0.05f) << "pile " << i;
        EXPECT_NEAR(spacing(piles[i]), before[i], 1e-3f);
        // The object follows the body; its depth is its own.
        Vector3 t = piles[i]->transform().position();
        EXPECT_NEAR(t.x, p.x, 1e-4f);
        EXPECT_NEAR(t.y, p.y, 1e-4f);
        EXPECT_NEAR(t.z, 0.0f, 1e-6f);
        EXPECT_NEAR(piles[i]->transform().GetChild(0)->position().z, 0.1f, 1e-5f);
        for (int c = 0; c < piles[i]->transform().childCount(); ++c)
            EXPECT_TRUE(InsideFunnel(piles[i]->transform().GetChild(c)->position().xy()));
    }
}

TEST_F(Physics2DTest, OverlapQueriesAreExactAndRespectLayerMasks) {
    const int walls = 8, coins = 9;
    Floor({0, 0}, {2, 2}, walls);                                        // box [-1, 1]²
    Ball({5, 0}, 0.5f, coins)->GetComponent<Rigidbody2D>()->SetSimulated(true);
    auto* trigger = GameObject::Create("trigger");
    trigger->transform().SetPosition({0, 5});
    trigger->SetLayer(coins);
    auto* tc = trigger->AddComponent<CircleCollider2D>();
    tc->SetRadius(0.5f);
    tc->SetIsTrigger(true);
    auto* edge = GameObject::Create("edge");
    edge->SetLayer(walls);
    edge->AddComponent<EdgeCollider2D>()->SetPoints({{-5, -5}, {5, -5}});

    const uint32_t both = LayerMask::Bit(walls) | LayerMask::Bit(coins);
    struct Case {
        const char* what;
        Vector2 centre;
        float radius;
        uint32_t mask;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        // (1.3, 1.3) is 0.424 from the box's corner: the boxes overlap, the shapes do not.
        {"just outside the corner", {1.3f, 1.3f}, 0.4f, both, {}},
        {"just inside the corner", {1.3f, 1.3f}, 0.45f, both, {"floor"}},
        {"beside a face", {1.5f, 0}, 0.49f, both, {}},
        {"touching a face", {1.5f, 0}, 0.51f, both, {"floor"}},
        {"inside the box", {0.2f, 0.1f}, 0.05f, both, {"floor"}},
        {"layer not in mask", {0, 0}, 0.5f, LayerMask::Bit(coins), {}},
        {"circle near a circle", {5.95f, 0}, 0.5f, both, {"ball"}},
        {"circle just clear of a circle", {6.05f, 0}, 0.5f, both, {}},
        {"circle on another layer", {5.95f, 0}, 0.5f, LayerMask::Bit(walls), {}},
        {"trigger", {0, 5.9f}, 0.5f, both, {"trigger"}},
        {"edge from above", {0, -4.6f}, 0.41f, both, {"edge"}},
        {"edge out of reach", {0, -4.6f}, 0.39f, both, {}},
        {"everything", {2.5f, 0}, 5.2f, both, {"floor", "ball", "trigger", "edge"}},
    };
    for (const Case& c : cases) {
        std::set<std::string> got;
        for (Collider2D* col : Physics2D::OverlapCircleAll(c.centre, c.radius, c.mask)) got.insert(col->gameObject().name);
        EXPECT_EQ(got, c.expected) << c.what;
    }

    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 5.9f}, 0.5f, both), nullptr);
    Physics2D::SetQueriesHitTriggers(true);

    // Points: inside a box or disc; a line has no inside.
    EXPECT_EQ(Physics2D::OverlapPoint({0.99f, -0.99f}, both)->gameObject().name, "floor");
    EXPECT_EQ(Physics2D::OverlapPoint({1.01f, 0}, both), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({5.3f, 0.3f}, both)->gameObject().name, "ball");
    EXPECT_EQ(Physics2D::OverlapPoint({5.4f, 0.4f}, both), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, -5}, both), nullptr);
}

TEST_F(Physics2DTest, CollidersFollowScaleRotationAndOffsetOfTheirObjects) {
    auto* root = GameObject::Create("body");
    root->transform().SetPosition({10, 0});
    root->transform().SetLocalScale({2, 2, 1});
    root->transform().SetEulerAngles({0, 0, 90});
    auto* rb = root->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* child = GameObject::Create("child", &root->transform());
    child->transform().SetLocalPosition({1, 0, 0});
    auto* circle = child->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.25f);
    circle->SetOffset({0, 0.5f});
    auto* poly = root->AddComponent<PolygonCollider2D>();  // an L, cut into triangles
    poly->SetPoints({{-2, -2}, {-1, -2}, {-1, -1.5f}, {-1.5f, -1.5f}, {-1.5f, -1}, {-2, -1}});

    // Child at local (1, 0.5) scaled by 2 and turned 90°: world (10 - 1, 2), radius 0.5.
    EXPECT_EQ(circle->attachedRigidbody(), rb);
    EXPECT_TRUE(circle->OverlapPoint({9, 2.45f}));
    EXPECT_FALSE(circle->OverlapPoint({9, 2.55f}));
    EXPECT_TRUE(circle->OverlapPoint({8.55f, 2}));
    // L corner (-1.75, -1.25) → scaled (-3.5, -2.5) → turned (12.5, -3.5); the notch stays empty.
    EXPECT_TRUE(poly->OverlapPoint({12.5f, -3.5f}));
    EXPECT_FALSE(poly->OverlapPoint({7.5f, -2.5f}));  // (-1.25, -1.25) lies in the notch

    // Moving the child re-places its shape on the same body.
    child->transform().SetLocalPosition({2, 0, 0});
    EXPECT_TRUE(circle->OverlapPoint({9, 4.45f}));
    EXPECT_FALSE(circle->OverlapPoint({9, 2.45f}));
    EXPECT_EQ(rb->attachedColliders().size(), 2u);
}

TEST_F(Physics2DTest, ImpulsesTorqueAndVelocitiesFollowTheBodysMass) {
    // Mass is the body's setting, not its shapes' area: the same impulse
    // gives the same speed to a small and a large pile.
    auto* small = Pile({0, 0}, 2, 0.1f);
    auto* large = Pile({20, 0}, 8, 0.6f);
    Physics2D::SetGravity({0, 0});
    small->GetComponent<Rigidbody2D>()->AddForce({0, 10}, ForceMode2D::Impulse);
    large->GetComponent<Rigidbody2D>()->AddForce({0, 10}, ForceMode2D::Impulse);
    rt.Step();
    EXPECT_NEAR(small->GetComponent<Rigidbody2D>()->linearVelocity().y, 10, 1e-3f);
    EXPECT_NEAR(large->GetComponent<Rigidbody2D>()->linearVelocity().y, 10, 1e-3f);

    auto* heavy = large->GetComponent<Rigidbody2D>();
    heavy->SetMass(4);
    heavy->SetLinearVelocity({});
    heavy->AddForce({0, 10}, ForceMode2D::Impulse);
    EXPECT_NEAR(heavy->linearVelocity().y, 2.5f, 1e-3f);

    // A body without shapes (a coin thrown away) still moves and turns.
    auto* bare = GameObject::Create("bare");
    auto* rb = bare->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->AddForce({0, 15}, ForceMode2D::Impulse);
    rb->AddTorque(5, ForceMode2D::Impulse);
    rb->SetGravityScale(5);
    EXPECT_GT(rb->angularVelocity(), 0);
    Physics2D::SetGravity({0, -10});
    rt.Step();
    EXPECT_NEAR(rb->linearVelocity().y, 15 - 50.0f / 60, 1e-3f);
    EXPECT_GT(bare->transform().eulerAngles().z, 0);

    rb->SetAngularVelocity(90);
    EXPECT_NEAR(rb->angularVelocity(), 90, 1e-3f);
    float before = rb->rotation();
    rt.RunFrames(60);
    EXPECT_NEAR(rb->rotation() - before, 90 * (1 - 0.05f / 2), 3);  // angular drag 0.05 by default
}

TEST_F(Physics2DTest, LayerMatrixLetsLayersPassThrough) {
    const int ground = 8, ghost = 9;
    Floor({0, 0}, {20, 1}, ground);
    auto* solid = Ball({-3, 2}, 0.5f, ground);
    auto* passing = Ball({3, 2}, 0.5f, ghost);
    Physics2D::IgnoreLayerCollision(ground, ghost, true);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(ghost, ground));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(ground, ground));
    Seconds(2);
    EXPECT_NEAR(solid->transform().position().y, 1.0f, 0.05f);
    EXPECT_LT(passing->transform().position().y, -5);

    // Changing an object's layer while it rests is picked up at the next step.
    solid->SetLayer(ghost);
    Seconds(1);
    EXPECT_LT(solid->transform().position().y, -1);

    // Allowing the pair again stops the next ball.
    Physics2D::IgnoreLayerCollision(ground, ghost, false);
    auto* third = Ball({0, 2}, 0.5f, ghost);
    Seconds(2);
    EXPECT_NEAR(third->transform().position().y, 1.0f, 0.05f);
}

// Drives a kinematic body along a line, one MovePosition per fixed step.
struct Mover : Component {
    Vector2 from, to;
    int steps = 30, done = 0;
    void FixedUpdate() override {
        if (done >= steps) return;
        ++done;
        GetComponent<Rigidbody2D>()->MovePosition(Vector2::Lerp(from, to, static_cast<float>(done) / steps));
    }
};

TEST_F(Physics2DTest, KinematicBodyMovedStepByStepArrivesAndPushes) {
    Floor({0, -0.5f}, {40, 1});
    auto* pusher = GameObject::Create("pusher");
    pusher->transform().SetPosition({-6, 1});
    pusher->AddComponent<BoxCollider2D>()->SetSize({1, 2});
    auto* rb = pusher->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* mover = pusher->AddComponent<Mover>();
    mover->from = {-6, 1};
    mover->to = {4, 1};
    mover->steps = 120;
    auto* ball = Ball({0, 0.5f}, 0.5f);
    Seconds(1);  // the ball settles
    Seconds(2.5f);
    EXPECT_EQ(mover->done, mover->steps);
    EXPECT_NEAR(rb->position().x, 4, 1e-4f);
    EXPECT_NEAR(pusher->transform().position().x, 4, 1e-4f);
    EXPECT_EQ(rb->linearVelocity(), Vector2(0, 0));
    EXPECT_GT(ball->transform().position().x, 4.5f);  // shoved along in front of it

    // A single far move still lands exactly (Box2D caps one step's travel).
    rb->MovePosition({-20, 1});
    rt.Step();
    EXPECT_NEAR(rb->position().x, -20, 1e-4f);
}

TEST_F(Physics2DTest, BodyTweensDriveTheBodyThroughThePhysics) {
    Floor({0, -0.5f}, {40, 1});
    auto* pusher = GameObject::Create("pusher");
    pusher->transform().SetPosition({-6, 1});
    pusher->AddComponent<BoxCollider2D>()->SetSize({1, 2});
    auto* rb = pusher->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* ball = Ball({0, 0.5f}, 0.5f);
    Seconds(1);
    bool done = false;
    BodyTweens::MoveBody(*rb, {4, 1}, 1).OnComplete([&] { done = true; });
    BodyTweens::RotateBody(*rb, -350, 1);  // 10 degrees, the short way
    Seconds(1.1f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(rb->position().x, 4, 1e-4f);
    EXPECT_NEAR(rb->rotation(), 10, 1e-3f);
    EXPECT_NEAR(pusher->transform().eulerAngles().z, 10, 1e-3f);
    EXPECT_GT(ball->transform().position().x, 4.5f);

    // Killed through its body, a move stops where it got to.
    BodyTweens::MoveBody(*rb, {-4, 1}, 1);
    Seconds(0.5f);
    EXPECT_EQ(Tweens::Kill(rb), 1);
    rt.Step();  // the last frame's move still lands
    float x = rb->position().x;
    EXPECT_LT(x, 3);
    EXPECT_GT(x, -3);
    Seconds(0.5f);
    EXPECT_EQ(rb->position().x, x);
}

TEST_F(Physics2DTest, MovingAnObjectOrItsAncestorsTeleportsItsBody) {
    Floor({0, 0}, {40, 1});
    auto* parent = GameObject::Create("parent");
    auto* ball = Ball({0, 1}, 0.5f);
    ball->transform().SetParent(&parent->transform());
    ball->transform().SetEulerAngles({20, 30, 0});  // tilt the body must keep
    ball->transform().SetPosition({0, 1, 2});
    Seconds(1);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    EXPECT_NEAR(rb->position().y, 1, 0.05f);

    ball->transform().SetPosition({5, 4, 2});
    rt.Step();
    EXPECT_NEAR(rb->position().x, 5, 1e-3f);
    EXPECT_LT(rb->position().y, 4);  // and it falls from there
    Seconds(1);
    EXPECT_NEAR(ball->transform().position().x, 5, 0.05f);
    EXPECT_NEAR(ball->transform().position().z, 2, 1e-5f);
    Vector3 e = ball->transform().eulerAngles();
    EXPECT_NEAR(e.x, 20, 0.01f);
    EXPECT_NEAR(e.y, 30, 0.01f);

    // Moving an ancestor carries the body along.
    parent->transform().SetPosition({-10, 0, 0});
    rt.Step();
    EXPECT_NEAR(rb->position().x, -5, 1e-3f);

    // Re-parenting without keeping the world pose moves it too.
    auto* other = GameObject::Create("other");
    other->transform().SetPosition({12, 3});
    ball->transform().SetParent(&other->transform(), false);
    ball->transform().SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(Physics2D::OverlapPoint({12, 3})->transform().position().x, 12, 1e-4f);
    EXPECT_NEAR(rb->position().x, 12, 1e-4f);

    // Setting the body's pose moves the object at once.
    rb->SetPosition({1, 8});
    rb->SetRotation(45);
    EXPECT_NEAR(ball->transform().position().y, 8, 1e-4f);
    EXPECT_NEAR(ball->transform().eulerAngles().z, 45, 0.01f);
    EXPECT_NEAR(rb->rotation(), 45, 1e-3f);
}

TEST_F(Physics2DTest, DisablingCollidersAndBodiesTakesThemOutOfTheWorld) {
    auto* floor = Floor({0, 0}, {20, 1});
    auto* ball = Ball({0, 1.5f}, 0.5f);
    Seconds(1);
    ASSERT_NEAR(ball->transform().position().y, 1, 0.05f);

    floor->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    Seconds(0.5f);
    EXPECT_LT(ball->transform().position().y, 0);

    // Back on: the next ball rests on it; a deactivated body neither moves nor is found.
    floor->GetComponent<BoxCollider2D>()->SetEnabled(true);
    auto* second = Ball({4, 1.5f}, 0.5f);
    Seconds(1);
    EXPECT_NEAR(second->transform().position().y, 1, 0.05f);
    float resting = second->transform().position().y;
    second->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({4, 1}), nullptr);
    floor->SetActive(false);
    Seconds(0.5f);
    EXPECT_EQ(second->transform().position().y, resting);
    floor->SetActive(true);
    second->SetActive(true);
    EXPECT_NE(Physics2D::OverlapPoint({4, 1}), nullptr);

    // Not simulated: it stays where the hierarchy puts it and queries miss it.
    auto* rb = second->GetComponent<Rigidbody2D>();
    rb->SetSimulated(false);
    floor->SetActive(false);
    second->transform().SetPosition({6, 6});
    Seconds(0.5f);
    EXPECT_EQ(second->transform().position(), Vector3(6, 6, 0));
    EXPECT_EQ(Physics2D::OverlapPoint({6, 6}), nullptr);
    rb->SetSimulated(true);
    Seconds(0.25f);
    EXPECT_LT(second->transform().position().y, 6);

    // A collider whose body goes away becomes part of the next body up.
    auto* outer = GameObject::Create("outer");
    auto* outerRb = outer->AddComponent<Rigidbody2D>();
    auto* inner = GameObject::Create("inner", &outer->transform());
    auto* innerRb = inner->AddComponent<Rigidbody2D>();
    auto* c = inner->AddComponent<CircleCollider2D>();
    EXPECT_EQ(c->attachedRigidbody(), innerRb);
    innerRb->SetEnabled(false);
    Physics2D::SyncTransforms();
    EXPECT_EQ(c->attachedRigidbody(), outerRb);
    ASSERT_EQ(outerRb->attachedColliders().size(), 1u);
    EXPECT_EQ(outerRb->attachedColliders()[0], c);
}

TEST_F(Physics2DTest, NestedBodyKeepsItsOwnPoseWhileItsParentMoves) {
    // A cage falling with a group inside: each body is simulated on its own.
    Floor({0, -0.5f}, {40, 1});
    auto* cage = GameObject::Create("cage");
    cage->transform().SetPosition({0, 5});
    cage->AddComponent<BoxCollider2D>()->SetSize({1, 0.2f});
    auto* cageRb = cage->AddComponent<Rigidbody2D>();
    auto* group = GameObject::Create("group", &cage->transform());
    group->transform().SetLocalPosition({3, 0, 0});
    group->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    auto* groupRb = group->AddComponent<Rigidbody2D>();
    groupRb->SetGravityScale(0);
    cageRb->SetAngularVelocity(200);
    Seconds(0.5f);
    EXPECT_LT(cage->transform().position().y, 4.5f);
    EXPECT_NEAR(group->transform().position().x, 3, 1e-3f);
    EXPECT_NEAR(group->transform().position().y, 5, 1e-3f);
    EXPECT_NEAR(groupRb->position().y, 5, 1e-3f);
}

}  // namespace

namespace {

// The world joins the runtime with the first body; that may happen inside an
// engine phase, here a tween callback, while the runtime walks its systems.
// The world comes with the engine systems at start-up. A body made without
// one is a wiring fault that development builds stop at; release builds make
// the world on the spot, safely even in the middle of an engine phase.
void BodyMadeDuringAnEnginePhase() {
    Runtime rt;
    GameObject* ball = nullptr;
    Tweens::DelayedCall(0.02f, [&] {
        ball = GameObject::Create("ball");
        ball->AddComponent<CircleCollider2D>();
        ball->AddComponent<Rigidbody2D>();
    });
    rt.AddSystem<PickingWorld>();  // a system after the tweens' one, still to be walked
    rt.RunFrames(3);
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(PhysicsWorld2D::Current(), nullptr);
    rt.RunFrames(30);
    EXPECT_LT(ball->transform().position().y, -0.5f);
}

#ifdef NDEBUG
TEST(Physics2DStartTest, FirstBodyMadeDuringAnEnginePhaseBringsTheWorld) { BodyMadeDuringAnEnginePhase(); }
#else
TEST(Physics2DStartTest, ABodyWithoutAWorldStopsADevelopmentBuild) {
    EXPECT_DEATH(BodyMadeDuringAnEnginePhase(), "no physics world");
}
#endif

}  // namespace
