/*
 * Checks how SessionManager counts launches and stamps the install time in the SecurePrefs store.
 * Most cases go through Launch(), which starts a new module on the store the fixture has already
 * started, and then compare its log line, the stored keys and the static accessors. Relaunch() or
 * Restart() stands between two launches, and the choice matters: the first keeps the count, the
 * second loses what was not saved. Two cases take the store down first, to see the module fail
 * without it and to see the host bring both up in order.
 */
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/SdkHost.h"
#include "services/SecurePrefs.h"
#include "services/AdManager.h"
#include "services/ServiceModules.h"
#include "services/SessionManager.h"
#include "services/Ticks.h"
#include "support/StartedStoreFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using Engine::LogCapture;
using Engine::LogLevel;
using Oriel::SecurePrefs;
using Oriel::SessionManager;
using testing::ElementsAre;

namespace {

class SessionManagerTest : public TestSupport::StartedStoreFixture {
protected:
    /// One launch's start-up of the module; returns its log lines of level info.
    std::vector<std::string> Launch() {
        // Opened before Initialize so that the module's own line is caught, and local to the
        // method so that each launch is matched against its own lines alone.
        LogCapture log;
        SessionManager module;
        Platform::ModuleContext context;
        EXPECT_FALSE(module.IsInitialized());
        Platform::Task t = module.Initialize(context);
        EXPECT_TRUE(t.IsDone());
        EXPECT_FALSE(t.IsFaulted()) << t.Error();
        EXPECT_TRUE(module.IsInitialized());
        return log.Texts(LogLevel::Info);
    }
};

TEST_F(SessionManagerTest, TheFirstLaunchRecordsTheInstallTimeAndLaterOnesOnlyCount) {
    // The clock is read on both sides of the launch because the exact stamp cannot be predicted;
    // it only has to lie between the two readings.
    const int64_t before = Oriel::Ticks::UtcNow();
    EXPECT_THAT(Launch(), ElementsAre("[Oriel] SessionManager has been initialized. SessionCount: 1"));
    const int64_t after = Oriel::Ticks::UtcNow();
    const int64_t installed = SecurePrefs::GetLong("Oriel_SessionManager_InstallDate");
    EXPECT_GE(installed, before);
    EXPECT_LE(installed, after);
    EXPECT_EQ(SecurePrefs::GetLong("Oriel_SessionManager_SessionCount"), 1);
    EXPECT_EQ(SessionManager::SessionCount(), 1);
    EXPECT_TRUE(SessionManager::IsFirstSession());

    Relaunch();
    EXPECT_THAT(Launch(), ElementsAre("[Oriel] SessionManager has been initialized. SessionCount: 2"));
    EXPECT_EQ(SecurePrefs::GetLong("Oriel_SessionManager_InstallDate"), installed);
    EXPECT_EQ(SessionManager::SessionCount(), 2);
    EXPECT_FALSE(SessionManager::IsFirstSession());
}

// Three launches run, yet the last one reports 2. Relaunch() keeps the first count of 1, the
// second launch raises it to 2 without a save, and Restart() goes back to the files, which still
// hold 1 for the third launch to raise.
TEST_F(SessionManagerTest, ALaunchThatEndsWithoutASaveIsNotCounted) {
    Launch();
    Relaunch();
    Launch();
    Restart();  // the second launch ended without saving
    EXPECT_THAT(Launch(), ElementsAre("[Oriel] SessionManager has been initialized. SessionCount: 2"));
}

TEST_F(SessionManagerTest, BeforeTheStoreHasStartedThereIsNoCountAndStartUpFails) {
    SecurePrefs::Reset();
    EXPECT_EQ(SessionManager::SessionCount(), 0);
    // A count of 0 is not a first session; only a counted launch can be one.
    EXPECT_FALSE(SessionManager::IsFirstSession());
    SessionManager module;
    Platform::ModuleContext context;
    Platform::Task t = module.Initialize(context);
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_FALSE(module.IsInitialized());
    // The store comes up only after the failed start-up, to show that the failure left no key
    // behind which a later launch would count from.
    ASSERT_EQ(Start(), "");
    EXPECT_FALSE(SecurePrefs::HasKey("Oriel_SessionManager_SessionCount"));
    EXPECT_FALSE(SecurePrefs::HasKey("Oriel_SessionManager_InstallDate"));
}

TEST_F(SessionManagerTest, TheHostStartsItRightAfterTheStore) {
    SecurePrefs::Reset();
    Engine::Runtime rt;  // as at launch: the audio module hosts its channels on an engine object
    Platform::ModuleRegistry registry;
    Oriel::ServiceModules::Register(registry);
    LogCapture log;
    Platform::SdkHost host(registry);  // reads the authored records in assets/settings
    host.Start();
    ASSERT_TRUE(host.IsInitialized());
    auto module = host.Find<SessionManager>();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->IsInitialized());
    EXPECT_EQ(module->Priority(), 2);
    EXPECT_EQ(module->Name(), "SessionManager");
    EXPECT_TRUE(module->GetPrivacyLinks().empty());
    EXPECT_EQ(*host.SettingsOf("SessionManager"), nlohmann::json::object());
    auto lines = log.Texts(LogLevel::Info);
    // Other registered modules may log after these two, so the number of lines is a lower bound
    // and only the first two are compared.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[Oriel] SecurePrefs has been initialized.");
    EXPECT_EQ(lines[1], "[Oriel] SessionManager has been initialized. SessionCount: 1");
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    Oriel::AdManager::Reset();
}

TEST_F(SessionManagerTest, SettingsOfAnotherModuleAreRefused) {
    SessionManager module;
    // Both calls compile, so settings of the wrong kind can be told apart only at run time, by the
    // exception.
    EXPECT_THROW(module.ApplySettings(Oriel::SecurePrefsSettings{}), std::invalid_argument);
    EXPECT_NO_THROW(module.ApplySettings(Oriel::SessionManagerSettings{}));
}

}  // namespace
