/*
 * Keeps a list of channels and reminders in a JSON file and passes reminders to a desktop
 * scheduler once the player has allowed them. The changing calls load the whole record, edit the
 * copy and save it; an open Batch holds the result back and writes it once at the end. Permission
 * lives apart from the file, in the key-value store. Reminders are therefore stored whatever the
 * answer, and SetPermission hands over the waiting ones when it turns to Allowed.
 */
#include "platform/LocalNotifications.h"

#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <ctime>
#include <optional>

namespace Platform {

namespace {

// The full contents of the file. Reminders carry no id of their own: numbering starts at 1 and
// clearing the list restarts it, so a reminder's id equals its place in the list. SetPermission
// relies on this.
struct Stored {
    std::vector<NotificationChannel> channels;
    std::vector<Notification> reminders;
    int nextId = 1;
};

struct PackageState {
    std::unique_ptr<ReminderScheduler> scheduler;
    bool questionPending = false;
    bool toldCannotDeliver = false;
    int openBatches = 0;
    std::optional<Stored> batched;  // what an open batch will write
    // Every focus loss rewrites the series; a folder that refuses writes is
    // told once, and again only after a write has got through.
    bool toldCannotStore = false;
};

PackageState& State() {
    static PackageState state;
    return state;
}

// Names this data folder's timers, so two profiles never cancel each other's.
std::string UnitPrefix() {
    // Mixes the directory path into a 32-bit hash with wrapping arithmetic, so one path gives the
    // same prefix in each run. Reading bytes as unsigned keeps values above 127 from being
    // sign-extended.
    uint32_t h = 2166136261u;
    for (unsigned char c : Engine::Paths::PersistentDataDirectory()) h = (h ^ c) * 16777619u;
    char buf[40];
    std::snprintf(buf, sizeof buf, "mintfall-reminder-%08x-", h);
    return buf;
}

ReminderScheduler& Scheduler() {
    auto& s = State().scheduler;
    // Created on first need unless SetScheduler has supplied one. The prefix is computed only
    // here, so a change of data directory needs a new scheduler.
    if (!s) s = std::make_unique<SystemdUserScheduler>(UnitPrefix());
    return *s;
}

const char* ImportanceName(Importance i) {
    switch (i) {
        case Importance::None: return "None";
        case Importance::Low: return "Low";
        case Importance::Default: return "Default";
        case Importance::High: return "High";
    }
    return "Default";
}

// Reverses ImportanceName by trying each name, so the spellings live in one place. Unknown text
// becomes Default.
Importance ImportanceFrom(const std::string& s) {
    for (Importance i : {Importance::None, Importance::Low, Importance::Default, Importance::High})
        if (s == ImportanceName(i)) return i;
    return Importance::Default;
}

std::optional<std::chrono::system_clock::time_point> ParseFireTime(const std::string& s) {
    int y, mo, d, h, mi, sec, oh, om;
    char sign;
    // The length check rejects trailing text, which sscanf would ignore. Nine conversions mean
    // that all fields were read.
    if (s.size() != 25 || std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d", &y, &mo, &d, &h, &mi, &sec, &sign,
                                      &oh, &om) != 9 ||
        (sign != '+' && sign != '-'))
        return std::nullopt;
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = sec;
    const long offset = (sign == '-' ? -1 : 1) * (oh * 3600L + om * 60L);
    // timegm reads the fields as UTC, and subtracting the offset gives the real instant. For
    // 09:30:00+02:00 the offset is 7200 seconds, giving 07:30 UTC; with -05:00 it is -18000,
    // giving 14:30 UTC.
    return std::chrono::system_clock::from_time_t(timegm(&t) - offset);
}

// A damaged file loses only the series and the channel list, which the game
// writes afresh at the next focus loss; it never stops the game.
Stored Load() {
    // Within a batch the file is out of date. Reading it would lose the batch's earlier changes
    // and give the same id twice.
    if (State().batched) return *State().batched;
    Stored out;
    const std::string path = LocalNotifications::FilePath();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        Engine::Log::Warningf("[LocalNotifications] {} cannot be read: it is a directory; no reminders are known", path);
        return out;
    }
    auto text = Engine::Files::ReadTextIfExists(path);
    // A missing file is normal and stays silent; only one that exists but can't be read is worth a
    // warning.
    if (!text) {
        if (Engine::Files::Exists(path))
            Engine::Log::Warningf("[LocalNotifications] {} cannot be read; no reminders are known", path);
        return out;
    }
    try {
        // A missing key or a wrong type throws from here on, so one bad entry discards the whole
        // record instead of leaving part of it.
        const auto j = nlohmann::json::parse(*text);
        for (const auto& c : j.at("channels"))
            out.channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                    c.at("description").get<std::string>(),
                                    ImportanceFrom(c.at("importance").get<std::string>())});
        for (const auto& r : j.at("reminders")) {
            Notification n;
            auto when = ParseFireTime(r.at("fireTime").get<std::string>());
            if (!when) throw std::invalid_argument("fire time '" + r.at("fireTime").get<std::string>() + "'");
            n.fireTime = *when;
            n.title = r.at("title").get<std::string>();
            n.text = r.at("text").get<std::string>();
            n.channel = r.at("channel").get<std::string>();
            n.smallIcon = r.at("smallIcon").get<std::string>();
            n.largeIcon = r.at("largeIcon").get<std::string>();
            // These two keys are optional. A missing number becomes -1, the value that Write
            // leaves out again.
            n.intentData = r.value("data", std::string());
            n.number = r.value("number", -1);
            out.reminders.push_back(std::move(n));
        }
        // Without a stored counter, numbering continues after the list: three reminders give 4.
        out.nextId = j.value("nextId", static_cast<int>(out.reminders.size()) + 1);
    } catch (const std::exception& e) {
        Engine::Log::Warningf("[LocalNotifications] {} is damaged ({}); it is written afresh", path, e.what());
        // Returns an empty record, because the one being filled may hold entries read before the
        // failure.
        return Stored{};
    }
    return out;
}

void Write(const Stored& s) {
    nlohmann::json channels = nlohmann::json::array(), reminders = nlohmann::json::array();
    for (const auto& c : s.channels)
        channels.push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", ImportanceName(c.importance)}});
    for (const auto& n : s.reminders) {
        nlohmann::json r = {{"fireTime", LocalNotifications::FormatFireTime(n.fireTime)},
                            {"title", n.title},
                            {"text", n.text},
                            {"channel", n.channel},
                            {"smallIcon", n.smallIcon},
                            {"largeIcon", n.largeIcon},
                            {"data", n.intentData}};
        if (n.number >= 0) r["number"] = n.number;
        reminders.push_back(std::move(r));
    }
    const nlohmann::json out = {{"channels", channels}, {"reminders", reminders}, {"nextId", s.nextId}};
    std::string error;
    // Texts come from a settings record: a broken UTF-8 byte is replaced, not fatal.
    if (Engine::Files::WriteTextAtomic(LocalNotifications::FilePath(),
                                       out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &error)) {
        // A successful write rearms the error message for the next failure.
        State().toldCannotStore = false;
        return;
    }
    if (State().toldCannotStore) return;
    State().toldCannotStore = true;
    Engine::Log::Errorf("[LocalNotifications] The reminders could not be stored: {}", error);
}

void Save(const Stored& s) {
    // Each save in a batch replaces the whole pending record. That loses nothing, as Load started
    // from the previous one.
    if (State().openBatches > 0)
        State().batched = s;
    else
        Write(s);
}

// Hands one reminder to the desktop's scheduler, once the player has allowed it.
void HandOver(const Notification& n, int id) {
    // Without permission the reminder simply stays in the stored list until SetPermission offers
    // it again.
    if (LocalNotifications::Permission() != PermissionChoice::Allowed) return;
    // Stored reminders may have fallen due before permission came; those are skipped.
    if (n.fireTime <= std::chrono::system_clock::now()) return;
    ReminderScheduler& scheduler = Scheduler();
    if (!scheduler.IsAvailable()) {
        if (!State().toldCannotDeliver)
            Engine::Log::Warning("[LocalNotifications] This desktop has no per-user scheduler (a systemd user session "
                                 "with notify-send); reminders are kept in reminders.json but cannot be delivered.");
        State().toldCannotDeliver = true;
        return;
    }
    if (!scheduler.Schedule({id, n.fireTime, n.title, n.text, LocalNotifications::AppIconName}))
        Engine::Log::Warningf("[LocalNotifications] The scheduler refused the reminder due at {}",
                              LocalNotifications::FormatFireTime(n.fireTime));
}

void WithdrawHandedOver() {
    ReminderScheduler& scheduler = Scheduler();
    if (scheduler.IsAvailable()) scheduler.CancelAll();
}

}  // namespace

const char* PermissionStatusName(PermissionStatus status) {
    switch (status) {
        case PermissionStatus::NotRequested: return "NotRequested";
        case PermissionStatus::Allowed: return "Allowed";
        case PermissionStatus::Denied: return "Denied";
        case PermissionStatus::DeniedDontAskAgain: return "DeniedDontAskAgain";
        case PermissionStatus::RequestPending: return "RequestPending";
        case PermissionStatus::NotificationsBlockedForApp: return "NotificationsBlockedForApp";
    }
    return "NotRequested";
}

// Reads the current state at each call, so a request object kept by the caller follows the
// player's answer. A stored answer wins over a pending question.
PermissionStatus PermissionRequest::Status() const {
    switch (LocalNotifications::Permission()) {
        case PermissionChoice::Allowed: return PermissionStatus::Allowed;
        case PermissionChoice::Denied: return PermissionStatus::Denied;
        case PermissionChoice::NotAsked: break;
    }
    return State().questionPending ? PermissionStatus::RequestPending : PermissionStatus::NotRequested;
}

void LocalNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    Stored s = Load();
    // Registering an id again replaces the old channel, which also moves it to the end.
    std::erase_if(s.channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
    s.channels.push_back(channel);
    Save(s);
}

std::vector<NotificationChannel> LocalNotifications::Channels() { return Load().channels; }

int LocalNotifications::SendNotification(const Notification& notification) {
    Stored s = Load();
    const int id = s.nextId++;
    s.reminders.push_back(notification);
    // Stored before the hand-over, so the reminder is kept even when there is no permission or no
    // scheduler. In a batch only the file write waits; the hand-over happens at once.
    Save(s);
    HandOver(notification, id);
    return id;
}

void LocalNotifications::CancelAllDisplayedNotifications() {}

void LocalNotifications::CancelAllScheduledNotifications() {
    Stored s = Load();
    const bool hadAny = !s.reminders.empty();
    s.reminders.clear();
    s.nextId = 1;
    // Skips the write when there is neither a reminder to clear nor a file, so cancelling on a new
    // profile doesn't create one.
    if (hadAny || Engine::Files::Exists(FilePath())) Save(s);
    // Reminders are handed over only while permission is Allowed, and SetPermission withdraws them
    // when that ends, so otherwise there is nothing to cancel.
    if (Permission() == PermissionChoice::Allowed) WithdrawHandedOver();
}

std::vector<Notification> LocalNotifications::Scheduled() { return Load().reminders; }

PermissionRequest LocalNotifications::RequestPermission() {
    if (Permission() == PermissionChoice::NotAsked) State().questionPending = true;
    return PermissionRequest{};
}

PermissionChoice LocalNotifications::Permission() {
    const std::string v = Engine::KeyValueStore::GetString(PrefsPermission, "NotAsked");
    if (v == "Allowed") return PermissionChoice::Allowed;
    if (v == "Denied") return PermissionChoice::Denied;
    // Any unrecognised stored text counts as not asked.
    return PermissionChoice::NotAsked;
}

void LocalNotifications::SetPermission(PermissionChoice choice) {
    // Must be read before the new choice is stored, since the steps below act on the change.
    // Setting Allowed twice hands nothing over a second time.
    const PermissionChoice before = Permission();
    const char* name = choice == PermissionChoice::Allowed ? "Allowed" : choice == PermissionChoice::Denied ? "Denied"
                                                                                                          : "NotAsked";
    Engine::KeyValueStore::SetString(PrefsPermission, name);
    Engine::KeyValueStore::Save();
    State().questionPending = false;
    if (before == PermissionChoice::Allowed && choice != PermissionChoice::Allowed) WithdrawHandedOver();
    if (before != PermissionChoice::Allowed && choice == PermissionChoice::Allowed) {
        int id = 0;
        // Counting from 1 gives each reminder the id SendNotification returned for it. The count
        // also advances past reminders that HandOver skips, which keeps the later ids right.
        for (const Notification& n : Scheduled()) HandOver(n, ++id);
    }
}

bool LocalNotifications::IsPermissionQuestionPending() {
    return State().questionPending && Permission() == PermissionChoice::NotAsked;
}

LocalNotifications::Batch::Batch() { ++State().openBatches; }

LocalNotifications::Batch::~Batch() {
    PackageState& s = State();
    if (s.openBatches > 0) --s.openBatches;  // a reset may have come in between
    // Only the outermost batch writes: with two nested, the inner one lowers the count from 2 to 1
    // and leaves. A batch that saved nothing writes nothing.
    if (s.openBatches > 0 || !s.batched) return;
    const Stored pending = std::move(*s.batched);
    s.batched.reset();
    Write(pending);
}

void LocalNotifications::SetScheduler(std::unique_ptr<ReminderScheduler> scheduler) {
    State().scheduler = std::move(scheduler);
}

std::string LocalNotifications::FilePath() {
    return Engine::Files::Join(Engine::Paths::PersistentDataDirectory(), FileName);
}

std::string LocalNotifications::FormatFireTime(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    // The result is the 25-character form ParseFireTime expects, in local time with its offset;
    // fractions of a second are lost.
    localtime_r(&secs, &local);
    char body[32];
    std::strftime(body, sizeof body, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
    // The sign is printed separately, so the division works on a positive number: -12600 gives
    // 12600, then 3 hours and 30 minutes, printed as "-03:30".
    const long a = offset < 0 ? -offset : offset;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', (a / 3600) % 100, (a % 3600) / 60);
    return std::string(body) + zone;
}

// Also drops the scheduler and any batched changes not yet written. The file, the stored
// permission and timers already handed over are not touched by this.
void LocalNotifications::Reset() { State() = PackageState{}; }

namespace {
const Engine::ProcessState::Registration localNotificationsRegistration{
    "LocalNotifications", Engine::ProcessState::Stage::Services, &LocalNotifications::Reset, [] {
        const PackageState& s = State();
        // Looks at the pointer directly, because calling Scheduler() would create one just to
        // report on it.
        return nlohmann::json{{"scheduler", s.scheduler != nullptr},
                              {"questionPending", s.questionPending},
                              {"toldCannotDeliver", s.toldCannotDeliver},
                              {"openBatches", s.openBatches}};
    }};
}  // namespace

}  // namespace Platform
