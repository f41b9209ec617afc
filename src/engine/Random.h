#pragma once
#include <cstdint>
#include <random>

namespace Engine {

/// The game's one seedable random source. Float ranges include both ends,
/// integer ranges exclude the upper end. Draw into locals before combining
/// values: argument evaluation order differs between compilers.
class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t Seed();
    /// [min, max], both ends included.
    static float Range(float min, float max);
    /// [min, max): the upper end excluded; returns min when max <= min.
    static int Range(int min, int max);
    /// [0, 1].
    static float Value();

private:
    static std::mt19937_64& Engine();
};

}  // namespace Engine
