/*
 * Checks that a settings file that cannot be written is reported once, not at each save, that the
 * values stay in memory, and that a successful save allows the next failure to be reported.
 */
#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

int CannotWrite(const Engine::LogCapture& log) {
    int n = 0;
    for (const std::string& t : log.Texts(Engine::LogLevel::Error)) n += t.find("settings.json") != std::string::npos;
    return n;
}

TEST(KeyValueStoreTest, AFolderThatRefusesTheFileIsToldOnceUntilASaveGetsThrough) {
    TestSupport::TempDir dir;
    Engine::Paths::SetPersistentDataDirectory(dir.Path());
    Engine::KeyValueStore::Reload();
    const std::string path = dir.File("settings.json");
    // A folder in the file's place makes the write fail whatever rights the user running the test
    // has.
    std::filesystem::create_directory(path);

    Engine::LogCapture log;
    Engine::KeyValueStore::SetInt("a", 1);
    Engine::KeyValueStore::Save();
    Engine::KeyValueStore::Save();
    EXPECT_EQ(CannotWrite(log), 1);
    EXPECT_EQ(Engine::KeyValueStore::GetInt("a", 0), 1) << "kept for the session";

    std::filesystem::remove(path);
    Engine::KeyValueStore::Save();
    EXPECT_TRUE(Engine::Files::Exists(path));
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    Engine::KeyValueStore::Save();
    EXPECT_EQ(CannotWrite(log), 2) << "refused again after a good save: said once more";

    // Store and paths are shared by the whole process, so later tests must not inherit this
    // folder.
    Engine::KeyValueStore::Reload();
    Engine::Paths::Reset();
}

}  // namespace
