#pragma once

namespace Platform {

class SdkHost;

/// What the host passes to its SDK modules: access to the host, its registered
/// modules and their settings. The game's modules do not use it.
struct ModuleContext {
    SdkHost* host = nullptr;
};

}  // namespace Platform
