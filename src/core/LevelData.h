#pragma once
#include "core/ColorType.h"
#include "core/ObstacleType.h"
#include "engine/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Mintfall {

/// The level plans `count` coins of `color`. Entries of 0 or less are ignored;
/// entries of one colour add up.
struct CoinData {
    ColorType color = ColorType::Red;
    int32_t count = 0;
    bool operator==(const CoinData&) const = default;
};

/// The level uses an obstacle kind: a number to place (jail cells, fake coins)
/// or a share of groups in percent (grass).
struct ObstacleData {
    ObstacleType type = ObstacleType::JailCell;
    int32_t count = 0;
    bool operator==(const ObstacleData&) const = default;
};

/// A group created before any random one, from template `group`, whose coins
/// take the colours of `color` one by one in the template's coin order.
struct PredefinedData {
    /// Template name (see GroupTemplates).
    std::string group;
    std::vector<ColorType> color;
    bool operator==(const PredefinedData&) const = default;
};

/// The i-th entry pins the colour of the level's i-th match tray.
struct TargetTrayPredefinedData {
    ColorType color = ColorType::Red;
    bool operator==(const TargetTrayPredefinedData&) const = default;
};

/// Obstacles placed by hand in a level rather than by the generator's pacing.
enum class PlacedObstacleKind : int32_t { Box = 0, FakeCoin = 1 };

std::string_view PlacedObstacleKindName(PlacedObstacleKind kind);

/// A hand-placed obstacle: a child of the level object, at a board position
/// (world units, the drop band's coordinates), with the starting life of its
/// destructible part.
struct PlacedObstacle {
    PlacedObstacleKind kind = PlacedObstacleKind::Box;
    Engine::Vector2 position;
    /// Degrees about z.
    float rotation = 0;
    int32_t life = 0;
    bool operator==(const PlacedObstacle&) const = default;
};

/// One authored level: what the generator builds the board from. Plain data,
/// read from a level file; only `ObstacleDataDict` is computed.
class LevelData {
public:
    /// Templates the random groups are cloned from, equally likely each; a name
    /// listed twice is twice as likely.
    std::vector<std::string> groups;
    std::vector<CoinData> coinData;
    std::vector<PredefinedData> predefinedData;
    std::vector<TargetTrayPredefinedData> targetTrayPredefinedData;
    std::vector<ObstacleData> obstacleData;
    /// Most distinct colours on one random group; 0 or less means 2.
    int32_t groupMaxColor = 0;
    std::vector<PlacedObstacle> placedObstacles;
    /// The author's remarks; carried along, never read by the game.
    std::string notes;

    /// `obstacleData` by type; empty until BuildObstacleDataDict.
    std::map<ObstacleType, int32_t> ObstacleDataDict;

    /// Fills `ObstacleDataDict` from `obstacleData`. A type listed twice throws
    /// LevelDataError and leaves the map empty, rather than keeping either value.
    void BuildObstacleDataDict();
    /// The authoring-time clean-up of the obstacle plan: a Grass share of 0 or
    /// less becomes 30, one of 100 or more becomes 100.
    void ValidateObstacleData();

    /// Coins planned for one colour (entries above 0 only).
    int64_t PlannedCount(ColorType color) const;
    /// Coins planned over all colours (entries above 0 only).
    int64_t PlannedCoinCount() const;
    /// Number of eights the plan holds: the matches it can make.
    int64_t PlannedEights() const;

    /// Reads the file format of assets/levels/README.md. Every structural fault
    /// (unknown field, wrong type, unknown name) is collected; if there is any,
    /// throws LevelDataError naming `source` with all of them. Takes the values
    /// as written: no clean-up, no dictionary.
    static LevelData FromJson(const nlohmann::json& json, const std::string& source);
    /// The same format; optional parts are left out when empty or default.
    nlohmann::ordered_json ToJson() const;

    bool operator==(const LevelData&) const = default;
};

}  // namespace Mintfall
