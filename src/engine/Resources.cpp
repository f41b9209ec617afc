/*
 * Turns resource names into paths below the asset directory and reads the files as parsed JSON or
 * raw text. LoadJson goes through PathOf, which appends the extension, while LoadText joins the
 * name as given. A missing file or a JSON error comes back as nullopt, not as an exception.
 */
#include "engine/Resources.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

namespace Engine {

std::string Resources::PathOf(const std::string& name, const std::string& extension) {
    return Files::Join(Paths::AssetDirectory(), name + extension);
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
    std::string file = PathOf(path);
    if (!Files::Exists(file)) {
        Log::Errorf("Resource {} not found ({})", path, file);
        return std::nullopt;
    }
    auto text = Files::ReadText(file);
    // An existing file can still fail to read.
    if (!text) return std::nullopt;
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {  // also out_of_range, for a number like 1e400
        Log::Errorf("Resource {} is malformed ({}): {}", path, file, e.what());
        return std::nullopt;
    }
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    std::string file = Files::Join(Paths::AssetDirectory(), path);
    if (!Files::Exists(file)) {
        Log::Errorf("Resource {} not found ({})", path, file);
        return std::nullopt;
    }
    return Files::ReadText(file);
}

}  // namespace Engine
