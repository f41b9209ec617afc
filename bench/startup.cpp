// The player's wait at launch: a headless boot of the whole game on a fresh
// data directory, stepped until the first frame in which a tap in the middle
// of the board reaches the board (play open, loading screen and fade gone).
// Headless runs on the simulated clock, so the loading screen's seconds and
// the board's settling cost only the work of their frames.
#include "GameApp.h"
#include "core/GameController.h"
#include "services/ProcessState.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

bool Interactive() {
    auto* g = Mintfall::GameController::Instance();
    auto* events = Engine::UI::EventSystem::current();
    return g && g->IsGameStarted() && events &&
           !events->IsPointerOverGameObject({Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f});
}

void BM_HeadlessStartToFirstInteractiveFrame(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / "mintfall-bench-startup";
    int frames = 0;
    double simulated = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Oriel::ProcessState::Reset();
        Mintfall::LaunchOptions o;
        o.headless = true;
        o.seed = static_cast<int64_t>(seed++);
        o.dataDir = dir.string();
        o.width = 540;
        o.height = 960;
        state.ResumeTiming();

        auto game = std::make_unique<Mintfall::GameApp>(o);
        std::string error;
        if (!game->Boot(&error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        frames = 0;
        while (frames < 3000 && !Interactive()) {
            game->Step();
            ++frames;
        }
        simulated = Engine::Time::unscaledTimeAsDouble();

        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
    Engine::KeyValueStore::Reload();
    state.counters["frames"] = frames;
    state.counters["simulated_s"] = simulated;
}
BENCHMARK(BM_HeadlessStartToFirstInteractiveFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
