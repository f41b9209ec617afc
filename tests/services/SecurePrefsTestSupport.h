#pragma once
#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "services/ProcessState.h"
#include "services/SecurePrefs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <locale>
#include <sstream>

namespace StoreTest {

inline Oriel::SecurePrefsSettings TestSettings() {
    Oriel::SecurePrefsSettings s;
    s.key = "0123456789abcdef";
    s.serializeKey = "fedcba9876543210";
    return s;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

/// Each case gets its own data directory and a store that has not started.
class StoreFixture : public ::testing::Test {
protected:
    // Before the members of derived fixtures exist: one may install a fake
    // platform piece that the reset would take away again.
    StoreFixture() { Oriel::ProcessState::Reset(); }
    void SetUp() override { Engine::Paths::SetPersistentDataDirectory(dir.Path()); }
    void TearDown() override { Oriel::ProcessState::Reset(); }
    /// Starts the store as the host would; returns the task's error, empty on success.
    std::string Start(const Oriel::SecurePrefsSettings& settings = TestSettings()) {
        Oriel::SecurePrefs module;
        module.ApplySettings(settings);
        Platform::Dispatcher dispatcher;
        Platform::CoreData coreData;
        Platform::Task t = module.Initialize(dispatcher, coreData);
        EXPECT_TRUE(t.IsDone());
        return t.IsFaulted() ? t.Error() : std::string();
    }
    /// Stops the store and starts it again from its files.
    void Restart(const Oriel::SecurePrefsSettings& settings = TestSettings()) {
        Oriel::SecurePrefs::Reset();
        ASSERT_EQ(Start(settings), "");
    }
    std::string SavePath() const { return dir.File("save.dat"); }
    std::string BackupPath() const { return dir.File("backup.dat"); }

    TestSupport::TempDir dir;
};

}  // namespace StoreTest
