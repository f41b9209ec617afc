/*
 * Puts a process back to its start-up state in one fixed sequence: platform and service state,
 * then the callbacks that other code registered, then the engine's own state and the global C++
 * locale. A Registration object adds its callback to one shared list, and Reset walks that list
 * without emptying it, so it can run again later.
 */
#include "services/ProcessState.h"

#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Layers.h"
#include "engine/Screen.h"
#include "engine/StateDump.h"
#include "platform/AdMediation.h"
#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "platform/CrashAnalytics.h"
#include "platform/HapticView.h"
#include "platform/LocalNotifications.h"
#include "platform/NativeDialog.h"
#include "platform/SdkHost.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "services/Level.h"
#include "services/LocalNotification.h"
#include "services/RemoteVars.h"
#include "services/RewardedAdProvider.h"
#include "services/SecurePrefs.h"
#include "services/Vibration.h"

#include <locale>
#include <vector>

namespace Oriel {
namespace {
struct Registered {
    const char* name;
    // Called without a null check, so a registration has to pass a real function.
    void (*reset)();
};
// Function-local: registrations run during static initialisation, in any order.
std::vector<Registered>& Above() {
    static std::vector<Registered> list;
    return list;
}
}  // namespace

// Keeps the name pointer and not a copy, so the text must live as long as the list, as a string
// literal does.
ProcessState::Registration::Registration(const char* name, void (*reset)()) { Above().push_back({name, reset}); }

void ProcessState::Reset() {
    // Services first: some still hold objects of the runtime or files of the data folder.
    Platform::SdkHost::ResetDefault();
    AdManager::Reset();
    Platform::AdMediation::Reset();
    Platform::Attribution::Reset();
    Platform::CrashAnalytics::Reset();
    Platform::Analytics::Reset();
    Platform::NativeDialog::Reset();
    RewardedAdProvider::SetCurrent(nullptr);
    SecurePrefs::Reset();
    Level::ResetState();
    RemoteVars::Reset();
    AudioManager::Reset();
    Vibration::Reset();
    Platform::HapticPlatform::Reset();
    LocalNotification::Reset();
    Platform::LocalNotifications::Reset();

    // Runs in registration order. A callback must not register another one, since growing the
    // vector would invalidate this loop.
    for (const Registered& r : Above()) r.reset();

    Engine::StateDump::Clear();
    Engine::Screen::Reset();
    Engine::LayerMask::Reset();
    Engine::Paths::Reset();
    Engine::KeyValueStore::Reload();
    // The store's start-up installs its number locale for the whole process.
    std::locale::global(std::locale::classic());
}

}  // namespace Oriel
