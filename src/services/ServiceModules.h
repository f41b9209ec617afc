#pragma once
#include "platform/ModuleRegistry.h"

#include <nlohmann/json_fwd.hpp>

namespace Oriel {

/// The service library's modules as the SDK host discovers them.
class ServiceModules {
public:
    /// Adds every module class of the library to `registry` (the global one by
    /// default). Call once at launch, before the host starts.
    static void Register(Platform::ModuleRegistry& registry = Platform::ModuleRegistry::Global());
    /// Writes what the modules of the default host show of themselves under
    /// "services": the start order and the state of haptics and reminders.
    static void WriteState(nlohmann::json& out);
};

}  // namespace Oriel
