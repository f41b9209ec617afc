// Level files as the level checker and the level start read them: parse,
// authoring checks, then the clean-up that makes a level ready for play. A
// malformed or faulty level must come back as LevelDataError, never as a
// crash, another exception or a value that does not survive being written out.
#include "core/LevelData.h"
#include "core/LevelDataError.h"
#include "core/LevelFault.h"
#include "core/LevelLoader.h"
#include "core/LevelValidator.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Mintfall::LevelData;
using Mintfall::LevelDataError;
using Mintfall::LevelFault;
using Mintfall::LevelLoader;
using Mintfall::LevelValidator;

constexpr const char* kSource = "fuzz.json";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "level_file: %s\n", what);
    std::abort();
}

// What the checker prints for each fault.
void Describe(const std::vector<LevelFault>& faults) {
    for (const LevelFault& f : faults)
        if (f.Describe(kSource).empty()) Fail("a fault describes itself as nothing");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelData level;
    try {
        level = LevelLoader::Parse(text, kSource);
    } catch (const LevelDataError& e) {
        if (e.Faults().empty()) Fail("a refused level names no fault");
        Describe(e.Faults());
        return 0;
    }

    // Whatever was read is written back by the level editor's path; reading
    // that again must give the same level.
    try {
        if (!(LevelData::FromJson(nlohmann::json::parse(level.ToJson().dump()), kSource) == level))
            Fail("a level changes when written out and read back");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "level_file: %s\n", e.what());
        Fail("a level that was read cannot be read back once written out");
    }

    std::vector<LevelFault> faults = LevelValidator::Check(level);
    Describe(faults);
    (void)LevelValidator::MaxPlaceableJailCells(level);

    try {
        LevelLoader::Prepare(level, kSource);
    } catch (const LevelDataError& e) {
        if (!LevelValidator::HasErrors(faults)) Fail("a level without errors is refused by Prepare");
        Describe(e.Faults());
        return 0;
    }
    if (LevelValidator::HasErrors(faults)) Fail("a level with errors is accepted by Prepare");
    if (level.ObstacleDataDict.size() != level.obstacleData.size()) Fail("ObstacleDataDict lost an entry");
    return 0;
}
