/*
 * Routes several named clicks to one haptic call on the platform's content view, gated by a stored
 * on/off flag and by the platform being mobile. The settings record and the lazily made bridge sit
 * in one function-local static, so the static methods and the module instance work on the same
 * state. A feedback method hands its constant to Perform, which checks the gates before it asks
 * Bridge for the view. The process-state registration puts the shared state back to its defaults
 * through Reset.
 */
#include "services/Vibration.h"

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "platform/HapticView.h"
#include "services/HapticFeedbackConstants.h"
#include "services/SecurePrefs.h"
#include "services/VibrationAndroid.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>

namespace Oriel {

namespace {
struct VibrationState {
    VibrationSettings settings;
    std::unique_ptr<VibrationAndroid> vibrationAndroid;
};
// Built on the first call, so no caller meets it unconstructed, whatever order the program's
// statics start in.
VibrationState& SharedVibration() {
    static VibrationState state;
    return state;
}
}  // namespace

Platform::Task Vibration::Initialize(Platform::ModuleContext&) {
    isInitialized = true;
    Engine::Log::Info("[Oriel] Vibration has been initialized.");
    return Platform::Task::Completed();
}

void Vibration::ApplySettings(const Platform::SettingsRecord& record) {
    // The pointer form of the cast gives null for another record type, which becomes the exception
    // below.
    auto* s = dynamic_cast<const VibrationSettings*>(&record);
    if (!s) throw std::invalid_argument("Vibration takes a VibrationSettings record");
    SetSettings(*s);
}

const VibrationSettings& Vibration::Settings() { return SharedVibration().settings; }
void Vibration::SetSettings(const VibrationSettings& settings) { SharedVibration().settings = settings; }

bool Vibration::IsEnabled() {
    // The store is asked for the key only once it has started. A key never written reads as off,
    // so haptics stay silent until SetIsEnabled has stored true.
    return SecurePrefs::IsInitialized() && SecurePrefs::HasKey(PrefsVibrationIsEnabled) &&
           SecurePrefs::ReadBool(PrefsVibrationIsEnabled, false);
}

void Vibration::SetIsEnabled(bool enabled) {
    if (!SecurePrefs::IsInitialized()) {
        Engine::Log::Warning("Vibration: the haptics setting cannot be stored before the store has started.");
        return;
    }
    SecurePrefs::SetBool(PrefsVibrationIsEnabled, enabled);
}

bool Vibration::IsAvailable() {
    // The platform test comes first so that a desktop never builds the bridge. The stored setting
    // plays no part: this can be true while the player has haptics off.
    return Platform::HapticPlatform::IsMobilePlatform() && Bridge().IsHapticFeedbackEnabled();
}

void Vibration::Tick() { Perform(HapticFeedbackConstants::CONTEXT_CLICK); }
void Vibration::Click() { Perform(HapticFeedbackConstants::VIRTUAL_KEY); }
void Vibration::MediumClick() { Perform(HapticFeedbackConstants::KEYBOARD_TAP); }
void Vibration::HeavyClick() { Perform(HapticFeedbackConstants::LONG_PRESS); }
void Vibration::Vibrate() { Perform(HapticFeedbackConstants::VIRTUAL_KEY); }

void Vibration::Perform(int constant) {
    if (!IsEnabled() || !Platform::HapticPlatform::IsMobilePlatform()) return;
    Bridge().PerformHapticFeedback(constant);
}

VibrationAndroid& Vibration::Bridge() {
    auto& bridge = SharedVibration().vibrationAndroid;
    // Made on first use and kept: reaching the view is not free on a phone.
    if (!bridge) bridge = std::make_unique<VibrationAndroid>();
    return *bridge;
}

// Replaces the settings as well as the bridge. A reference obtained from Bridge dangles after
// this; the next Bridge call looks the view up again.
void Vibration::Reset() { SharedVibration() = VibrationState{}; }

namespace {
// The state dump reads the pointer itself instead of calling Bridge, so reporting does not create
// one.
const Engine::ProcessState::Registration vibrationRegistration{
    "Vibration", Engine::ProcessState::Stage::Services, &Vibration::Reset,
    [] { return nlohmann::json{{"android", SharedVibration().vibrationAndroid != nullptr}}; }};
}  // namespace

}  // namespace Oriel
