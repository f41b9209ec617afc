// Cost of the tap's sphere cast (radius 0.25, 20 units along the camera ray)
// over a board of 500 pick shapes held by groups, as coins are.
#include "engine/Physics.h"
#include "engine/PickBox.h"
#include "engine/PickSphere.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace Engine;

namespace {

struct Board {
    Runtime rt;
    std::vector<Transform*> groups;
    std::vector<Vector3> taps;

    Board() {
        Random::InitState(5);
        auto* level = &GameObject::Create("level")->transform();
        int shapes = 0;
        while (shapes < 500) {
            auto* g = GameObject::Create("group", level);
            g->transform().SetPosition({Random::Range(-4.5f, 4.5f), Random::Range(-6.0f, 8.0f), 0});
            g->transform().SetEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
            groups.push_back(&g->transform());
            int n = Random::Range(3, 8);
            for (int i = 0; i < n && shapes < 500; ++i, ++shapes) {
                auto* coin = GameObject::Create("coin", &g->transform());
                coin->transform().SetLocalPosition({0.3f * static_cast<float>(i % 3), 0.3f * static_cast<float>(i / 3), 0});
                coin->transform().SetLocalEulerAngles({90, 0, 0});
                if (i % 4 == 3) {
                    coin->AddComponent<PickBox>()->SetSize({0.3f, 0.08f, 0.3f});
                } else {
                    auto* s = coin->AddComponent<PickSphere>();
                    s->SetRadius(0.15f);
                    s->SetIsTrigger(true);
                }
            }
        }
        for (int i = 0; i < 64; ++i) {
            float x = Random::Range(-5.0f, 5.0f);
            float y = Random::Range(-7.0f, 9.0f);
            taps.push_back({x, y, -10});
        }
    }
};

// The board as it stands between two taps: nothing moved since the last cast.
void BM_SphereCast500Shapes(benchmark::State& state) {
    Board b;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto h = Physics::SphereCastAll(b.taps[i++ % b.taps.size()], {0, 0, 1}, 0.25f, 20);
        hits += h.size();
        benchmark::DoNotOptimize(h.data());
    }
    state.counters["hits_per_cast"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SphereCast500Shapes)->Unit(benchmark::kMicrosecond);

// Every group moved since the last cast (the heap is settling), so every
// shape's placement is worked out again; only the cast is timed.
void BM_SphereCast500ShapesAllMoved(benchmark::State& state) {
    Board b;
    size_t i = 0;
    float wobble = 0;
    for (auto _ : state) {
        wobble = -wobble + 0.001f;
        for (Transform* g : b.groups) g->Translate({wobble, 0, 0});
        auto t0 = std::chrono::steady_clock::now();
        auto h = Physics::SphereCastAll(b.taps[i++ % b.taps.size()], {0, 0, 1}, 0.25f, 20);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(h.data());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_SphereCast500ShapesAllMoved)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
