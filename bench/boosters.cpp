// The boosters' cost in play, on a generated board in the real puzzle scene:
// the game's own update per frame (everything but the physics step) while an
// undo rewinds a tap and while a shuffle drops 40 piles back in, and the
// physics frame of that respawn against a bare Box2D step of the same bodies.
#include "boosters/MoveRecorderController.h"
#include "boosters/ShuffleController.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/StackController.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/TweenSystem.h"
#include "platform/SdkHost.h"
#include "scenes/PuzzleScene.h"
#include "services/Level.h"
#include "services/ServiceModules.h"

#include "BenchStore.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <filesystem>
#include <memory>

using Mintfall::GameController;
using Mintfall::Group;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int MidGameLevel = 11;
constexpr int ShufflePiles = 40;

void StartStore() { Bench::StartStore("mintfall-bench-boosters"); }

// Systems on either side of the physics world: the time between them is the
// physics step, which the game's own update is measured without.
double physicsSeconds = 0;
Clock::time_point physicsStart;
struct PhysicsClockStart : Engine::EngineSystem {
    void FixedStep(float) override { physicsStart = Clock::now(); }
};
struct PhysicsClockStop : Engine::EngineSystem {
    void FixedStep(float) override {
        physicsSeconds += std::chrono::duration<double>(Clock::now() - physicsStart).count();
    }
};

struct Board {
    std::unique_ptr<Engine::Runtime> rt;
    Engine::PhysicsWorld2D* world = nullptr;
    explicit Board(int level, uint64_t seed) {
        StartStore();
        Mintfall::Coin::ResetCounts();
        Engine::Random::InitState(seed);
        rt = std::make_unique<Engine::Runtime>();
        rt->AddSystem<Engine::InputSystem>(Engine::InputSystem::Options{});
        rt->AddSystem<PhysicsClockStart>();
        world = &rt->AddSystem<Engine::PhysicsWorld2D>();
        rt->AddSystem<PhysicsClockStop>();
        rt->AddSystem<Engine::TweenSystem>();
        rt->scenes().RegisterBuilder("game", [](Engine::Scene& s) { Mintfall::PuzzleScene::Build(s); });
        Oriel::Level::Select("main", level);
        rt->scenes().LoadSceneAsync("game");
        for (int f = 0; f < 4000 && !(gc() && gc()->IsGenerationDone()); ++f) rt->Step();
        Settle(600);
    }
    GameController* gc() const { return GameController::Instance(); }
    void Settle(int limit) {
        auto* tray = Mintfall::StackController::Instance();
        for (int f = 0; f < limit; ++f) {
            rt->Step();
            if (!tray->HasMoveInProgress() && !tray->IsMatching && !tray->checkMatchRequest && f > 30) return;
        }
    }
    // One frame; the seconds of it that were not the physics step.
    double GameFrame() {
        physicsSeconds = 0;
        const auto t0 = Clock::now();
        rt->Step();
        return std::chrono::duration<double>(Clock::now() - t0).count() - physicsSeconds;
    }
};

void BM_GameUpdateWhileUndoRewinds(benchmark::State& state) {
    Board board(MidGameLevel, 5);
    auto* recorder = Mintfall::MoveRecorderController::Instance();
    int rewinds = 0, piles = 0;
    double worst = 0;
    for (auto _ : state) {
        if (!recorder->IsRewinding()) {
            // Take a pile and let the tray settle (not measured), then undo it.
            Group* pile = nullptr;
            for (Group* g : Engine::Live(board.gc()->GroupList))
                if (g->IsCollectible) pile = g;
            if (!pile) {
                state.SkipWithError("no pile left to take");
                break;
            }
            pile->Collect();
            board.Settle(300);
            piles = static_cast<int>(board.gc()->GroupList.size());
            recorder->Rewind();
            ++rewinds;
        }
        const double game = board.GameFrame();
        worst = std::max(worst, game);
        state.SetIterationTime(game);
    }
    state.counters["rewinds"] = rewinds;
    state.counters["worst_us"] = worst * 1e6;
    state.SetLabel(std::to_string(piles) + " piles moved back");
}
BENCHMARK(BM_GameUpdateWhileUndoRewinds)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A board with at least 40 movable piles: the level's own, topped up with
// three-coin piles dropped in as the revive drops them.
struct ShuffleBoard : Board {
    int movable = 0;
    ShuffleBoard() : Board(MidGameLevel, 7) {
        GameController* g = gc();
        auto* shuffle = Mintfall::ShuffleController::Instance();
        int extra = 0;
        while (static_cast<int>(shuffle->GetAllFallenObjectsDataInLevel().size()) < ShufflePiles && extra < 60) {
            Engine::Ref<Engine::GameObject> go = Engine::Instantiate(g->group3, &g->transform());
            go->transform().SetPosition({Engine::Random::Range(-3.0f, 3.0f), 16.0f + 0.3f * static_cast<float>(extra), 0});
            go->GetComponent<Group>()->InitPredefined(
                {Mintfall::ColorType::Red, Mintfall::ColorType::Blue, Mintfall::ColorType::Green});
            ++extra;
            rt->RunFrames(6);
        }
        Settle(900);
        movable = static_cast<int>(shuffle->GetAllFallenObjectsDataInLevel().size());
    }
};

void BM_GameUpdateWhileShuffleRespawns(benchmark::State& state) {
    ShuffleBoard board;
    auto* shuffle = Mintfall::ShuffleController::Instance();
    int respawnFrames = 0;
    double worst = 0;
    for (auto _ : state) {
        if (shuffle->HasRespawnFromShuffleDone()) {
            // Throw the heap out and wait for the respawn to begin (not measured).
            board.Settle(600);
            shuffle->Shuffle();
            for (int f = 0; f < 3000 && shuffle->HasRespawnFromShuffleDone(); ++f) board.rt->Step();
        }
        const double game = board.GameFrame();
        worst = std::max(worst, game);
        ++respawnFrames;
        state.SetIterationTime(game);
    }
    state.counters["worst_us"] = worst * 1e6;
    state.SetLabel(std::to_string(board.movable) + " piles");
}
BENCHMARK(BM_GameUpdateWhileShuffleRespawns)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The engine's physics frame and a bare Box2D step alternate on the same
// bodies while the respawn drops them in (time scale 5, so each frame is five
// steps of 1/60 s: both sides take a step of 5/60 s).
void BM_PhysicsFrameDuringRespawn(benchmark::State& state) {
    ShuffleBoard board;
    auto* shuffle = Mintfall::ShuffleController::Instance();
    b2World& raw = board.world->box2d();
    double engineSeconds = 0, rawSeconds = 0;
    constexpr float Dt = 1.0f / 60.0f;
    for (auto _ : state) {
        if (shuffle->HasRespawnFromShuffleDone()) {
            board.Settle(600);
            shuffle->Shuffle();
            for (int f = 0; f < 3000 && shuffle->HasRespawnFromShuffleDone(); ++f) board.rt->Step();
        }
        const auto t0 = Clock::now();
        board.world->FixedStep(Dt);
        const auto t1 = Clock::now();
        raw.Step(Dt, board.world->velocityIterations, board.world->positionIterations);
        const auto t2 = Clock::now();
        const double e = std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += e;
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(e);
        // The rest of the frame goes on, so the respawn keeps placing piles.
        board.rt->Step();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
    state.SetLabel(std::to_string(board.movable) + " piles");
}
BENCHMARK(BM_PhysicsFrameDuringRespawn)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
