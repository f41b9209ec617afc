#include "platform/HapticView.h"

namespace Platform {

namespace {
HapticPlatform::ViewFinder& Finder() {
    static HapticPlatform::ViewFinder finder;
    return finder;
}
}  // namespace

bool HapticPlatform::IsMobilePlatform() { return static_cast<bool>(Finder()); }

std::unique_ptr<HapticView> HapticPlatform::FindContentView() {
    if (!Finder()) return nullptr;
    return Finder()();
}

void HapticPlatform::InstallMobileBridge(ViewFinder finder) { Finder() = std::move(finder); }

void HapticPlatform::Reset() { Finder() = nullptr; }

}  // namespace Platform
