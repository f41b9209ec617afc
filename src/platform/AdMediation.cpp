#include "platform/AdMediation.h"

#include "engine/Log.h"

namespace Platform {

namespace {
bool& Initialized() {
    static bool initialized = false;
    return initialized;
}
}  // namespace

void AdMediation::Initialize() {
    if (Initialized()) return;
    Initialized() = true;
    Engine::Log::Info("[AdMediation] Initialized (no ad inventory).");
}

bool AdMediation::IsInitialized() { return Initialized(); }

void AdMediation::Reset() { Initialized() = false; }

}  // namespace Platform
