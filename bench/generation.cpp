// The board's cost: generating and settling the heaviest shipped level on the
// simulated clock; a whole mid-game level played by injected taps (wall time
// per simulated minute of play); and one frame of the game's own update while
// a tray of coins is in flight. No renderer: these are the game's and the
// physics' costs, not the software rasteriser's.
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/StackController.h"
#include "engine/Camera.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputSystem.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/TweenSystem.h"
#include "platform/SdkHost.h"
#include "scenes/PuzzleScene.h"
#include "services/Level.h"
#include "services/SecurePrefs.h"
#include "services/ServiceModules.h"

#include "BenchStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

using Mintfall::Coin;
using Mintfall::ColorType;
using Mintfall::GameController;
using Mintfall::Group;
using Mintfall::StackController;

namespace {

constexpr int HeaviestLevel = 30;  // the most coins and piles of the 30
constexpr int MidGameLevel = 11;

void StartStore() { Bench::StartStore("mintfall-bench-generation"); }

struct Board {
    std::unique_ptr<Engine::Runtime> rt;
    explicit Board(int level, uint64_t seed) {
        StartStore();
        Coin::ResetCounts();
        Engine::Random::InitState(seed);
        rt = std::make_unique<Engine::Runtime>();
        rt->AddSystem<Engine::InputSystem>(Engine::InputSystem::Options{});
        rt->AddSystem<Engine::PhysicsWorld2D>();
        rt->AddSystem<Engine::TweenSystem>();
        rt->scenes().RegisterBuilder("game", [](Engine::Scene& s) { Mintfall::PuzzleScene::Build(s); });
        Oriel::Level::Select("main", level);
        rt->scenes().LoadSceneAsync("game");
    }
    GameController* gc() const { return GameController::Instance(); }
    // Generated, then until no pile has moved for half a second.
    int GenerateAndSettle() {
        int frames = 0;
        while (frames < 4000 && !(gc() && gc()->IsGenerationDone())) {
            rt->Step();
            ++frames;
        }
        int still = 0;
        while (frames < 6000 && still < 30) {
            rt->Step();
            ++frames;
            bool moving = false;
            for (Group* g : gc()->gameObject().GetComponentsInChildren<Group>()) moving = g->IsMoving() || moving;
            still = moving ? 0 : still + 1;
        }
        return frames;
    }
};

void BM_GenerateAndSettleHeaviestLevel(benchmark::State& state) {
    uint64_t seed = 1;
    int frames = 0, piles = 0, coins = 0;
    for (auto _ : state) {
        Board board(HeaviestLevel, seed++);
        frames = board.GenerateAndSettle();
        auto groups = board.gc()->gameObject().GetComponentsInChildren<Group>();
        piles = static_cast<int>(groups.size());
        coins = 0;
        for (Group* g : groups) coins += g->CoinCount();
        state.PauseTiming();
        board.rt.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["piles"] = piles;
    state.counters["coins"] = coins;
}
BENCHMARK(BM_GenerateAndSettleHeaviestLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The pile a careful player takes: coins for the match tray first.
Group* ChoosePile(GameController& gc, StackController& tray, Engine::Vector2& at) {
    Group* best = nullptr;
    int bestScore = -1000000;
    Engine::Camera* cam = GameController::GameCamera();
    for (Group* g : gc.gameObject().GetComponentsInChildren<Group>()) {
        if (!g->IsCollectible) continue;
        Engine::Vector2 point{};
        bool reachable = false;
        for (Coin* c : g->Coins()) {
            const Engine::Vector3 s = cam->WorldToScreenPoint(c->transform().position());
            Coin* picked = gc.PickCoin({s.x, s.y});
            if (picked && picked->GetGroup() == g) {
                point = {s.x, s.y};
                reachable = true;
                break;
            }
        }
        if (!reachable) continue;
        int score = -g->CoinCount();
        for (Coin* c : g->Coins()) {
            if (c->Color() == tray.currentTrayColor) score += 20;
            else if (c->Color() == tray.nextTrayColor) score += 6;
            else if (std::any_of(tray.Stack().begin(), tray.Stack().end(), [c](const auto& s) { return s && s->Color() == c->Color(); }))
                score += 3;
        }
        if (score > bestScore) {
            bestScore = score;
            best = g;
            at = point;
        }
    }
    return best;
}

void BM_PlayMidGameLevelByTaps(benchmark::State& state) {
    uint64_t seed = 3;
    double simulatedSeconds = 0, wallSeconds = 0;
    int won = 0, played = 0;
    for (auto _ : state) {
        Board board(MidGameLevel, seed++);
        board.GenerateAndSettle();
        GameController& gc = *board.gc();
        StackController& tray = *StackController::Instance();
        const double startSim = Engine::Time::timeAsDouble();
        const auto start = std::chrono::steady_clock::now();
        int taps = 0;
        while (!gc.IsTriggerWin() && !gc.IsTriggerLose() && taps < 300) {
            Engine::Vector2 at{};
            if (!ChoosePile(gc, tray, at)) break;
            Engine::Input::InjectTap(at);
            ++taps;
            for (int f = 0; f < 600; ++f) {
                board.rt->Step();
                if (f > 2 && (gc.IsTriggerWin() || gc.IsTriggerLose() ||
                              (!tray.HasMoveInProgress() && !tray.IsMatching && !tray.checkMatchRequest &&
                               gc.collectDelay <= 0)))
                    break;
            }
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulatedSeconds += Engine::Time::timeAsDouble() - startSim;
        won += gc.IsTriggerWin();
        ++played;
        state.PauseTiming();
        board.rt.reset();
        state.ResumeTiming();
    }
    state.counters["wall_ms_per_sim_minute"] = simulatedSeconds > 0 ? 1000 * wallSeconds * 60 / simulatedSeconds : 0;
    state.counters["sim_seconds"] = simulatedSeconds / played;
    state.counters["won"] = won;
}
BENCHMARK(BM_PlayMidGameLevelByTaps)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame with twenty coins hopping into the tray and the tray checking
// them: the game's own per-frame work (coins, tray, controller, tasks, tweens)
// with no piles on the board, no physics and no drawing.
void BM_FrameWhileCoinsFly(benchmark::State& state) {
    Board board(MidGameLevel, 9);
    board.GenerateAndSettle();
    GameController& gc = *board.gc();
    StackController& tray = *StackController::Instance();
    // Clear the board: the benchmark measures the tray's flight alone.
    for (Group* g : gc.gameObject().GetComponentsInChildren<Group>(true)) board.rt->DestroyImmediate(&g->gameObject());
    // Room for every coin, so the tray never ends the attempt.
    tray.stackMaxCount = 40;
    std::vector<Coin*> coins;
    for (int i = 0; i < 20; ++i) {
        auto* go = Engine::GameObject::Create("Coin");
        auto* c = go->AddComponent<Coin>();
        c->Init(nullptr, static_cast<ColorType>(i % 5 + 5));
        coins.push_back(c);
        tray.AddCoin(c, false);
    }
    int flying = 0;
    for (auto _ : state) {
        if (!tray.HasMoveInProgress()) {
            for (Coin* c : coins) {
                c->transform().SetPosition({0, 2, 0});
                c->SetIsToBeCollected(true);
            }
            tray.Rearrange();
        }
        board.rt->Step();
        flying += tray.HasMoveInProgress();
    }
    state.counters["flying_frames"] = benchmark::Counter(flying, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWhileCoinsFly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
