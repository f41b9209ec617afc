#include "services/SecurePrefsTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using Oriel::SecurePrefs;
using StoreTest::ReadBytes;
using StoreTest::StoreFixture;

namespace {

// The payload is derived from the counter, so a store that mixed entries of
// two different saves would show it.
std::string PayloadFor(int counter) { return std::string(2000 + counter % 3000, static_cast<char>('a' + counter % 26)); }

// Runs in the forked child: starts the store from the files, then saves new
// states as fast as it can until it is killed. The parent is signalled once
// the first of them is on disk: a fixed wait after the start would, on a busy
// disk where one save outlasts it, kill every child before anything was saved.
[[noreturn]] void SaveUntilKilled(int readyFd, const Oriel::SecurePrefsSettings& settings) {
    Engine::Log::SetConsoleEnabled(false);
    SecurePrefs::Reset();
    Engine::KeyValueStore::Reload();
    SecurePrefs module;
    module.ApplySettings(settings);
    Platform::Dispatcher dispatcher;
    if (module.Initialize(dispatcher, Platform::CoreData{}).IsFaulted()) ::_exit(2);
    int counter = SecurePrefs::GetInt("counter");
    for (bool first = true;; first = false) {
        ++counter;
        SecurePrefs::SetInt("counter", counter);
        SecurePrefs::SetString("payload", PayloadFor(counter));
        SecurePrefs::SaveToDisk();
        if (first && ::write(readyFd, "r", 1) != 1) ::_exit(3);
    }
}

class SecurePrefsCrashTest : public StoreFixture {};

TEST_F(SecurePrefsCrashTest, AKillWhileSavingLeavesTheNewOrThePreviousStateNeverAnEmptyStore) {
    ASSERT_EQ(Start(), "");
    SecurePrefs::SetInt("counter", 0);
    SecurePrefs::SetString("payload", PayloadFor(0));
    SecurePrefs::SaveToDisk();

    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 25000);
    int lastSeen = 0;
    int lastBackup = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveUntilKilled(fds[1], StoreTest::TestSettings());
        }
        ::close(fds[1]);
        char ready = 0;
        ASSERT_EQ(::read(fds[0], &ready, 1), 1) << "the child did not save";
        ::close(fds[0]);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";

        Engine::LogCapture log;
        Restart();
        EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
        ASSERT_TRUE(SecurePrefs::HasKey("counter"));
        int counter = SecurePrefs::GetInt("counter");
        EXPECT_GE(counter, lastSeen);
        EXPECT_EQ(SecurePrefs::GetString("payload"), PayloadFor(counter));
        // Both files are whole saves and the backup never runs ahead or back.
        // It can fall more than one save behind: a kill between writing the
        // save and copying it, in two rounds running, leaves it two behind.
        auto backup = SecurePrefs::DeserializeToDictionary(ReadBytes(BackupPath()));
        int backupCounter = std::stoi(backup.at("counter"));
        EXPECT_LE(backupCounter, counter);
        EXPECT_GE(backupCounter, lastBackup);
        EXPECT_EQ(backup.at("payload"), PayloadFor(backupCounter));
        lastSeen = counter;
        lastBackup = backupCounter;
    }
    EXPECT_GT(lastSeen, 0) << "no save completed in any round, so nothing was tested";
}

}  // namespace
