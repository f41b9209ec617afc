/*
 * Replaces the pending reminders when the application loses focus. Initialize creates the task
 * runner, registers the channel, starts the permission request and subscribes to focus changes;
 * from then on OnFocusChanged cancels the old series and ScheduleNotifications sends a new one
 * through ScheduleNotification. Settings, runner and clock are shared by the process, whereas the
 * start time, the registered flag and the subscription belong to the module instance. Settings
 * have to be in place before Initialize for the channel to be registered in that launch.
 */
#include "services/LocalNotification.h"

#include "engine/AppEvents.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "platform/LocalNotifications.h"
#include "services/TaskRunner.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <random>
#include <stdexcept>

namespace Oriel {

namespace {

struct NotificationState {
    LocalNotificationSettings settings;
    Engine::Ref<TaskRunner> runner;
    LocalNotification::Clock clock;
};

NotificationState& SharedNotifications() {
    static NotificationState state;
    return state;
}

// Hours on the local wall clock, as a phone's calendar counts them: leaving at
// 18:00 brings the reminders at 18:00 on the following days, summer time or not.
std::chrono::system_clock::time_point AddLocalHours(std::chrono::system_clock::time_point from, int64_t hours) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(from);
    // time_t holds whole seconds, so the rest is kept aside and added back at the end.
    const auto fraction = from - std::chrono::system_clock::from_time_t(secs);
    std::tm local{};
    localtime_r(&secs, &local);
    // The hour may run past 23, as mktime carries it into the date: 18 + 48 = 66 on the 10th
    // becomes 18:00 on the 12th.
    local.tm_hour += static_cast<int>(hours);
    // -1 makes mktime work out whether summer time applies on the target date. Keeping the flag of
    // the starting date would move the reminder by an hour when the clocks change in between.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + fraction;
}

}  // namespace

// The shared runner is the sign, so it holds for every instance of the module until Reset.
bool LocalNotification::IsInitialized() const { return static_cast<bool>(SharedNotifications().runner); }

Platform::Task LocalNotification::Initialize(Platform::ModuleContext&) {
    NotificationState& s = SharedNotifications();
    if (!Engine::Runtime::HasInstance())
        return Platform::Task::Failed("LocalNotification requires a running engine to host its task runner.");
    // A repeated call keeps the runner it finds instead of creating a second one.
    if (!s.runner) s.runner = &TaskRunner::Create("LocalNotification");
    launchTime = Now();

    // The stored key stops this on later launches and the member flag stops it on a repeated call.
    // With reminders off nothing is stored, so a later launch with them on still registers the
    // channel.
    if (Engine::KeyValueStore::GetInt(PrefsLocalNotificationRegistered) != 1 && s.settings.enableLocalNotification &&
        !isLocalNotificationRegistered) {
        Platform::LocalNotifications::RegisterNotificationChannel(
            {ChannelId, "Default Channel", "Generic notifications", Platform::Importance::Default});
        // Runs on over the following frames; Initialize does not wait for the player's answer.
        s.runner->StartTask(PermissionTask());
        isLocalNotificationRegistered = true;
    }
    // The flag is set just above, so a launch that finds the key already at 1 skips this write as
    // well.
    if (isLocalNotificationRegistered) {
        Engine::KeyValueStore::SetInt(PrefsLocalNotificationRegistered, 1);
        Engine::KeyValueStore::Save();
    }
    // The handler uses this module, so the subscription is held in a member and shares the
    // module's lifetime.
    focusChanged = Engine::Subscribe(Engine::AppEvents::FocusChanged(), [this](bool focused) { OnFocusChanged(focused); });
    Engine::Log::Info("[Oriel] LocalNotification has been initialized.");
    return Platform::Task::Completed();
}

// Polls the request once a frame until it is answered. The answer is just logged here; scheduling
// does not consult it.
Engine::Task LocalNotification::PermissionTask() {
    Platform::PermissionRequest request = Platform::LocalNotifications::RequestPermission();
    while (request.Status() == Platform::PermissionStatus::RequestPending) co_await Engine::NextFrame();
    VerboseLog(Platform::PermissionStatusName(request.Status()));
}

void LocalNotification::OnFocusChanged(bool focused) {
    const LocalNotificationSettings& settings = SharedNotifications().settings;
    // Returning to the game changes nothing. Without texts there is no new series, so the method
    // ends before it cancels the old one.
    if (focused || !settings.enableLocalNotification || settings.notifications.empty()) return;
    Platform::LocalNotifications::CancelAllDisplayedNotifications();
    // The old series and the new one reach the disk as one write.
    Platform::LocalNotifications::Batch batch;
    // Has to come before the scheduling, or it would withdraw the new series too.
    Platform::LocalNotifications::CancelAllScheduledNotifications();
    ScheduleNotifications();
}

void LocalNotification::ScheduleNotifications() {
    // Taken once, so the whole series counts from the same moment: with 24 hours, reminder 1 comes
    // 24 hours after leaving and reminder 7 comes 168 hours after.
    launchTime = Now();
    const int32_t interval = SharedNotifications().settings.intervalInHours;
    // The record refuses such intervals; one set in code would fire the whole series at once.
    if (interval < 1) {
        Engine::Log::Errorf("[LocalNotification] An interval of {} hours schedules no reminders", interval);
        return;
    }
    for (int i = 1; i <= SeriesLength; ++i) {
        // Each reminder draws for itself, so a text can occur more than once in a series. An empty
        // result, from an empty list or an empty entry set in code, ends the series there.
        const std::string text = GetRandomNotification();
        if (text.empty()) break;
        ScheduleNotification(AddLocalHours(launchTime, static_cast<int64_t>(i) * interval),
                             Platform::LocalNotifications::ProductName, "", text, i, "",
                             "icon_0", "icon_1", -1);
    }
}

void LocalNotification::ScheduleNotification(std::chrono::system_clock::time_point triggerDateTime,
                                             const std::string& title, const std::string&, const std::string& text,
                                             int, const std::string&, const std::string& smallIcon,
                                             const std::string& largeIcon, int badgeNumber) {
    // Checked again because this method is public and can be called without going through
    // OnFocusChanged.
    if (!SharedNotifications().settings.enableLocalNotification) return;
    Platform::Notification n;
    n.title = title;
    n.text = text;
    n.smallIcon = smallIcon;
    n.largeIcon = largeIcon;
    n.intentData = MobileNotificationLocalData;
    n.channel = ChannelId;
    n.fireTime = triggerDateTime;
    // 0 is passed on as a number; a negative value leaves the field at its default.
    if (badgeNumber >= 0) n.number = badgeNumber;
    Platform::LocalNotifications::SendNotification(n);
    VerboseLog("Notification Scheduled: " + Platform::LocalNotifications::FormatFireTime(triggerDateTime));
    VerboseLog("Notification Text: " + text);
}

std::string LocalNotification::GetRandomNotification() {
    const auto& texts = SharedNotifications().settings.notifications;
    // Also protects the draw below: size() - 1 on an empty list would wrap round to a huge index.
    if (texts.empty()) return {};
    // A source of its own: leaving the game mid-level must not change what the
    // game's seeded source deals next (replays rely on it).
    static std::mt19937 pick{std::random_device{}()};
    // Both bounds are included, hence the - 1: three texts give an index from 0 to 2.
    return texts[std::uniform_int_distribution<size_t>(0, texts.size() - 1)(pick)];
}

void LocalNotification::VerboseLog(const std::string& message) { Engine::Log::Info("[LocalNotification] " + message); }

void LocalNotification::ApplySettings(const Platform::SettingsRecord& record) {
    // The pointer form of the cast yields null for another record type, which allows a readable
    // error in place of std::bad_cast.
    auto* s = dynamic_cast<const LocalNotificationSettings*>(&record);
    if (!s) throw std::invalid_argument("LocalNotification takes a LocalNotificationSettings record");
    SetSettings(*s);
}

const LocalNotificationSettings& LocalNotification::Settings() { return SharedNotifications().settings; }
// Copies the whole record. Reminders already scheduled stay as they are; the next loss of focus
// works with the new values.
void LocalNotification::SetSettings(const LocalNotificationSettings& settings) { SharedNotifications().settings = settings; }

LocalNotification::ReminderPermission LocalNotification::Permission() {
    // There is no default case, so a value outside the three would also end as NotAsked.
    switch (Platform::LocalNotifications::Permission()) {
        case Platform::PermissionChoice::Allowed: return ReminderPermission::Allowed;
        case Platform::PermissionChoice::Denied: return ReminderPermission::Denied;
        case Platform::PermissionChoice::NotAsked: break;
    }
    return ReminderPermission::NotAsked;
}

void LocalNotification::SetPermission(ReminderPermission permission) {
    Platform::LocalNotifications::SetPermission(permission == ReminderPermission::Allowed  ? Platform::PermissionChoice::Allowed
                                                : permission == ReminderPermission::Denied ? Platform::PermissionChoice::Denied
                                                                                           : Platform::PermissionChoice::NotAsked);
}

// The returned request is dropped; callers follow the question through IsPermissionQuestionPending
// and Permission.
void LocalNotification::AskPermission() { Platform::LocalNotifications::RequestPermission(); }

bool LocalNotification::IsPermissionQuestionPending() { return Platform::LocalNotifications::IsPermissionQuestionPending(); }

void LocalNotification::SetClock(Clock clock) { SharedNotifications().clock = std::move(clock); }

std::chrono::system_clock::time_point LocalNotification::Now() {
    // An empty function stands for the system clock.
    return SharedNotifications().clock ? SharedNotifications().clock() : std::chrono::system_clock::now();
}

void LocalNotification::Reset() {
    NotificationState& s = SharedNotifications();
    // Destroying the runner's object needs a live runtime, and the pointer must be read before the
    // state below is replaced.
    if (TaskRunner* r = s.runner.get(); r && Engine::Runtime::HasInstance())
        Engine::Runtime::Instance().DestroyImmediate(&r->gameObject());
    // A fresh state also drops the clock. The fields of module instances, such as the focus
    // subscription, are not touched.
    s = NotificationState{};
}

namespace {
const Engine::ProcessState::Registration localNotificationRegistration{
    "LocalNotification", Engine::ProcessState::Stage::Services, &LocalNotification::Reset, [] {
        const NotificationState& s = SharedNotifications();
        return nlohmann::json{{"runner", s.runner.get() != nullptr}, {"clock", static_cast<bool>(s.clock)}};
    }};
}  // namespace

}  // namespace Oriel
