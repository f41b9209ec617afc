// Per-frame cost of the tween system: a frame with 1,000 running tweens of the
// kinds the game uses most (moves, scales, rotations, free values).
#include "engine/Runtime.h"
#include "engine/Tweens.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Engine;

namespace {

// Value tweens keep raw pointers into values, so it gets its full size before the loop and must
// not be resized or destroyed while they can still run.
void Populate(int count, bool withTweens, std::vector<float>& values) {
    values.assign(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        Transform& t = GameObject::Create("o")->transform();
        // The object is made either way, so the baseline differs from the tween run only in its
        // missing tweens.
        if (!withTweens) continue;
        Tween tw;
        // The kinds take turns by index: a count of 1,000 gives 250 tweens of each.
        switch (i % 4) {
            case 0: tw = Tweens::LocalMove(t, {1, 2, 0}, 1.5f); break;
            case 1: tw = Tweens::Scale(t, 2, 0.7f).SetEase(Ease::OutBack, 2); break;
            case 2: tw = Tweens::Rotate(t, Vector3{0, 90, 0}, 0.9f); break;
            default: {
                float* v = &values[static_cast<size_t>(i)];
                tw = Tweens::Value(0, 1, 1.1f, [v](float x) { *v = x; }).SetEase(Ease::InOutSine).SetUnscaled();
            }
        }
        // Endless loops keep the load constant; a finite tween could end partway through the
        // measurement and make later frames cheaper.
        tw.SetLoops(-1, LoopType::Yoyo);
    }
}

void BM_FrameWith1000Tweens(benchmark::State& state) {
    Runtime rt;
    std::vector<float> values;
    Populate(1000, true, values);
    // One frame runs untimed, so work done only on the first step stays out of the result.
    rt.Step();
    for (auto _ : state) rt.Step();
    state.SetLabel("1,000 endless tweens: moves, scales, rotations, values");
}
BENCHMARK(BM_FrameWith1000Tweens)->Unit(benchmark::kMicrosecond);

void BM_FrameWith1000ObjectsNoTweens(benchmark::State& state) {
    Runtime rt;
    std::vector<float> values;
    // Subtracting this time from that of BM_FrameWith1000Tweens leaves roughly the cost of the
    // tweens themselves.
    Populate(1000, false, values);
    rt.Step();
    for (auto _ : state) rt.Step();
    state.SetLabel("baseline: the same objects without tweens");
}
BENCHMARK(BM_FrameWith1000ObjectsNoTweens)->Unit(benchmark::kMicrosecond);

void BM_FrameWith100SequencesOf10(benchmark::State& state) {
    Runtime rt;
    for (int s = 0; s < 100; ++s) {
        Sequence seq = Tweens::NewSequence();
        for (int i = 0; i < 10; ++i) {
            Transform& t = GameObject::Create("o")->transform();
            // Starts are 0.05 s apart and each move lasts 0.5 s, so neighbours overlap: the last
            // runs from 0.45 to 0.95 s, with its callback halfway at 0.70 s.
            seq.Insert(0.05f * static_cast<float>(i), Tweens::LocalMoveY(t, 1, 0.5f));
            seq.InsertCallback(0.05f * static_cast<float>(i) + 0.25f, [] {});
        }
        seq.SetLoops(-1, LoopType::Restart);
    }
    rt.Step();
    for (auto _ : state) rt.Step();
    state.SetLabel("100 endless sequences, 10 tweens and 10 callbacks each");
}
BENCHMARK(BM_FrameWith100SequencesOf10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
