#include "services/ServiceModules.h"

#include "platform/LocalNotifications.h"
#include "platform/SdkHost.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "services/LocalNotification.h"
#include "services/ModuleRegistration.h"
#include "services/SecurePrefs.h"
#include "services/SessionManager.h"
#include "services/Vibration.h"

#include <nlohmann/json.hpp>

namespace Oriel {

void ServiceModules::Register(Platform::ModuleRegistry& registry) {
    // One line per module class. The host orders them by priority, so the
    // order here only decides between modules of equal priority:
    // SecurePrefs (-1), SessionManager (2), AdManager (3), AudioManager (4),
    // LocalNotification and Vibration (5).
    RegisterModule<SecurePrefs>(registry, "SecurePrefs");
    RegisterModule<SessionManager>(registry, "SessionManager");
    RegisterModule<AdManager>(registry, "AdManager");
    RegisterModule<AudioManager>(registry, "AudioManager");
    RegisterModule<LocalNotification>(registry, "LocalNotification");
    RegisterModule<Vibration>(registry, "Vibration");
}

void ServiceModules::WriteState(nlohmann::json& out) {
    out["services"] = {
        {"modules", Platform::SdkHost::Default().StartOrder()},
        {"haptics", {{"enabled", Vibration::IsEnabled()}, {"available", Vibration::IsAvailable()}}},
        {"reminders",
         {{"enabled", LocalNotification::Settings().enableLocalNotification},
          {"scheduled", Platform::LocalNotifications::Scheduled().size()}}},
    };
}

}  // namespace Oriel
