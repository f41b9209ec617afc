#include "engine/Random.h"

#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

namespace Engine {
namespace {
// What a fresh process draws from until a boot seeds it.
constexpr uint64_t StartSeed = 12345;
uint64_t g_seed = StartSeed;
}

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 rng(g_seed);
    return rng;
}

void Random::InitState(uint64_t seed) {
    g_seed = seed;
    Engine().seed(seed);
}

uint64_t Random::Seed() { return g_seed; }

float Random::Value() {
    // 24 bits give every float in [0, 1] on an even grid, 1 included.
    uint64_t bits = Engine()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // The distribution objects of the standard library differ between
    // implementations; a plain modulo over 64 bits keeps runs identical.
    return static_cast<int>(min + static_cast<int64_t>(Engine()() % span));
}

namespace {
const ProcessState::Registration randomRegistration{"Random", ProcessState::Stage::Engine,
                                              [] { Random::InitState(StartSeed); }, [] { return nlohmann::json{{"seed", g_seed}}; }};
}  // namespace

}  // namespace Engine
