#pragma once
#include "platform/CoreData.h"
#include "platform/Dispatcher.h"
#include "platform/ModuleContext.h"
#include "platform/Task.h"

#include <cstdint>

namespace Oriel {

/// A module the SDK host starts first, in batches of equal priority.
class CoreModule {
public:
    virtual ~CoreModule() = default;
    virtual int32_t Priority() const = 0;
    virtual Platform::Task Initialize(Platform::Dispatcher& dispatcher, const Platform::CoreData& coreData) = 0;
    virtual void OnInitialize(Platform::ModuleContext& context) {}
};

}  // namespace Oriel
