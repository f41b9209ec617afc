#pragma once
#include "core/LevelData.h"
#include "core/LevelFault.h"

#include <string>
#include <vector>

namespace Mintfall {

/// Reads level files and makes them ready for play. Everything that keeps a
/// level from being played throws LevelDataError with the file and every
/// fault; faults that leave it playable are logged as warnings.
class LevelLoader {
public:
    /// Number of authored levels; later level numbers repeat them.
    static constexpr int ResourceCount = 30;

    /// "main/level_" followed by n: the resource of authored level n.
    static std::string ResourceName(int resourceNumber);
    /// The level of a resource name ("main/level_3" is assets/main/level_3.json), ready for play.
    static LevelData LoadResource(const std::string& resourceName);
    /// The level in a file, ready for play.
    static LevelData LoadFile(const std::string& path);
    /// The level in `text`, as written (no checks, no clean-up); a malformed
    /// text throws with `source` and the JSON parser's message.
    static LevelData Parse(const std::string& text, const std::string& source);
    /// Checks a parsed level, throws on Errors, logs Warnings, then applies the
    /// obstacle clean-up and builds `ObstacleDataDict`.
    static void Prepare(LevelData& level, const std::string& source);

    /// For tools: every fault of the file, a missing or malformed file being a
    /// single fault; never throws. The level as read goes to `level` when given.
    static std::vector<LevelFault> CheckFile(const std::string& path, LevelData* level = nullptr);
};

}  // namespace Mintfall
