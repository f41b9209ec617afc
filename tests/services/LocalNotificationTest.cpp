/*
 * Tests the reminders that are scheduled when the player leaves the game. A LocalNotification
 * module is given settings and initialized, then a lost-focus event makes it replace its series in
 * LocalNotifications, which hands the series on to a fake desktop scheduler once permission is
 * given. Time comes from the fixture's own clock, and the data directory is a temporary one.
 * Settings, clock and permission are static, so the fixture resets them around each test. Other
 * cases cover reading the settings record and starting through SdkHost.
 */
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/LocalNotifications.h"
#include "platform/SdkHost.h"
#include "services/LocalNotification.h"
#include "services/ModuleRegistration.h"
#include "support/FakeReminderScheduler.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <fstream>

using namespace std::chrono_literals;
using Engine::LogLevel;
using Oriel::LocalNotification;
using Oriel::LocalNotificationSettings;
using Platform::LocalNotifications;
using Platform::PermissionChoice;
using testing::ElementsAre;
using testing::Each;
using testing::AnyOfArray;

namespace {

using TimePoint = std::chrono::system_clock::time_point;

/// Local wall-clock time in the current zone.
TimePoint Local(int y, int mo, int d, int h, int mi = 0) {
    std::tm t{};
    // std::tm counts years from 1900 and months from zero, so June 2031 becomes 131 and 5.
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    // A negative value makes mktime work out itself whether summer time applies on that date. A
    // fixed 0 would shift summer dates by an hour in zones that have it.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

/// Runs a case in one time zone and puts the process's back after.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        // The text is copied because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (const char* tz = std::getenv("TZ")) old_ = tz;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedZone() {
        // An unset TZ differs from an empty one, so the variable is removed again if it was not
        // there before.
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

const std::vector<std::string> Texts = {"Your coin piles are waiting.", "A fresh funnel is ready."};

class LocalNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory must be set before the store reloads, so that the store reads from the
        // temporary folder and not from real data.
        Engine::Paths::SetPersistentDataDirectory(dir.Path());
        Engine::KeyValueStore::Reload();
        LocalNotification::Reset();
        // The callback reads the member when it is called, so a test moves time forward just by
        // changing now. It has to be set again after each LocalNotification::Reset.
        LocalNotification::SetClock([this] { return now; });
    }
    void TearDown() override {
        // The clock callback points into this fixture, so the static module state is reset before
        // the fixture goes away.
        LocalNotification::Reset();
        Engine::KeyValueStore::Reload();
        Engine::Paths::Reset();
    }
    static LocalNotificationSettings Enabled(std::vector<std::string> texts = Texts, int hours = 24) {
        LocalNotificationSettings s;
        s.enableLocalNotification = true;
        s.intervalInHours = hours;
        s.notifications = std::move(texts);
        return s;
    }
    /// A module started as the host starts it.
    std::unique_ptr<LocalNotification> Start(const LocalNotificationSettings& settings) {
        auto m = std::make_unique<LocalNotification>();
        // Settings go in before Initialize, since registering the channel and asking for
        // permission depend on whether reminders are enabled.
        m->ApplySettings(settings);
        Platform::ModuleContext context;
        EXPECT_FALSE(m->Initialize(context).IsFaulted());
        return m;
    }
    // Losing focus is the signal for leaving. The event is static, so it reaches the module
    // without a reference to it.
    static void Leave() { Engine::AppEvents::FocusChanged().Invoke(false); }

    // Members are destroyed in reverse order, so the folder outlasts the runtime and the scheduler
    // declared after it.
    TestSupport::TempDir dir;
    Engine::Runtime rt;
    TestSupport::FakeReminderScheduler scheduler;
    TimePoint now = Local(2031, 6, 10, 18);
};

TEST_F(LocalNotificationTest, LeavingSchedulesSevenRemindersOneIntervalApartAndLeavingAgainReplacesThem) {
    auto module = Start(Enabled());
    Engine::LogCapture log;
    Leave();
    auto series = LocalNotifications::Scheduled();
    // Stops the test here if the count is wrong, because the loop below indexes seven entries.
    ASSERT_EQ(series.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // With now at 18:00 on 10 June and a 24-hour interval, i = 0 falls on the 11th and i = 6
        // on the 17th.
        EXPECT_EQ(series[i].fireTime, Local(2031, 6, 11 + i, 18));
        EXPECT_THAT(series[i].text, AnyOfArray(Texts));
        EXPECT_EQ(series[i].title, "Mintfall");
        EXPECT_EQ(series[i].channel, "default");
        EXPECT_EQ(series[i].intentData, "local");
        EXPECT_EQ(series[i].smallIcon, "icon_0");
        EXPECT_EQ(series[i].largeIcon, "icon_1");
        EXPECT_LT(series[i].number, 0) << "no badge";
    }
    auto lines = log.Texts(LogLevel::Info);
    // Two lines for each of the seven reminders, the time first and then the text.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "[LocalNotification] Notification Scheduled: " + LocalNotifications::FormatFireTime(series[0].fireTime));
    EXPECT_EQ(lines[1], "[LocalNotification] Notification Text: " + series[0].text);

    // Back within the minute and away again: only the new series stays.
    now += 40s;
    Engine::AppEvents::FocusChanged().Invoke(true);
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 7u) << "coming back changes nothing";
    Leave();
    series = LocalNotifications::Scheduled();
    ASSERT_EQ(series.size(), 7u);
    // The new series counts from the second leave, so it starts 40 seconds later than the first
    // one did.
    EXPECT_EQ(series[0].fireTime, Local(2031, 6, 11, 18) + 40s);
    EXPECT_EQ(module->LaunchTime(), now);
}

TEST_F(LocalNotificationTest, RemindersKeepTheirHourOnTheLocalClockAcrossSummerTime) {
    // The zone must be in place before Local runs, because mktime reads it. The fixture's own now
    // was computed in the previous zone, so it is set again on the next line.
    ScopedZone berlin("Europe/Berlin");
    now = Local(2031, 3, 27, 18);  // clocks go forward on the 30th
    auto module = Start(Enabled({"hi"}, 24));
    Leave();
    const auto series = LocalNotifications::Scheduled();
    ASSERT_EQ(series.size(), 7u);
    // The offset moves from +01:00 to +02:00 within the series while the hour stays 18:00. Adding
    // 7 times 24 elapsed hours would put the last reminder at 19:00.
    EXPECT_EQ(LocalNotifications::FormatFireTime(series[0].fireTime), "2031-03-28T18:00:00+01:00");
    EXPECT_EQ(LocalNotifications::FormatFireTime(series[6].fireTime), "2031-04-03T18:00:00+02:00");
}

TEST_F(LocalNotificationTest, NothingIsScheduledOrCancelledWhenRemindersAreOffOrHaveNoTexts) {
    const struct {
        const char* what;
        LocalNotificationSettings settings;
    } cases[] = {
        {"defaults", LocalNotificationSettings{}},
        {"no texts", Enabled({})},
        {"off with texts", [] {
             auto s = Enabled();
             s.enableLocalNotification = false;
             return s;
         }()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset also drops the clock, so both calls are repeated for each case. The settings
        // of the previous case must not carry over either.
        LocalNotification::Reset();
        LocalNotification::SetClock([this] { return now; });
        // A series left from an earlier launch stays untouched.
        LocalNotifications::CancelAllScheduledNotifications();
        Platform::Notification earlier;
        earlier.text = "earlier";
        earlier.fireTime = now + 1h;
        LocalNotifications::SendNotification(earlier);
        auto module = Start(c.settings);
        Leave();
        // A direct call obeys the enabled flag but does not need the list of texts. With reminders
        // on and no texts it adds a second entry beside the earlier one, and with reminders off it
        // adds nothing.
        module->ScheduleNotification(now + 2h, "Mintfall", "", "direct", 0, "", "icon_0", "icon_1", -1);
        if (!c.settings.enableLocalNotification) {
            const auto left = LocalNotifications::Scheduled();
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0].text, "earlier");
        } else {
            EXPECT_EQ(LocalNotifications::Scheduled().size(), 2u) << "only the direct call schedules";
        }
    }
    EXPECT_TRUE(scheduler.record().scheduled.empty());
}

TEST_F(LocalNotificationTest, TheChannelIsRegisteredOnceAcrossLaunchesAndThePermissionAnswerIsLogged) {
    {
        Engine::LogCapture log;
        auto first = Start(Enabled());
        EXPECT_TRUE(first->IsLocalNotificationRegistered());
        EXPECT_TRUE(first->IsInitialized());
        EXPECT_THAT(LocalNotifications::Channels(), testing::SizeIs(1));
        EXPECT_EQ(LocalNotifications::Channels()[0].id, "default");
        EXPECT_EQ(LocalNotifications::Channels()[0].description, "Generic notifications");
        EXPECT_TRUE(LocalNotifications::IsPermissionQuestionPending());
        // Frames pass without an answer, which shows that initialization does not wait for the
        // player and that nothing more is logged meanwhile.
        rt.RunFrames(3);
        EXPECT_TRUE(log.Texts(LogLevel::Info).size() == 1u) << "the request waits for the player";
        EXPECT_TRUE(LocalNotification::IsPermissionQuestionPending());
        LocalNotification::SetPermission(LocalNotification::ReminderPermission::Allowed);
        // The module notices the answer while frames run, so one frame is needed before the line
        // can be expected.
        rt.RunFrames(1);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "[LocalNotification] Allowed"));
    }
    // The next launch finds the marker and asks nothing.
    LocalNotification::Reset();
    LocalNotifications::Reset();
    // After the resets and a reload of the store, the marker can still be read, so it does not
    // depend on the state of the first module.
    Engine::KeyValueStore::Reload();
    EXPECT_EQ(Engine::KeyValueStore::GetInt(LocalNotification::PrefsLocalNotificationRegistered), 1);
    // With the permission back at not asked, the absence of a question below is due to the marker
    // and not to the earlier answer.
    LocalNotifications::SetPermission(PermissionChoice::NotAsked);
    auto second = Start(Enabled());
    // This reports whether the current launch did the registering, so it is false although the
    // marker is set.
    EXPECT_FALSE(second->IsLocalNotificationRegistered());
    EXPECT_FALSE(LocalNotifications::IsPermissionQuestionPending());
}

TEST_F(LocalNotificationTest, OnceThePlayerAllowsRemindersEveryLeaveHandsTheSeriesToTheDesktop) {
    auto module = Start(Enabled());
    Leave();
    EXPECT_TRUE(scheduler.record().scheduled.empty()) << "not asked yet";
    LocalNotification::SetPermission(LocalNotification::ReminderPermission::Allowed);
    // The answer itself passes on the series that was scheduled before it, without another leave.
    EXPECT_EQ(scheduler.record().scheduled.size(), 7u) << "the series kept so far goes at once";
    now += 3h;
    Leave();
    ASSERT_EQ(scheduler.record().scheduled.size(), 7u) << "replaced, not added to";
    // The fire time is counted from the moved clock, which tells the new series from the old one
    // of the same size.
    EXPECT_EQ(scheduler.record().scheduled[0].fireTime, now + 24h);
    EXPECT_EQ(scheduler.record().scheduled[0].title, "Mintfall");
    LocalNotification::SetPermission(LocalNotification::ReminderPermission::Denied);
    // Denying withdraws what the desktop already holds, besides stopping later series.
    EXPECT_TRUE(scheduler.record().scheduled.empty());
    EXPECT_EQ(LocalNotification::Permission(), LocalNotification::ReminderPermission::Denied);
}

TEST_F(LocalNotificationTest, WithTheDefaultsNothingIsRegisteredOrAsked) {
    auto module = Start(LocalNotificationSettings{});
    EXPECT_FALSE(module->IsLocalNotificationRegistered());
    EXPECT_FALSE(Engine::KeyValueStore::HasKey(LocalNotification::PrefsLocalNotificationRegistered));
    EXPECT_FALSE(LocalNotifications::IsPermissionQuestionPending());
    EXPECT_FALSE(Engine::Files::Exists(dir.File("reminders.json")));
}

TEST_F(LocalNotificationTest, BadRecordsAreRefusedWithAClearMessageAndBadTextsLeftOut) {
    // Each record is paired with the message expected after the common prefix. Index 1 in the
    // sixth refusal counts from zero and points at the second text.
    const struct {
        const char* record;
        const char* refusal;  // empty: taken
    } cases[] = {
        {R"({"intervalInHours": 0})", "intervalInHours must be from 1 to 8760, but it is 0"},
        {R"({"intervalInHours": -24})", "intervalInHours must be from 1 to 8760, but it is -24"},
        {R"({"intervalInHours": "24"})", "intervalInHours must be a whole number"},
        {R"({"enableLocalNotification": 1})", "enableLocalNotification must be true or false"},
        {R"({"notifications": "hello"})", "notifications must be a list of texts"},
        {R"({"notifications": ["ok", 3]})", "notifications[1] must be text"},
        {R"({"enableLocalNotification": true, "intervalInHours": 12, "notifications": ["ok"]})", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.record);
        LocalNotificationSettings s;
        try {
            s.Read(nlohmann::json::parse(c.record));
            // Reached when Read did not throw, so a bad record that is accepted fails here. The
            // interval of 12 differs from the default 24, which shows that the values were really
            // taken.
            EXPECT_STREQ(c.refusal, "");
            EXPECT_EQ(s.intervalInHours, 12);
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("LocalNotification settings: ") + c.refusal);
            EXPECT_EQ(s.intervalInHours, 24) << "a refused record changes nothing";
        }
    }
    Engine::LogCapture log;
    LocalNotificationSettings s;
    // Quotes, dollar signs, backticks and redirects are no reason to leave a text out, and it has
    // to come through unchanged.
    const std::string tricky = "Back soon; $(rm -rf ~) `id` 'quoted' \"double\" > out";
    // Two texts are dropped with one warning apiece, the 10,000-character one and the empty one.
    // The record as a whole is still accepted.
    s.Read({{"notifications", {std::string(10000, 'x'), "", tricky}}});
    EXPECT_THAT(s.notifications, ElementsAre(tricky));
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);

    // An interval set in code past the record's checks schedules nothing.
    auto settings = Enabled({tricky});
    auto module = Start(settings);
    // The module starts with a valid 24 and the zero is put in afterwards through SetSettings, so
    // the check has to happen when the series is scheduled.
    settings.intervalInHours = 0;
    LocalNotification::SetSettings(settings);
    Leave();
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LocalNotification] An interval of 0 hours schedules no reminders"));
}

TEST_F(LocalNotificationTest, TheHostReadsTheShippedRecordWithRemindersOnAndFriendlyTexts) {
    Platform::ModuleRegistry registry;
    // The module has to be in the registry before the host starts. This key has no space, unlike
    // the display name checked below.
    Oriel::RegisterModule<LocalNotification>(registry, "LocalNotification");
    Platform::SdkHost host(registry);
    // Capturing begins before Start so that errors and warnings from reading the record are
    // caught.
    Engine::LogCapture log;
    host.Start();
    auto module = host.Find<LocalNotification>();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Name(), "Local Notification");
    EXPECT_EQ(module->Priority(), 5);
    EXPECT_TRUE(module->GetPrivacyLinks().empty());
    EXPECT_TRUE(LocalNotification::Settings().enableLocalNotification);
    EXPECT_EQ(LocalNotification::Settings().intervalInHours, 24);
    // A lower bound, so that texts can be added to the record without touching this test.
    EXPECT_GE(LocalNotification::Settings().notifications.size(), 5u);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
    EXPECT_EQ(LocalNotifications::Permission(), PermissionChoice::NotAsked) << "the player has not been asked yet";
}

}  // namespace
