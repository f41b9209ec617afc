// Start-up cost of the generated art and sounds: everything the game paints
// and synthesises before its first frame.
#include "scenes/art/GameArt.h"
#include "scenes/art/GameSounds.h"

#include <benchmark/benchmark.h>

using Mintfall::GameArt;
using Mintfall::GameSounds;

static void BM_AllArt(benchmark::State& state) {
    for (auto _ : state) {
        // Clear sits inside the timed loop, so its own cost counts in each pass along with the
        // fetches that follow.
        GameArt::Clear();
        for (const std::string& name : GameArt::Names()) benchmark::DoNotOptimize(GameArt::Get(name));
    }
    // Set once after the loop; dividing the time per pass by it gives the average cost of one
    // image.
    state.counters["images"] = static_cast<double>(GameArt::Names().size());
}
BENCHMARK(BM_AllArt)->Unit(benchmark::kMillisecond);

static void BM_CoinFaces(benchmark::State& state) {
    for (auto _ : state) {
        GameArt::Clear();
        // The bound is inclusive, so a pass fetches FakeColorIndex + 1 faces, the one at
        // FakeColorIndex among them.
        for (int i = 0; i <= GameArt::FakeColorIndex; ++i) benchmark::DoNotOptimize(GameArt::Get(GameArt::CoinFaceName(i)));
    }
}
BENCHMARK(BM_CoinFaces)->Unit(benchmark::kMillisecond);

static void BM_AllSounds(benchmark::State& state) {
    for (auto _ : state) {
        GameSounds::Clear();
        GameSounds::GenerateAll();
    }
    state.counters["clips"] = static_cast<double>(GameSounds::Names().size());
}
BENCHMARK(BM_AllSounds)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
