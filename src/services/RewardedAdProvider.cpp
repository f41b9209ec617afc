/*
 * Keeps one process-wide pointer to the provider without owning it; the registered callback sets
 * it back to null.
 */
#include "services/RewardedAdProvider.h"

#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>


namespace Oriel {

namespace {
// Returned by reference, so reading, registering and resetting work on the same variable.
RewardedAdProvider*& Slot() {
    static RewardedAdProvider* provider = nullptr;
    return provider;
}
}  // namespace

RewardedAdProvider* RewardedAdProvider::Current() { return Slot(); }
void RewardedAdProvider::SetCurrent(RewardedAdProvider* provider) { Slot() = provider; }

namespace {
const Engine::ProcessState::Registration rewardedAdProviderRegistration{
    "RewardedAdProvider", Engine::ProcessState::Stage::Services, [] { Slot() = nullptr; },
    [] { return nlohmann::json{{"current", Slot() != nullptr}}; }};
}  // namespace

}  // namespace Oriel
