/*
 * Turns reminders into timers of the systemd user manager, each of which runs notify-send at its
 * time. ScheduleCommand and CancelCommand only build argument lists; Schedule and CancelAll pass
 * them to the runner, which is Process::Run unless another was given. The unit prefix ties the two
 * together: cancelling finds timers by the names that scheduling gave them.
 */
#include "platform/ReminderScheduler.h"

#include "platform/Process.h"

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace Platform {

namespace {

// The service manager expands $NAME and ${NAME} in the command it runs;
// doubling the sign keeps a reminder's text exactly as written.
std::string KeepDollarSigns(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        out += c;
        // For example, $5 off becomes $$5 off, which the manager turns back into $5 off.
        if (c == '$') out += '$';
    }
    return out;
}

std::string CalendarUtc(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[64];
    // The UTC suffix keeps the manager from reading the time in its local zone.
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return buf;
}

}  // namespace

SystemdUserScheduler::SystemdUserScheduler(std::string unitPrefix, Runner run)
    : unitPrefix_(std::move(unitPrefix)), run_(run ? std::move(run) : Runner(Process::Run)) {
    // Looked up once here; ScheduleCommand falls back to the bare name when nothing was found.
    notifySend_ = Process::FindExecutable("notify-send");
}

bool SystemdUserScheduler::IsAvailable() {
    // Negative means not checked yet. The result is kept, so tools installed later are not noticed
    // by this object.
    if (available_ < 0) {
        // A user manager listens on its private socket in the runtime directory.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat st {};
        const bool manager = runtime && *runtime &&
                             ::stat((std::string(runtime) + "/systemd/private").c_str(), &st) == 0;
        available_ = manager && !Process::FindExecutable("systemd-run").empty() &&
                     !Process::FindExecutable("systemctl").empty() && !notifySend_.empty();
    }
    return available_ == 1;
}

std::vector<std::string> SystemdUserScheduler::ScheduleCommand(const ScheduledReminder& r) const {
    // Second and id together form the unit name: id 3 at second 100 ends in 100-3.
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(r.fireTime.time_since_epoch()).count();
    std::vector<std::string> argv = {
        "systemd-run",
        "--user",
        "--quiet",
        "--collect",
        "--unit=" + unitPrefix_ + std::to_string(stamp) + "-" + std::to_string(r.id),
        "--on-calendar=" + CalendarUtc(r.fireTime),
        "--timer-property=AccuracySec=1min",
        "--",
        notifySend_.empty() ? std::string("notify-send") : notifySend_,
        "--app-name=" + KeepDollarSigns(r.title),
    };
    if (!r.icon.empty()) argv.push_back("--icon=" + KeepDollarSigns(r.icon));
    // Ends notify-send's own options, so a title such as -5 is shown as text.
    argv.push_back("--");
    argv.push_back(KeepDollarSigns(r.title));
    argv.push_back(KeepDollarSigns(r.text));
    return argv;
}

std::vector<std::string> SystemdUserScheduler::CancelCommand() const {
    // systemctl matches the pattern itself against its loaded units.
    return {"systemctl", "--user", "--quiet", "stop", unitPrefix_ + "*.timer"};
}

bool SystemdUserScheduler::Schedule(const ScheduledReminder& reminder) {
    // Success means systemd-run accepted the timer, not that the reminder was shown.
    return run_(ScheduleCommand(reminder)) == 0;
}

void SystemdUserScheduler::CancelAll() { run_(CancelCommand()); }

}  // namespace Platform
