#pragma once
#include "services/SdkModule.h"
#include "services/SettingsProvider.h"
#include "services/VibrationSettings.h"

#include <cstdint>
#include <string>

namespace Oriel {

class VibrationAndroid;

/// Short haptic clicks through the platform's content view, behind the
/// player's stored on/off setting. Only a mobile platform plays them; on the
/// desktop every feedback does nothing and haptics are not available.
class Vibration : public SdkModule, public SettingsProvider {
public:
    static constexpr const char* PrefsVibrationIsEnabled = "Oriel_Vibration_IsEnabled";

    bool IsInitialized() const override { return isInitialized; }
    int32_t Priority() const override { return 5; }
    Platform::Task Initialize(Platform::ModuleContext& context) override;
    std::string Name() const override { return "Vibration"; }
    const Platform::SettingsRecord& GetSettings() const override { return Settings(); }
    void ApplySettings(const Platform::SettingsRecord& record) override;

    static const VibrationSettings& Settings();
    static void SetSettings(const VibrationSettings& settings);

    /// The stored setting; false when absent or while the store has not started.
    static bool IsEnabled();
    /// Stores the setting; ignored with a warning while the store has not started.
    static void SetIsEnabled(bool enabled);
    /// On a mobile platform whose content view has haptic feedback enabled.
    static bool IsAvailable();

    static void Tick();
    static void Click();
    static void MediumClick();
    static void HeavyClick();
    static void Vibrate();

    /// Forgets the bridge to the view (tests switch platforms).
    static void Reset();

private:
    static void Perform(int constant);
    static VibrationAndroid& Bridge();
    bool isInitialized = false;
};

}  // namespace Oriel
