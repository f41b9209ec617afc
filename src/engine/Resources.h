#pragma once
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace Engine {

/// Loads authored resources by path below the asset directory, the way the
/// game names them ("main/level_3" is assets/main/level_3.json).
class Resources {
public:
    /// The parsed JSON, or nothing after one error line naming the path and
    /// the problem (missing file or the parser's message).
    static std::optional<nlohmann::json> LoadJson(const std::string& path);
    /// Raw text of assets/<path> (no extension added), or nothing (logged).
    static std::optional<std::string> LoadText(const std::string& path);
    /// Full file path of a resource name.
    static std::string PathOf(const std::string& name, const std::string& extension = ".json");
};

}  // namespace Engine
