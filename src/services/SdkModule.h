#pragma once
#include "platform/ModuleContext.h"
#include "platform/Task.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Oriel {

/// A module the SDK host starts after the core modules, by ascending priority.
class SdkModule {
public:
    virtual ~SdkModule() = default;
    virtual bool IsInitialized() const = 0;
    virtual int32_t Priority() const = 0;
    /// The game's modules have none.
    virtual std::vector<std::string> GetPrivacyLinks() const { return {}; }
    virtual void OnPreInitialize(Platform::ModuleContext& context) {}
    virtual Platform::Task Initialize(Platform::ModuleContext& context) = 0;
    virtual void OnPostInitialize(Platform::ModuleContext& context) {}
};

}  // namespace Oriel
