#pragma once
#include "platform/CoreData.h"
#include "platform/Dispatcher.h"
#include "platform/ModuleContext.h"
#include "platform/Task.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace Platform {

/// The host's view of one discovered module: the calls of the contracts the
/// module implements, bound to one instance. The host knows nothing of the
/// modules' own types; the module library fills this in when it registers.
struct HostedModule {
    /// Calls of a module that the host starts after the core modules.
    struct Sdk {
        int priority = 0;
        std::function<bool()> isInitialized;
        std::function<std::vector<std::string>()> getPrivacyLinks;
        std::function<void(ModuleContext&)> onPreInitialize;
        std::function<Task(ModuleContext&)> initialize;
        std::function<void(ModuleContext&)> onPostInitialize;
    };
    /// Calls of a module that the host starts first, in batches by priority.
    struct Core {
        int priority = 0;
        std::function<Task(Dispatcher&, const CoreData&)> initialize;
        std::function<void(ModuleContext&)> onInitialize;
    };
    /// Calls of a module that takes a settings record.
    struct Settings {
        std::string name;
        /// Reads an authored record into a copy of the current one and applies it.
        std::function<void(const nlohmann::json&)> apply;
        std::function<nlohmann::json()> current;
    };

    std::string typeName;
    std::type_index type = typeid(void);
    std::shared_ptr<void> instance;
    std::optional<Sdk> sdk;
    std::optional<Core> core;
    std::optional<Settings> settings;
};

}  // namespace Platform
