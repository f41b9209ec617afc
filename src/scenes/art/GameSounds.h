#pragma once
#include "engine/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace Mintfall {

/// The game's sound effects and music bed, synthesised on first use and cached
/// by name. Effect names are the sound controller's clip names ("sfxCoinSelect",
/// "sfxCoinTray", "sfxCoinMatchOne", …), obstacles have "sfx<Obstacle>Damaged"
/// and "sfx<Obstacle>Destroyed" (Box, Jail, Grass, FakeCoin), the currency effect
/// "sfxCurrencyReward" and "sfxCurrencyArrive", and the loop is "musicBed".
/// Main thread only.
class GameSounds {
public:
    static constexpr const char* MusicBed = "musicBed";

    /// The clip of that name, synthesised now if it is not cached; null (logged)
    /// for an unknown name.
    static std::shared_ptr<const Engine::AudioClip> Get(const std::string& name);
    static bool Has(const std::string& name);
    /// Every name Get knows, in a stable order.
    static const std::vector<std::string>& Names();
    /// Synthesises every clip now, so no effect is made in the middle of play.
    static void GenerateAll();
    static void Clear();
};

}  // namespace Mintfall
