#pragma once
#include "platform/ModuleRegistry.h"

namespace Oriel {

/// The service library's modules as the SDK host discovers them.
class ServiceModules {
public:
    /// Adds every module class of the library to `registry` (the global one by
    /// default). Call once at launch, before the host starts.
    static void Register(Platform::ModuleRegistry& registry = Platform::ModuleRegistry::Global());
};

}  // namespace Oriel
