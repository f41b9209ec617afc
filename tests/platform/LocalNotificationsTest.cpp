/*
 * Covers reminders from the call that stores them to the command that would deliver them.
 * LocalNotifications keeps the series in reminders.json and passes it to a scheduler only once the
 * player has allowed it, so the tests look at both the file and the record of a fake scheduler.
 * They also cover batches, damaged or blocked files and how often a problem is logged. The last
 * two tests need no fixture: one inspects the command lines built for systemd, the other runs real
 * programs to show that arguments and exit codes pass through unchanged.
 */
#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "platform/LocalNotifications.h"
#include "platform/Process.h"
#include "platform/ReminderScheduler.h"
#include "support/FakeReminderScheduler.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;
using Engine::LogCapture;
using Engine::LogLevel;
using Platform::LocalNotifications;
using Platform::Notification;
using Platform::PermissionChoice;
using Platform::PermissionStatus;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Adds the comparison result as 0 or 1, so it counts matching lines and not repeated matches
// inside one line.
int Mentions(const LogCapture& log, LogLevel level, const std::string& part) {
    int n = 0;
    for (const std::string& t : log.Texts(level)) n += t.find(part) != std::string::npos;
    return n;
}

class LocalNotificationsTest : public ::testing::Test {
protected:
    // The player's answer is kept in the key-value store. Reloading it after the folder has moved
    // drops what an earlier test left in memory, so each test starts from NotAsked.
    void SetUp() override {
        Engine::Paths::SetPersistentDataDirectory(dir.Path());
        Engine::KeyValueStore::Reload();
    }
    void TearDown() override {
        Engine::KeyValueStore::Reload();
        Engine::Paths::Reset();
    }
    static Notification Reminder(const std::string& text, std::chrono::hours in) {
        Notification n;
        n.title = "Mintfall";
        n.text = text;
        n.smallIcon = "icon_0";
        n.largeIcon = "icon_1";
        n.intentData = "local";
        n.channel = "default";
        // Cut to whole seconds because the file stores no fraction. Without this the instant read
        // back would differ from the one sent, and the equality checks on fireTime would fail.
        n.fireTime = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now() + in);
        return n;
    }
    static std::vector<std::string> Texts(const std::vector<Platform::ScheduledReminder>& r) {
        std::vector<std::string> out;
        for (auto& x : r) out.push_back(x.text);
        return out;
    }

    TestSupport::TempDir dir;
    // No test hands this fake over explicitly; being a member of the fixture is enough to put it
    // in the scheduler's place.
    TestSupport::FakeReminderScheduler scheduler;
};

TEST_F(LocalNotificationsTest, NothingReachesTheSchedulerUntilThePlayerAllowsReminders) {
    EXPECT_EQ(LocalNotifications::Permission(), PermissionChoice::NotAsked);
    LocalNotifications::SendNotification(Reminder("one", 24h));
    LocalNotifications::CancelAllScheduledNotifications();
    LocalNotifications::SendNotification(Reminder("two", 48h));
    EXPECT_TRUE(scheduler.record().scheduled.empty());
    EXPECT_EQ(scheduler.record().cancels, 0) << "nothing was handed over, so nothing is withdrawn";
    // Only "two" is left: the cancel in between removed "one" from the file although no scheduler
    // was involved.
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);

    // A request waits for the player's answer in the settings panel.
    Platform::PermissionRequest request;
    EXPECT_EQ(request.Status(), PermissionStatus::NotRequested);
    request = LocalNotifications::RequestPermission();
    EXPECT_EQ(request.Status(), PermissionStatus::RequestPending);
    EXPECT_TRUE(LocalNotifications::IsPermissionQuestionPending());

    // Allowing hands over the series already stored; later reminders follow at once.
    LocalNotifications::SetPermission(PermissionChoice::Allowed);
    // The same request object as before now reports the answer, so Status looks up the current
    // state and is not fixed when the request is made.
    EXPECT_EQ(request.Status(), PermissionStatus::Allowed);
    EXPECT_FALSE(LocalNotifications::IsPermissionQuestionPending());
    EXPECT_THAT(Texts(scheduler.record().scheduled), ElementsAre("two"));
    LocalNotifications::SendNotification(Reminder("three", 72h));
    EXPECT_THAT(Texts(scheduler.record().scheduled), ElementsAre("two", "three"));
    EXPECT_EQ(scheduler.record().scheduled[1].fireTime, LocalNotifications::Scheduled()[1].fireTime);

    // Cancelling clears the file and the scheduler alike.
    LocalNotifications::CancelAllScheduledNotifications();
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_EQ(scheduler.record().cancels, 1);

    // The answer is the player's until changed, across launches; denying withdraws.
    LocalNotifications::SendNotification(Reminder("four", 24h));
    // Stands for a new launch: the answer has to come back from disk, not from memory.
    Engine::KeyValueStore::Reload();
    EXPECT_EQ(LocalNotifications::Permission(), PermissionChoice::Allowed);
    LocalNotifications::SetPermission(PermissionChoice::Denied);
    // The first cancel came from the explicit call, the second from denying, which withdraws
    // "four" from the scheduler but leaves it in the file. With "five", stored while denied, the
    // file holds two.
    EXPECT_EQ(scheduler.record().cancels, 2);
    EXPECT_EQ(LocalNotifications::RequestPermission().Status(), PermissionStatus::Denied);
    LocalNotifications::SendNotification(Reminder("five", 24h));
    EXPECT_TRUE(scheduler.record().scheduled.empty());
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 2u) << "the file still keeps the series";
}

TEST_F(LocalNotificationsTest, TheFileKeepsEachReminderWithItsLocalTimeAndOffset) {
    const Notification n = Reminder("Come back \"soon\"", 24h);
    LocalNotifications::RegisterNotificationChannel({"default", "Default Channel", "Generic notifications"});
    LocalNotifications::SendNotification(n);
    // Read straight after a single send, so outside a batch the file must be complete when
    // SendNotification returns.
    const auto j = nlohmann::json::parse(*Engine::Files::ReadText(dir.File("reminders.json")));
    const auto& r = j["reminders"][0];
    EXPECT_EQ(r["fireTime"], LocalNotifications::FormatFireTime(n.fireTime));
    // The pattern must match the whole text, so it also rules out fractions of a second and a time
    // without a numeric offset.
    EXPECT_THAT(r["fireTime"].get<std::string>(), testing::MatchesRegex(R"(....-..-..T..:..:..[+-]..:..)"));
    EXPECT_EQ(r["text"], "Come back \"soon\"");
    EXPECT_EQ(r["title"], "Mintfall");
    EXPECT_EQ(r["channel"], "default");
    EXPECT_EQ(r["smallIcon"], "icon_0");
    EXPECT_EQ(r["largeIcon"], "icon_1");
    EXPECT_EQ(j["channels"][0]["name"], "Default Channel");
    // Read back to the same instant, whatever the offset.
    ASSERT_EQ(LocalNotifications::Scheduled().size(), 1u);
    EXPECT_EQ(LocalNotifications::Scheduled()[0].fireTime, n.fireTime);
}

TEST_F(LocalNotificationsTest, ABatchReplacesTheSeriesOnDiskOnceWhenItCloses) {
    LocalNotifications::SendNotification(Reminder("old", 24h));
    const std::string before = *Engine::Files::ReadText(dir.File("reminders.json"));
    {
        // Only the outermost batch writes, when it goes out of scope. Closing the inner one must
        // leave the file alone, and until the outer one closes the disk still holds "old", so the
        // series is replaced in one step.
        LocalNotifications::Batch outer;
        LocalNotifications::CancelAllScheduledNotifications();
        {
            LocalNotifications::Batch inner;
            LocalNotifications::SendNotification(Reminder("a", 24h));
        }
        // Cancelling inside the batch starts the ids afresh: "a" gets 1, "b" gets 2, and 3 is
        // stored as the next one. Had "old" still counted, "b" would be 3.
        EXPECT_EQ(LocalNotifications::SendNotification(Reminder("b", 48h)), 2) << "ids count on from the batch's own";
        EXPECT_EQ(*Engine::Files::ReadText(dir.File("reminders.json")), before) << "nothing is written mid-batch";
        ASSERT_EQ(LocalNotifications::Scheduled().size(), 2u) << "reads inside the batch see its changes";
    }
    const auto j = nlohmann::json::parse(*Engine::Files::ReadText(dir.File("reminders.json")));
    ASSERT_EQ(j["reminders"].size(), 2u);
    EXPECT_EQ(j["reminders"][0]["text"], "a");
    EXPECT_EQ(j["reminders"][1]["text"], "b");
    EXPECT_EQ(j["nextId"], 3);

    // Closed, every change is written at once again.
    LocalNotifications::SendNotification(Reminder("c", 72h));
    EXPECT_EQ(nlohmann::json::parse(*Engine::Files::ReadText(dir.File("reminders.json")))["reminders"].size(), 3u);
}

TEST_F(LocalNotificationsTest, ADesktopWithoutASchedulerKeepsTheFileAndSaysSoOnce) {
    // Set before permission is given, so nothing ever reaches the scheduler and the later cancel
    // has nothing to withdraw there. Four sends follow with a cancel among them, and still one
    // warning is expected.
    scheduler.record().available = false;
    LocalNotifications::SetPermission(PermissionChoice::Allowed);
    LogCapture log;
    for (int i = 0; i < 3; ++i) LocalNotifications::SendNotification(Reminder("hello", 24h));
    LocalNotifications::CancelAllScheduledNotifications();
    LocalNotifications::SendNotification(Reminder("hello", 24h));
    EXPECT_EQ(Mentions(log, LogLevel::Warning, "cannot be delivered"), 1);
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);
    EXPECT_EQ(scheduler.record().cancels, 0);
}

TEST_F(LocalNotificationsTest, ADamagedOrMisplacedFileIsReportedAndNeverStopsTheGame) {
    // Each case spoils the file in its own way: cut-off JSON, a value of the wrong type, and a
    // record that is complete except for its time. The directory is the one case that cannot be
    // overwritten, hence `writable` is false.
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* logged;
        bool writable;
    } cases[] = {
        {"not JSON", [](auto& p) { std::ofstream(p) << "{\"reminders\": [ {"; }, "is damaged", true},
        {"wrong shape", [](auto& p) { std::ofstream(p) << R"({"channels": [], "reminders": [{"text": 5}]})"; },
         "is damaged", true},
        {"bad fire time", [](auto& p) {
             std::ofstream(p) << R"({"channels": [], "reminders": [{"fireTime": "tomorrow", "title": "t", "text": "x",
               "channel": "default", "smallIcon": "", "largeIcon": ""}]})";
         }, "is damaged", true},
        {"a directory", [](auto& p) { std::filesystem::create_directory(p); }, "cannot be read", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("reminders.json");
        // remove_all also clears a directory or the file written by the previous case, so the
        // cases do not affect each other.
        std::filesystem::remove_all(path);
        c.make(path);
        LogCapture log;
        // The file was changed from outside, so this read has to go to disk. It is also the only
        // read before the warning is counted, which is why exactly one is expected.
        EXPECT_TRUE(LocalNotifications::Scheduled().empty());
        EXPECT_EQ(Mentions(log, LogLevel::Warning, c.logged), 1);
        LocalNotifications::CancelAllScheduledNotifications();
        LocalNotifications::SendNotification(Reminder("again", 24h));
        if (c.writable) {
            EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u) << "written afresh";
        } else {
            // Cancelling and sending both change the series, yet the failure is logged once. It is
            // an error here, while the unreadable file above was a warning.
            EXPECT_EQ(Mentions(log, LogLevel::Error, "could not be stored"), 1);
            EXPECT_TRUE(std::filesystem::is_directory(path)) << "what is in the way is left alone";
        }
    }
}

TEST_F(LocalNotificationsTest, AFolderThatRefusesTheSeriesIsToldOnceUntilAWriteGetsThrough) {
    const std::string path = dir.File("reminders.json");
    // One batch with a cancel and seven daily reminders, written when the lambda returns, so each
    // call makes a single attempt to store the file.
    auto leaveTheGame = [] {
        LocalNotifications::Batch batch;
        LocalNotifications::CancelAllScheduledNotifications();
        for (int i = 1; i <= 7; ++i) LocalNotifications::SendNotification(Reminder("back", i * 24h));
    };
    std::filesystem::create_directory(path);
    LogCapture log;
    leaveTheGame();
    leaveTheGame();
    EXPECT_EQ(Mentions(log, LogLevel::Error, "could not be stored"), 1);

    // The folder is empty, so plain remove is enough. The write that now succeeds is what allows
    // the next failure to be reported again.
    std::filesystem::remove(path);
    leaveTheGame();
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 7u);
    EXPECT_EQ(Mentions(log, LogLevel::Error, "could not be stored"), 1);

    // Refused again after a good write: that is news, and said once more.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    leaveTheGame();
    EXPECT_EQ(Mentions(log, LogLevel::Error, "could not be stored"), 2);
}

TEST(SystemdUserSchedulerTest, TextsTravelAsSingleArgumentsUntouchedByAnyShell) {
    std::vector<std::vector<std::string>> ran;
    // The runner only records the argument lists and answers 0 for success, so no timer is created
    // on the machine running the test.
    Platform::SystemdUserScheduler systemd("mintfall-reminder-0badc0de-", [&](const std::vector<std::string>& argv) {
        ran.push_back(argv);
        return 0;
    });
    const std::string hostile = "Back soon; rm -rf ~ && echo `id` $(id) 'quoted' \"double\" $HOME ${PATH} |& > x\n-x";
    // Far longer than a real reminder, to show that the text is neither shortened nor split.
    const std::string longText(10000, 'a');
    Platform::ScheduledReminder r{3, std::chrono::system_clock::from_time_t(1798387200), "Mintfall", hostile, "mintfall"};
    ASSERT_TRUE(systemd.Schedule(r));
    r.text = longText;
    ASSERT_TRUE(systemd.Schedule(r));
    systemd.CancelAll();

    ASSERT_EQ(ran.size(), 3u);
    // Taken after the last command has been recorded; growing `ran` further could move its
    // elements and leave this reference dangling.
    const auto& argv = ran[0];
    EXPECT_EQ(argv[0], "systemd-run");
    EXPECT_THAT(argv, testing::Contains("--user"));
    // The unit name is the prefix, the time in seconds and the id, so reminders differ even when
    // they share a time. 1798387200 is 16:00 on 27 December 2026 in UTC, and naming the zone keeps
    // the machine's local time out of it.
    EXPECT_THAT(argv, testing::Contains("--unit=mintfall-reminder-0badc0de-1798387200-3"));
    EXPECT_THAT(argv, testing::Contains("--on-calendar=2026-12-27 16:00:00 UTC"));
    // The command ends with the notifier's own end of options, the title and the text.
    ASSERT_GE(argv.size(), 3u);
    // Without this marker a title or text beginning with a dash would be read as an option.
    EXPECT_EQ(argv[argv.size() - 3], "--");
    EXPECT_EQ(argv[argv.size() - 2], "Mintfall");
    // The service manager turns $$ back into $, so the text arrives as written.
    std::string expected;
    // The text holds three dollar signs, so the argument is three characters longer than the
    // original; everything else passes unchanged.
    for (char c : hostile) expected += c == '$' ? std::string("$$") : std::string(1, c);
    EXPECT_EQ(argv.back(), expected);
    EXPECT_EQ(ran[1].back(), longText);
    // The pattern is expanded by systemctl, as no shell is involved. It covers the timers that
    // share this prefix, so no list of scheduled ids is needed.
    EXPECT_THAT(ran[2], ElementsAre("systemctl", "--user", "--quiet", "stop", "mintfall-reminder-0badc0de-*.timer"));
}

TEST(ProcessTest, ArgumentsReachTheProgramVerbatimAndItsStatusComesBack) {
    // `test` compares its arguments; a shell in between would split or run them.
    EXPECT_EQ(Platform::Process::Run({"test", "a; false", "=", "a; false"}), 0);
    // A shell would replace $(echo x) with x and the comparison would give 0; the 1 shows that the
    // text arrived as written.
    EXPECT_EQ(Platform::Process::Run({"test", "$(echo x)", "=", "x"}), 1);
    EXPECT_EQ(Platform::Process::Run({"false"}), 1);
    // 127 is the code shells use for a command that was not found, reported here without one. An
    // empty argument list names no program and gives -1, which no exit status can be.
    EXPECT_EQ(Platform::Process::Run({"mintfall-no-such-program"}), 127);
    EXPECT_EQ(Platform::Process::Run({}), -1);
    EXPECT_FALSE(Platform::Process::FindExecutable("test").empty());
    EXPECT_TRUE(Platform::Process::FindExecutable("mintfall-no-such-program").empty());
}

}  // namespace
