// Per-frame cost of the object model: many objects with a per-frame
// component, many waiting tasks.
#include "engine/Runtime.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

struct Ticker : Component {
    int n = 0;
    void Update() override { ++n; }
};

struct Idle : Component {};

void BM_FrameWith10000UpdatingObjects(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 10000; ++i) GameObject::Create("o")->AddComponent<Ticker>();
    // One step before the timed loop keeps any first-frame work for the new objects out of the
    // result.
    rt.Step();
    for (auto _ : state) rt.Step();
    state.SetLabel("10,000 objects, one Update each");
}
BENCHMARK(BM_FrameWith10000UpdatingObjects)->Unit(benchmark::kMicrosecond);

// A new wait starts when one ends, so the task never finishes and the number of tasks stays
// constant.
Task WaitLong() {
    while (true) co_await Seconds(1000.0f);
}

Task EveryFrame() {
    while (true) co_await NextFrame();
}

void BM_FrameWith1000WaitingTasks(benchmark::State& state) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Idle>();
    // Even i starts EveryFrame and odd i WaitLong, so the 1000 tasks split into 500 of each.
    for (int i = 0; i < 1000; ++i) host->StartTask(i % 2 ? WaitLong() : EveryFrame());
    rt.Step();
    for (auto _ : state) rt.Step();
    state.SetLabel("500 timed waits + 500 resumed every frame");
}
BENCHMARK(BM_FrameWith1000WaitingTasks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
