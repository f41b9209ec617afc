#pragma once
#include "services/SdkModule.h"
#include "services/SessionManagerSettings.h"
#include "services/SettingsProvider.h"

#include <cstdint>
#include <string>

namespace Oriel {

/// Counts application launches and records the install time, both in the
/// secure store. Started by the SDK host after the store, so that the count
/// of the current launch is stored before the ad façade asks for it.
class SessionManager : public SdkModule, public SettingsProvider {
public:
    static constexpr const char* PrefsInstallDate = "Oriel_SessionManager_InstallDate";
    static constexpr const char* PrefsSessionCount = "Oriel_SessionManager_SessionCount";

    bool IsInitialized() const override { return isInitialized; }
    int32_t Priority() const override { return 2; }
    /// Writes the install time on the first launch and counts this one. Fails
    /// (as a faulted task) when the store has not started.
    Platform::Task Initialize(Platform::ModuleContext& context) override;
    std::string Name() const override { return "SessionManager"; }
    const Platform::SettingsRecord& GetSettings() const override { return settings; }
    void ApplySettings(const Platform::SettingsRecord& record) override;

    /// Launches so far, the current one included; 0 while the store has not started.
    static int64_t SessionCount();
    static bool IsFirstSession() { return SessionCount() == 1; }

private:
    SessionManagerSettings settings;
    bool isInitialized = false;
};

}  // namespace Oriel
