#pragma once

namespace Engine {
class Runtime;
}

namespace Mintfall {

struct LaunchOptions;

/// How the game's scenes are put together.
namespace Scenes {
/// Engine systems the game needs beyond input, audio and rendering.
void AddEngineSystems(Engine::Runtime& runtime);
/// Makes the game's scenes loadable by name ("game").
void Register(Engine::Runtime& runtime, const LaunchOptions& options);
/// Fills the application scene, which lives for the whole process.
void BuildApplicationScene(Engine::Runtime& runtime, const LaunchOptions& options);
}  // namespace Scenes

}  // namespace Mintfall
