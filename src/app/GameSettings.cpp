/*
 * Reads and writes the player's settings through static methods that keep no copy of a value: a
 * getter asks the store or the owning module afresh. Setters for the store's own keys save first,
 * then push the effect to the sound source, particles, buttons or coin listeners. ApplyStored
 * pushes the saved values at start-up and needs the store started, or it applies the defaults.
 */
#include "app/GameSettings.h"

#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Screen.h"
#include "feedback/SoundController.h"
#include "services/AudioManager.h"
#include "services/LocalNotification.h"
#include "services/SecurePrefs.h"
#include "services/Vibration.h"
#include "services/ui/ButtonEx.h"

#include <algorithm>
#include <cmath>

namespace Mintfall {

using Oriel::SecurePrefs;

namespace {
// An absent key is the default, not the store's false or zero.
bool StoredBool(const char* key, bool neutral) {
    return SecurePrefs::IsInitialized() && SecurePrefs::HasKey(key) ? SecurePrefs::ReadBool(key, neutral) : neutral;
}
void StoreBool(const char* key, bool value) {
    if (!SecurePrefs::IsInitialized()) {
        Engine::Log::Warningf("Settings: {} cannot be stored before the store has started", key);
        return;
    }
    SecurePrefs::SetBool(key, value);
}
void ApplyVolume(float volume) {
    if (Engine::AudioSource* sfx = Oriel::AudioManager::SfxSource()) sfx->volume = volume;
}
}  // namespace

bool GameSettings::SoundEffects() { return SoundController::SfxEnabled(); }
void GameSettings::SetSoundEffects(bool on) { SoundController::SetSfxEnabled(on); }

float GameSettings::SoundVolume() {
    // The finite test comes first because NaN fails both of clamp's comparisons and would pass
    // through. A stored 1.4 reads as 1, -0.2 as 0 and NaN as 1.
    const float v = SecurePrefs::IsInitialized() && SecurePrefs::HasKey(PrefsSfxVolume)
                        ? SecurePrefs::ReadFloat(PrefsSfxVolume, 1)
                        : 1.0f;
    // A stored value out of range (edited by hand, or damaged) is read as loud as allowed.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
void GameSettings::SetSoundVolume(float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    // Before the store has started, the volume is applied to the source but not kept.
    if (SecurePrefs::IsInitialized()) SecurePrefs::SetFloat(PrefsSfxVolume, v);
    ApplyVolume(v);
}

bool GameSettings::HapticsAvailable() { return Oriel::Vibration::IsAvailable(); }
bool GameSettings::Haptics() { return Oriel::Vibration::IsEnabled(); }
void GameSettings::SetHaptics(bool on) { Oriel::Vibration::SetIsEnabled(on); }

bool GameSettings::Reminders() {
    return Oriel::LocalNotification::Permission() == Oriel::LocalNotification::ReminderPermission::Allowed;
}
void GameSettings::SetReminders(bool on) {
    using P = Oriel::LocalNotification::ReminderPermission;
    Oriel::LocalNotification::SetPermission(on ? P::Allowed : P::Denied);
}

bool GameSettings::CoinSymbols() { return StoredBool(PrefsCoinSymbols, true); }
void GameSettings::SetCoinSymbols(bool on) {
    StoreBool(PrefsCoinSymbols, on);
    // Raised after the store is written, so a listener that calls CoinSymbols reads the new
    // choice.
    OnCoinSymbolsChanged().Invoke(on);
}

bool GameSettings::ReducedMotion() { return StoredBool(PrefsReducedMotion, false); }
// Particles and hover lift are pushed from here; the button punch needs no push, as
// AppController::PlayPressAnimation reads ReducedMotion at each press.
void GameSettings::SetReducedMotion(bool on) {
    StoreBool(PrefsReducedMotion, on);
    Engine::ParticleSystem::SetDensity(on ? ReducedParticleShare : 1.0f);
    Oriel::UI::ButtonEx::SetHoverLift(!on);
}

bool GameSettings::FullScreen() { return Engine::Screen::fullScreen(); }
void GameSettings::SetFullScreen(bool on) { Engine::Screen::RequestFullScreen(on); }

void GameSettings::ApplyStored() {
    ApplyVolume(SoundVolume());
    Engine::ParticleSystem::SetDensity(ReducedMotion() ? ReducedParticleShare : 1.0f);
    Oriel::UI::ButtonEx::SetHoverLift(!ReducedMotion());
}

Engine::Event<bool>& GameSettings::OnCoinSymbolsChanged() {
    // Built on first use, so a subscriber can reach it at any point of start-up.
    static Engine::Event<bool> changed;
    return changed;
}

}  // namespace Mintfall
