#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Platform {

/// One reminder as a desktop scheduler takes it.
struct ScheduledReminder {
    int id = 0;
    std::chrono::system_clock::time_point fireTime;
    std::string title;
    std::string text;
    std::string icon;
};

/// A per-user scheduler of the desktop that delivers reminders through the
/// desktop's notification service, also while the game is not running.
class ReminderScheduler {
public:
    virtual ~ReminderScheduler() = default;
    /// Whether this desktop has the scheduler at all.
    virtual bool IsAvailable() = 0;
    /// Hands one reminder over; false when the scheduler refused it.
    virtual bool Schedule(const ScheduledReminder& reminder) = 0;
    /// Withdraws every reminder this scheduler was handed.
    virtual void CancelAll() = 0;
};

/// The systemd user session: every reminder becomes a transient timer that
/// runs notify-send once. Title and text travel as separate arguments, never
/// through a shell.
class SystemdUserScheduler : public ReminderScheduler {
public:
    using Runner = std::function<int(const std::vector<std::string>&)>;
    /// `unitPrefix` names this game's timers, so cancelling touches no others.
    /// `run` starts a program (tests watch it instead of the user session).
    explicit SystemdUserScheduler(std::string unitPrefix, Runner run = {});

    bool IsAvailable() override;
    bool Schedule(const ScheduledReminder& reminder) override;
    void CancelAll() override;

    /// The command that schedules `reminder` (for the record and for tests).
    std::vector<std::string> ScheduleCommand(const ScheduledReminder& reminder) const;
    std::vector<std::string> CancelCommand() const;

private:
    std::string unitPrefix_;
    Runner run_;
    std::string notifySend_;
    int available_ = -1;  // not probed yet
};

}  // namespace Platform
