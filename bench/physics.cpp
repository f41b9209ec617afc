// Cost of the engine's 2D physics frame (Box2D step plus keeping objects and
// bodies in step) against a bare Box2D step of the same bodies, for a heap of
// 80 piles of 2-8 coins resting in the funnel.
#include "engine/CircleCollider2D.h"
#include "engine/EdgeCollider2D.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/Runtime.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>

using namespace Engine;

namespace {

constexpr float Dt = 1.0f / 60.0f;

// The board: a funnel, and 80 piles dropped into it and left to settle.
struct Heap {
    Runtime rt;
    PhysicsWorld2D& world = rt.AddSystem<PhysicsWorld2D>();
    Transform* level = nullptr;
    int coins = 0;

    explicit Heap(bool asleep) {
        auto* board = GameObject::Create("board");
        board->AddComponent<EdgeCollider2D>()->SetPoints({{-7, 30}, {-1.5f, 0}, {1.5f, 0}, {7, 30}});
        level = &GameObject::Create("level")->transform();
        Random::InitState(11);
        for (int i = 0; i < 80; ++i) {
            auto* pile = GameObject::Create("group", level);
            float x = Random::Range(-3.0f, 3.0f);
            pile->transform().SetPosition({x, 6.0f + 0.9f * static_cast<float>(i), 0});
            int n = Random::Range(2, 9);
            for (int c = 0; c < n; ++c) {
                auto* coin = GameObject::Create("coin", &pile->transform());
                float a = 2 * Pi * static_cast<float>(c) / static_cast<float>(n);
                coin->transform().SetLocalPosition({0.32f * std::cos(a), 0.32f * std::sin(a), -0.1f});
                coin->AddComponent<CircleCollider2D>()->SetRadius(0.15f);
            }
            coins += n;
            auto* rb = pile->AddComponent<Rigidbody2D>();
            rb->SetAngularVelocity(Random::Range(-90.0f, 90.0f));
        }
        // Settled, though in Box2D a heap of discs keeps creeping and stays awake.
        rt.RunFrames(60 * 25);
        if (asleep)
            for (b2Body* b = world.box2d().GetBodyList(); b; b = b->GetNext()) b->SetAwake(false);
    }
};

int Awake(b2World& w) {
    int n = 0;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) n += b->IsAwake() && b->GetType() == b2_dynamicBody;
    return n;
}

// The engine's frame and a bare Box2D step alternate on the very same bodies
// (a copied world would differ in its broad-phase tree and contact history,
// which costs more than the synchronisation being measured). The bare step
// moves the bodies without telling the objects, so the engine's next frame
// writes back two steps of motion: the same work as one.
void Compare(benchmark::State& state, bool asleep) {
    Heap heap(asleep);
    b2World& raw = heap.world.box2d();
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        heap.world.FixedStep(Dt);
        auto t1 = Clock::now();
        raw.Step(Dt, heap.world.velocityIterations, heap.world.positionIterations);
        auto t2 = Clock::now();
        double e = std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += e;
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(e);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = engineSeconds / rawSeconds;
    state.counters["awake"] = Awake(heap.world.box2d());
    state.SetLabel("80 piles, " + std::to_string(heap.coins) + " coins");
}

void BM_PhysicsFrameSettledHeap(benchmark::State& state) { Compare(state, false); }
BENCHMARK(BM_PhysicsFrameSettledHeap)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same heap put to sleep: Box2D has almost nothing to do, so this shows
// the fixed cost of checking every object for moves made by game code.
void BM_PhysicsFrameSleepingHeap(benchmark::State& state) { Compare(state, true); }
BENCHMARK(BM_PhysicsFrameSleepingHeap)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
