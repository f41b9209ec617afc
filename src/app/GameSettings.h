#pragma once
#include "engine/Event.h"

namespace Mintfall {

/// The player's choices of the settings panel, each stored where the game
/// already keeps it (the sound switch under "sound_sfx_enabled", haptics in
/// the vibration module, the reminders' permission in the reminders module,
/// full screen with the window) or in the store under its own key, and each
/// applied at once. Reads before the store has started give the defaults.
class GameSettings {
public:
    static constexpr const char* PrefsSfxVolume = "sound_sfx_volume";
    static constexpr const char* PrefsCoinSymbols = "coin_symbols_enabled";
    static constexpr const char* PrefsReducedMotion = "reduced_motion";
    /// Share of particles kept with reduced motion.
    static constexpr float ReducedParticleShare = 0.35f;

    static bool SoundEffects();
    static void SetSoundEffects(bool on);
    /// 0..1 on the effects channel; 1 by default.
    static float SoundVolume();
    static void SetSoundVolume(float volume);
    /// Only where the platform has haptics.
    static bool HapticsAvailable();
    static bool Haptics();
    static void SetHaptics(bool on);
    /// The reminders' permission: on when the player allowed them.
    static bool Reminders();
    static void SetReminders(bool on);
    /// The symbol on every coin; on by default.
    static bool CoinSymbols();
    static void SetCoinSymbols(bool on);
    /// Fewer particles and no punch on button presses.
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);
    static bool FullScreen();
    static void SetFullScreen(bool on);

    /// Applies the stored choices to the running game (volume, particles); at start-up.
    static void ApplyStored();
    /// Raised when the coin symbols are switched, for whatever draws the coins.
    static Engine::Event<bool>& OnCoinSymbolsChanged();
};

}  // namespace Mintfall
