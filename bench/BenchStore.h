#pragma once
// The store a puzzle scene's level start reads and writes, started once per
// benchmark process on a scratch directory of its own.
#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "platform/SdkHost.h"
#include "services/ServiceModules.h"

#include <filesystem>
#include <string>

namespace Bench {

inline void StartStore(const std::string& scratchName) {
    static bool started = false;
    if (started) return;
    started = true;
    Engine::Log::SetConsoleEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / scratchName;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Engine::Paths::SetPersistentDataDirectory(dir.string());
    Engine::KeyValueStore::Reload();
    Oriel::ServiceModules::Register();
    Platform::SdkHost::Default().Start();
}

}  // namespace Bench
