#include "scenes/Scenes.h"

#include "engine/PhysicsWorld2D.h"
#include "engine/Runtime.h"
#include "engine/StateDump.h"
#include "engine/TweenSystem.h"
#include "scenes/AppScene.h"
#include "scenes/BoosterSetup.h"
#include "scenes/LessonSetup.h"
#include "scenes/ObstacleSetup.h"
#include "scenes/PuzzleScene.h"
#include "services/AdManager.h"
#include "services/ServiceModules.h"

#include <nlohmann/json.hpp>

namespace Mintfall::Scenes {

void AddEngineSystems(Engine::Runtime& runtime) {
    // Added here rather than on first use so the frame order is fixed: physics
    // steps before input, tweens advance after tasks.
    runtime.AddSystem<Engine::PhysicsWorld2D>();
    runtime.AddSystem<Engine::TweenSystem>();
}

void Register(Engine::Runtime& runtime, const LaunchOptions&) {
    runtime.scenes().RegisterBuilder("game", [](Engine::Scene& scene) { PuzzleScene::Build(scene); });
    Engine::StateDump::AddSection("board", [](nlohmann::json& out) { PuzzleScene::WriteState(out); });
    Engine::StateDump::AddSection("obstacles", [](nlohmann::json& out) { ObstacleSetup::WriteState(out); });
    Engine::StateDump::AddSection("ads", [](nlohmann::json& out) { Oriel::AdManager::WriteState(out); });
    Engine::StateDump::AddSection("services", [](nlohmann::json& out) { Oriel::ServiceModules::WriteState(out); });
    Engine::StateDump::AddSection("boosters", [](nlohmann::json& out) { BoosterSetup::WriteState(out); });
    Engine::StateDump::AddSection("tutorial", [](nlohmann::json& out) { LessonSetup::WriteState(out); });
}

void BuildApplicationScene(Engine::Runtime& runtime, const LaunchOptions&) {
    // Read now, so a fault in the file is reported when the game starts.
    BoosterSetup::Check();
    AppScene::Build(runtime.scenes().ApplicationScene());
}

}  // namespace Mintfall::Scenes
