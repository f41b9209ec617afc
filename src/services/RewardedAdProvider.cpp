#include "services/RewardedAdProvider.h"

namespace Oriel {

namespace {
RewardedAdProvider*& Slot() {
    static RewardedAdProvider* provider = nullptr;
    return provider;
}
}  // namespace

RewardedAdProvider* RewardedAdProvider::Current() { return Slot(); }
void RewardedAdProvider::SetCurrent(RewardedAdProvider* provider) { Slot() = provider; }

}  // namespace Oriel
