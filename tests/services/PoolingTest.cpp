/*
 * Covers the object lifetime helpers: scene singletons, a task runner that outlives its scene, a
 * generic pool, the Spawner built around prefabs, the action queue and recursive layer changes.
 * Tests that use game objects first create an Engine::Runtime and call Step after Destroy or a
 * scene change before they look at the result. The pool and queue tests need no runtime and record
 * the order of callbacks in plain vectors.
 */
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "services/ActionQueue.h"
#include "services/Extensions.h"
#include "services/Pool.h"
#include "services/SceneSingleton.h"
#include "services/Spawner.h"
#include "services/TaskRunner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;
using namespace Oriel;

namespace {

// Passing the type to its own base gives Instance() the type Controller.
struct Controller : SceneSingleton<Controller> {};

TEST(SceneSingletonTest, SecondInstanceIsRefusedAndRegistrationFollowsTheFirst) {
    Runtime rt;
    LogCapture logs;
    auto* first = GameObject::Create("first")->AddComponent<Controller>();
    auto* second = GameObject::Create("second")->AddComponent<Controller>();
    EXPECT_EQ(Controller::Instance(), first);
    EXPECT_EQ(logs.Count("Only one scene singleton instance can exist."), 1);
    // Destroying the refused component must not clear the registration, which belongs to the first
    // one.
    Destroy(&second->gameObject());
    rt.Step();
    EXPECT_EQ(Controller::Instance(), first);
    Destroy(&first->gameObject());
    rt.Step();
    EXPECT_EQ(Controller::Instance(), nullptr);
}

TEST(TaskRunnerTest, SurvivesSceneUnloads) {
    Runtime rt;
    Ref<TaskRunner> runner;
    // The builder runs when the scene loads, so the runner is created as part of that scene and
    // would normally go with it.
    rt.scenes().RegisterBuilder("game", [&](Scene&) {
        runner = Ref<TaskRunner>(GameObject::Create("runner")->AddComponent<TaskRunner>());
    });
    rt.scenes().LoadSceneAsync("game");
    rt.Step();
    ASSERT_TRUE(runner);
    rt.scenes().UnloadSceneAsync("game");
    rt.Step();
    // A Ref turns false once its object is destroyed, so this shows that the runner is still alive
    // after the unload.
    EXPECT_TRUE(runner);
}

TEST(PoolTest, ReusesRecycledItemsLastInFirstOut) {
    int made = 0;
    std::vector<std::string> events;
    // The callbacks are, in order, create, get, recycle and dispose. Items are numbered as they
    // are made, so the event texts show which one was reused.
    Pool<int> pool([&] { return ++made; }, [&](int i) { events.push_back("get" + std::to_string(i)); },
                   [&](int i) { events.push_back("recycle" + std::to_string(i)); },
                   [&](int i) { events.push_back("dispose" + std::to_string(i)); });
    EXPECT_EQ(pool.Get(), 1);  // empty bin: a new item
    // Filling sends new items through the recycle callback, and item 3 goes in last, so the next
    // Get returns it.
    pool.Fill(2);              // items 2 and 3
    EXPECT_EQ(pool.Get(), 3);
    pool.Recycle(1);
    EXPECT_EQ(pool.Get(), 1);
    // Dispose reaches items waiting in the bin. Items 1 and 3 are still handed out, so just 2 gets
    // the callback.
    pool.Dispose();
    EXPECT_EQ(made, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"get1", "recycle2", "recycle3", "get3", "recycle1", "get1", "dispose2"}));
}

class SpawnerTest : public ::testing::Test {
protected:
    // The runtime is declared first because the members below create game objects in their
    // initializers.
    Runtime rt;
    GameObject* rootObject = GameObject::Create("pool root");
    Spawner spawner{&rootObject->transform()};
    int built = 0;
    // Counting builds lets a test tell a reused object from a new one.
    SpawnableTemplate coin = SpawnableTemplate::Of(Prefab{"coin", [this](Transform* parent) {
                                                              ++built;
                                                              return GameObject::Create("coin", parent);
                                                          }});
};

TEST_F(SpawnerTest, SpawnPlacesRecycledObjectsAndTellsTheListener) {
    std::vector<GameObject*> told;
    spawner.AddPool(coin).AddPool(coin).AddSpawnListener([&](GameObject* g) { told.push_back(g); });
    auto* parent = GameObject::Create("parent");
    parent->transform().SetPosition({5, 0, 0});
    // The position is in world space: x = 1 under a parent at x = 5 gives a local x of -4.
    GameObject* a = spawner.Spawn("coin", {1, 2, 0}, Quaternion::Identity(), &parent->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    EXPECT_NEAR(a->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(a->transform().localPosition().x, -4, 1e-5);
    spawner.Unspawn(*a);
    EXPECT_FALSE(a->activeSelf());
    // Spawned without a parent or position, the same object comes back and is active again.
    GameObject* b = spawner.Spawn("coin");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(built, 1) << "the second AddPool kept the first pool and the object was reused";
    EXPECT_EQ(spawner.Spawn("nothing"), nullptr);
    EXPECT_EQ(told.size(), 2u) << "an unknown id tells no listener";
}

TEST_F(SpawnerTest, AnObjectDestroyedWhileItWaitsInItsPoolIsNeverHandedOutAgain) {
    spawner.AddPool(coin);
    GameObject* a = spawner.Spawn("coin");
    GameObject* b = spawner.Spawn("coin");
    spawner.Unspawn(*a);
    spawner.Unspawn(*b);
    // It was returned last and would be handed out first, so the pool has to notice that it is
    // gone.
    Destroy(b);  // next in line, gone with whatever it was left under
    rt.Step();
    EXPECT_EQ(spawner.Spawn("coin"), a) << "the spent one is passed over";
    // The first object is in use and the destroyed one is spent, so a third has to be built.
    EXPECT_NE(spawner.Spawn("coin"), nullptr);
    EXPECT_EQ(built, 3);

    // The pool's root can go too: new objects then start at the scene's root.
    Destroy(rootObject);
    rt.Step();
    // The pool is empty at this point, so a new object is built, and with no root left it gets no
    // parent.
    GameObject* orphan = spawner.Spawn("coin");
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->transform().parent(), nullptr);
}

TEST_F(SpawnerTest, EmptyIdIsAnErrorAndDisposeClearsTheDefault) {
    SpawnableTemplate unnamed = coin;
    unnamed.poolId.clear();
    try {
        spawner.AddPool(unnamed);
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ID is required for Spawn Info.");
    }
    spawner.SetAsDefault().AddPool(coin);
    GameObject* g = spawner.Spawn("coin");
    // The raw pointer dangles after Dispose, so a Ref is taken beforehand. No Step follows, which
    // is what shows that the destruction is immediate.
    Ref<GameObject> ref(g);
    spawner.Unspawn(*g);
    spawner.Dispose();
    EXPECT_FALSE(ref) << "binned objects are destroyed at once";
    EXPECT_EQ(Spawner::Default(), nullptr);
    EXPECT_FALSE(spawner.HasPool("coin"));
}

TEST(ActionQueueTest, AStepIsStartedOnOneTickAndRemovedOnALaterOne) {
    ActionQueue q;
    std::vector<std::string> log;
    int updates = 0;
    // A step holds a start action, an update action and a completion test, in that order. This
    // test is true from the outset, so its update never runs.
    q.Enqueue({[&] { log.push_back("start A"); }, [&] { log.push_back("update A"); }, [] { return true; }});
    q.Enqueue({[&] { log.push_back("start B"); }, [&] { ++updates; }, [&] { return updates >= 2; }});
    // Start and update may both be null. The step goes to the front, so the queue has to get past
    // it before A can start.
    q.Insert(0, {nullptr, nullptr, [] { return true; }});
    // Eight ticks are enough for all three steps, B needing two updates before its test passes.
    for (int i = 0; i < 8; ++i) q.Update();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(log, (std::vector<std::string>{"start A", "start B"})) << "a step already complete is never updated";
    EXPECT_EQ(updates, 2);
}

TEST(LayerHelpersTest, ExcludedLayerIsKeptButItsChildrenAreVisited) {
    Runtime rt;
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", &root->transform());
    auto* leaf = GameObject::Create("leaf", &mid->transform());
    mid->SetLayer(7);
    // The last argument is the layer to leave alone: mid stays on 7, but the walk goes on below it
    // and leaf moves to 3.
    Extensions::SetLayerRecursively(*root, 3, 7);
    EXPECT_EQ(root->layer(), 3);
    EXPECT_EQ(mid->layer(), 7);
    EXPECT_EQ(leaf->layer(), 3);
    // Without an excluded layer the middle object is changed too.
    Extensions::SetLayerRecursively(*root, 4);
    EXPECT_EQ(mid->layer(), 4);
}

}  // namespace
