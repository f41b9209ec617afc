#pragma once
#include "platform/ReminderScheduler.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

enum class Importance { None, Low, Default, High };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::string intentData;
    /// Badge number; none when negative.
    int number = -1;
    std::string channel;
    std::chrono::system_clock::time_point fireTime;
};

/// The player's stored answer to "may the game send reminders?".
enum class PermissionChoice { NotAsked, Allowed, Denied };

/// States of a permission request, as the phone platforms report them.
enum class PermissionStatus {
    NotRequested,
    Allowed,
    Denied,
    DeniedDontAskAgain,
    RequestPending,
    NotificationsBlockedForApp,
};
const char* PermissionStatusName(PermissionStatus status);

/// A request for the notification permission. On the desktop it stays
/// pending until the player answers in the settings panel.
class PermissionRequest {
public:
    PermissionStatus Status() const;
};

/// The desktop's local-notification package. The scheduled series lives in
/// reminders.json in the data folder, which a player can read; once the
/// player has allowed reminders, each one is also handed to the desktop's
/// per-user scheduler so it arrives while the game is closed. Before that,
/// nothing leaves the file.
class LocalNotifications {
public:
    static constexpr const char* FileName = "reminders.json";
    /// Key of the player's answer in the platform's key-value store.
    static constexpr const char* PrefsPermission = "LocalNotifications_Permission";
    /// The application's name as the notification service shows it.
    static constexpr const char* ProductName = "Mintfall";
    /// The application's icon name in the desktop's icon theme.
    static constexpr const char* AppIconName = "org.mintfall.Mintfall";

    static void RegisterNotificationChannel(const NotificationChannel& channel);
    static std::vector<NotificationChannel> Channels();
    /// Schedules one notification; returns its id.
    static int SendNotification(const Notification& notification);
    /// The desktop's notification service owns what it shows; reminders
    /// already on screen are the player's to dismiss.
    static void CancelAllDisplayedNotifications();
    /// Empties the series and withdraws everything handed to the scheduler.
    static void CancelAllScheduledNotifications();
    /// The series as stored; empty (logged) when the file is damaged.
    static std::vector<Notification> Scheduled();

    static PermissionRequest RequestPermission();
    static PermissionChoice Permission();
    /// The player's answer (the settings panel). Allowing hands the stored
    /// series to the scheduler; withdrawing cancels what it was handed.
    static void SetPermission(PermissionChoice choice);
    /// A request is waiting for the player's answer.
    static bool IsPermissionQuestionPending();

    /// The scheduler reminders go to once allowed; null puts back the
    /// desktop's own (the systemd user session).
    static void SetScheduler(std::unique_ptr<ReminderScheduler> scheduler);
    static std::string FilePath();
    /// ISO 8601 in local time with its offset, as stored.
    static std::string FormatFireTime(std::chrono::system_clock::time_point t);
    /// Forgets the scheduler, a pending question and the logged-once notes (tests).
    static void Reset();

    /// While one is open, changes to the series are kept in memory and the
    /// file is written once when the outermost closes: replacing a series of
    /// reminders costs one durable write, not one per reminder.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

}  // namespace Platform
