/*
 * Counts launches in SecurePrefs, which must have started first; the count lives there and not in
 * the object, so the static SessionCount needs no instance.
 */
#include "services/SessionManager.h"

#include "engine/Log.h"
#include "services/SecurePrefs.h"
#include "services/Ticks.h"

#include <stdexcept>

namespace Oriel {

Platform::Task SessionManager::Initialize(Platform::ModuleContext& context) {
    if (!SecurePrefs::IsInitialized())
        return Platform::Task::Failed("SessionManager requires SecurePrefs to be initialized.");
    // Written only when missing, so later launches keep the first date.
    if (!SecurePrefs::HasKey(PrefsInstallDate)) SecurePrefs::SetLong(PrefsInstallDate, Ticks::UtcNow());
    // A stored 4 becomes 5; unreadable text counts as 0, so this launch becomes 1 and
    // IsFirstSession answers true.
    const int64_t count = SecurePrefs::AddLong(PrefsSessionCount, 1);
    isInitialized = true;
    Engine::Log::Info("[Oriel] SessionManager has been initialized. SessionCount: " + std::to_string(count));
    return Platform::Task::Completed();
}

void SessionManager::ApplySettings(const Platform::SettingsRecord& record) {
    auto* s = dynamic_cast<const SessionManagerSettings*>(&record);
    if (!s) throw std::invalid_argument("SessionManager takes a SessionManagerSettings record");
    settings = *s;
}

int64_t SessionManager::SessionCount() {
    if (!SecurePrefs::IsInitialized()) return 0;
    return SecurePrefs::ReadLong(PrefsSessionCount);
}

}  // namespace Oriel
