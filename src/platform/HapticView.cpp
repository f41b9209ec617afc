/*
 * Keeps one replaceable finder function, whose presence alone decides whether this counts as a
 * mobile platform; installing an empty function therefore has the same effect as Reset.
 */
#include "platform/HapticView.h"

#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>


namespace Platform {

namespace {
HapticPlatform::ViewFinder& Finder() {
    static HapticPlatform::ViewFinder finder;
    return finder;
}
}  // namespace

bool HapticPlatform::IsMobilePlatform() { return static_cast<bool>(Finder()); }

std::unique_ptr<HapticView> HapticPlatform::FindContentView() {
    // Calling an empty std::function would throw, so the desktop case is answered with null first.
    if (!Finder()) return nullptr;
    return Finder()();
}

void HapticPlatform::InstallMobileBridge(ViewFinder finder) { Finder() = std::move(finder); }

void HapticPlatform::Reset() { Finder() = nullptr; }

namespace {
const Engine::ProcessState::Registration hapticViewRegistration{
    "HapticPlatform", Engine::ProcessState::Stage::Services, &HapticPlatform::Reset,
    [] { return nlohmann::json{{"mobileBridge", static_cast<bool>(Finder())}}; }};
}  // namespace

}  // namespace Platform
