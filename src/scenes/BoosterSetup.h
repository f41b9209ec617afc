#pragma once
#include "boosters/BoosterConfig.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Mintfall {

/// The boosters of the puzzle scene as authored: their records (read from
/// the settings file "settings/Boosters"), their components on the
/// controllers' object, the bar and its button template.
class BoosterSetup {
public:
    static constexpr const char* SettingsResource = "settings/Boosters";
    /// Reference size of a bar button, canvas units.
    static constexpr float ButtonSize = 170;

    /// Reads the settings file once per process and logs every fault of it,
    /// without painting the pictures its records name.
    static void Check();
    /// The records of the settings file with their pictures, made once per
    /// process; the faulty records are left out (and logged by Check).
    static const std::vector<BoosterConfig>& Configs();
    /// Reads a settings document (for the game and its tests): good records,
    /// with each fault described in `errors`.
    static std::vector<BoosterConfig> Read(const nlohmann::json& file, std::vector<std::string>& errors);

    /// Adds the booster kinds and the registry to `controllers` and builds
    /// the bar (its canvases under `parent`).
    static void Build(Engine::GameObject& controllers, Engine::Transform* parent);

    /// The "boosters" key of the state dump: one entry per booster of the
    /// bar, in bar order.
    static void WriteState(nlohmann::json& out);
};

}  // namespace Mintfall
