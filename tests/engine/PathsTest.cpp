#include "engine/Files.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

using TestSupport::ScopedEnv;

TEST(Paths, AnInstalledGameFindsItsAssetsBesideItsBinary) {
    TestSupport::TempDir prefix;
    fs::create_directories(prefix.File("bin"));
    const std::string exe = prefix.File("bin/mintfall");
    // Only a share/mintfall that holds the levels counts: a prefix shared with
    // other software may have an unrelated or half-removed folder of that name.
    EXPECT_EQ(Engine::Paths::InstalledAssetDirectory(exe), "");
    fs::create_directories(prefix.File("share/mintfall"));
    EXPECT_EQ(Engine::Paths::InstalledAssetDirectory(exe), "");
    fs::create_directories(prefix.File("share/mintfall/levels"));
    EXPECT_EQ(fs::path(Engine::Paths::InstalledAssetDirectory(exe)), fs::canonical(prefix.File("share/mintfall")));
    EXPECT_EQ(Engine::Paths::InstalledAssetDirectory(""), "");
}

TEST(Paths, SettingsFollowXdgUnlessADataFolderIsNamed) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/cfg");
        Engine::Paths::Reset();
        EXPECT_EQ(Engine::Paths::ConfigDirectory(), "/tmp/cfg/mintfall");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "");
        Engine::Paths::Reset();
        EXPECT_EQ(Engine::Paths::ConfigFile("window.json"), "/home/player/.config/mintfall/window.json");
    }
    // A run with its own data folder (tests, tools, a second profile) must not
    // move the player's window.
    TestSupport::TempDir data;
    Engine::Paths::SetPersistentDataDirectory(data.Path());
    EXPECT_EQ(Engine::Paths::ConfigDirectory(), data.Path());
    Engine::Paths::Reset();
}
