#pragma once
#include <nlohmann/json_fwd.hpp>

namespace Mintfall {

class ObstacleController;

/// The obstacles' part of the puzzle scene: the templates the obstacle
/// controller clones, and the obstacles' section of the state dump.
class ObstacleSetup {
public:
    /// Gives the controller its jail-cell, fake-coin and box templates.
    static void AssignTemplates(ObstacleController& controller);
    /// `out["obstacles"]`: one entry per obstacle in the scene, with its kind
    /// ("JailCell", "FakeCoin", "Grass", "Box"), world position [x, y] and life.
    static void WriteState(nlohmann::json& out);
};

}  // namespace Mintfall
