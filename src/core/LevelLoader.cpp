/*
 * Turns a level file into playable data: the text is read, parsed, checked, then cleaned up and
 * indexed. LoadFile runs the whole chain and throws at the first stage that fails. CheckFile stops
 * after the check and hands the faults back instead.
 */
#include "core/LevelLoader.h"

#include "core/LevelDataError.h"
#include "core/LevelValidator.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"

#include <nlohmann/json.hpp>

namespace Mintfall {

namespace {

std::string ReadOrThrow(const std::string& path) {
    if (!Engine::Files::Exists(path))
        throw LevelDataError(path, {{LevelFault::Severity::Error, "", "level file not found", {}}});
    auto text = Engine::Files::ReadText(path);
    if (!text) throw LevelDataError(path, {{LevelFault::Severity::Error, "", "level file cannot be read", {}}});
    return *text;
}

}  // namespace

std::string LevelLoader::ResourceName(int resourceNumber) {
    return "main/level_" + std::to_string(resourceNumber);
}

LevelData LevelLoader::LoadResource(const std::string& resourceName) {
    return LoadFile(Engine::Resources::PathOf(resourceName));
}

LevelData LevelLoader::LoadFile(const std::string& path) {
    LevelData level = Parse(ReadOrThrow(path), path);
    Prepare(level, path);
    return level;
}

LevelData LevelLoader::Parse(const std::string& text, const std::string& source) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number beyond a double's range ("1e400") throws out_of_range.
        throw LevelDataError(source, {{LevelFault::Severity::Error, "", "malformed JSON", e.what()}});
    }
    return LevelData::FromJson(json, source);
}

// The check runs before the clean-up, so a Grass count of -5 is reported as written, not as the 30
// that replaces it.
void LevelLoader::Prepare(LevelData& level, const std::string& source) {
    std::vector<LevelFault> faults = LevelValidator::Check(level);
    if (LevelValidator::HasErrors(faults)) throw LevelDataError(source, std::move(faults));
    for (const LevelFault& f : faults) Engine::Log::Warning(f.Describe(source));
    level.ValidateObstacleData();
    // A type listed twice would throw here, but the validator reports it as an Error, so the throw
    // above comes first.
    level.BuildObstacleDataDict();
}

std::vector<LevelFault> LevelLoader::CheckFile(const std::string& path, LevelData* level) {
    try {
        LevelData read = Parse(ReadOrThrow(path), path);
        std::vector<LevelFault> faults = LevelValidator::Check(read);
        // Assigned only once reading and parsing have succeeded; otherwise the caller's level
        // keeps its old content.
        if (level) *level = std::move(read);
        return faults;
    } catch (const LevelDataError& e) {
        return e.Faults();
    }
}

}  // namespace Mintfall
