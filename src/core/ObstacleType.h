#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace Mintfall {

/// The obstacle kinds that level generation places by pacing; the key of a
/// level's obstacle plan. Values are fixed.
enum class ObstacleType : int32_t {
    /// Count: jail cells to place.
    JailCell = 0,
    /// Count: fake coins to drop.
    FakeCoin = 1,
    /// Count: share of groups that get grass, in percent.
    Grass = 2,
};

/// The member name ("JailCell"); "Unknown" outside the enumeration.
std::string_view ObstacleTypeName(ObstacleType type);
std::optional<ObstacleType> ObstacleTypeFromName(std::string_view name);

}  // namespace Mintfall
