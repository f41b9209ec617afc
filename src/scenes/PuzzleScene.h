#pragma once
#include <nlohmann/json_fwd.hpp>

namespace Engine {
class Scene;
}

namespace Mintfall {

/// The puzzle scene "game": the board with its controller, the funnel, the
/// camera, the tray with its two match trays, the scene-wide controllers and
/// the sound controller.
class PuzzleScene {
public:
    /// Pixels of tray art per world unit: one slot pitch of art per slot of the tray.
    static float TrayPixelsPerUnit();
    static void Build(Engine::Scene& scene);
    /// The board's part of the state dump (see the dump's README in the report).
    static void WriteState(nlohmann::json& out);
};

}  // namespace Mintfall
