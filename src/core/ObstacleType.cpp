/*
 * Converts obstacle kinds to names and back through one table, whose order must follow the
 * enumeration's values because positions are cast to kinds; names must match exactly, and an
 * unknown one gives an empty optional.
 */
#include "core/ObstacleType.h"

#include <array>

namespace Mintfall {

namespace {
constexpr std::array<std::string_view, 3> kObstacleNames = {"JailCell", "FakeCoin", "Grass"};
}  // namespace

std::string_view ObstacleTypeName(ObstacleType type) {
    int v = static_cast<int>(type);
    return v >= 0 && v < static_cast<int>(kObstacleNames.size()) ? kObstacleNames[v] : std::string_view("Unknown");
}

std::optional<ObstacleType> ObstacleTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kObstacleNames.size(); ++i)
        if (kObstacleNames[i] == name) return static_cast<ObstacleType>(i);
    return std::nullopt;
}

}  // namespace Mintfall
