#pragma once
#include "engine/Event.h"
#include "engine/Task.h"
#include "services/LocalNotificationSettings.h"
#include "services/SdkModule.h"
#include "services/SettingsProvider.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace Oriel {

/// Re-engagement reminders: every time the player leaves the game, the
/// pending reminders are replaced by a fresh series of seven, one interval
/// apart, each with a text drawn from the settings.
class LocalNotification : public SdkModule, public SettingsProvider {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* MobileNotificationLocalData = "local";
    /// Key in the platform's key-value store: the channel is registered.
    static constexpr const char* PrefsLocalNotificationRegistered = "LocalNotificationRegistered";
    static constexpr const char* ChannelId = "default";
    static constexpr int SeriesLength = 7;

    bool IsInitialized() const override;
    int32_t Priority() const override { return 5; }
    /// Registers the channel on the first launch with reminders on, and
    /// listens for the application going to the background. Fails (as a
    /// faulted task) when no engine runs to host its task runner.
    Platform::Task Initialize(Platform::ModuleContext& context) override;
    std::string Name() const override { return "Local Notification"; }
    const Platform::SettingsRecord& GetSettings() const override { return Settings(); }
    void ApplySettings(const Platform::SettingsRecord& record) override;

    static const LocalNotificationSettings& Settings();
    static void SetSettings(const LocalNotificationSettings& settings);

    /// Replaces nothing: schedules the series from now.
    void ScheduleNotifications();
    /// One reminder; `subtitle`, `id` and `userData` are not used, and a
    /// negative `badgeNumber` means none. Nothing while reminders are off.
    void ScheduleNotification(std::chrono::system_clock::time_point triggerDateTime, const std::string& title,
                              const std::string& subtitle, const std::string& text, int id,
                              const std::string& userData, const std::string& smallIcon, const std::string& largeIcon,
                              int badgeNumber);
    /// A text drawn from the settings, or empty when there is none.
    static std::string GetRandomNotification();
    static void VerboseLog(const std::string& message);

    /// The player's answer to "may the game send reminders?", for the
    /// settings panel. Nothing reaches the desktop's scheduler before Allowed.
    enum class ReminderPermission { NotAsked, Allowed, Denied };
    static ReminderPermission Permission();
    /// Allowing hands the series already kept to the desktop's scheduler;
    /// denying (or NotAsked) withdraws what it was handed.
    static void SetPermission(ReminderPermission permission);
    /// Starts asking (the panel then shows the question); nothing when already answered.
    static void AskPermission();
    /// A question is waiting for the player's answer.
    static bool IsPermissionQuestionPending();

    /// When the current series started (local time of the last leave).
    std::chrono::system_clock::time_point LaunchTime() const { return launchTime; }
    bool IsLocalNotificationRegistered() const { return isLocalNotificationRegistered; }

    /// Where "now" comes from (tests fix it); null puts back the system clock.
    static void SetClock(Clock clock);
    /// Drops the task runner and the settings (tests; the object goes with its runtime).
    static void Reset();

private:
    void OnFocusChanged(bool focused);
    static Engine::Task PermissionTask();
    static std::chrono::system_clock::time_point Now();

    std::chrono::system_clock::time_point launchTime{};
    bool isLocalNotificationRegistered = false;
    Engine::Subscription focusChanged;
};

}  // namespace Oriel
