/*
 * Turns a module class into the record through which the host drives it. RegisterModule gives the
 * registry a factory, and each run of it calls MakeHostedModule, which creates an instance and
 * fills a group of callbacks for every contract the class implements. The callbacks hold plain
 * pointers to the instance, so they may be called only while the shared pointer in the record, or
 * a copy of it, keeps the module alive.
 */
#pragma once
#include "platform/HostedModule.h"
#include "platform/ModuleRegistry.h"
#include "services/CoreModule.h"
#include "services/SdkModule.h"
#include "services/SettingsProvider.h"

#include <memory>
#include <string>
#include <type_traits>

namespace Oriel {

/// Binds one instance of a module class to the host's view of it, through
/// whichever of the three contracts the class implements.
template <class T>
Platform::HostedModule MakeHostedModule(const std::string& typeName) {
    static_assert(std::is_base_of_v<SdkModule, T> || std::is_base_of_v<CoreModule, T>,
                  "a service module implements SdkModule or CoreModule");
    auto module = std::make_shared<T>();
    Platform::HostedModule h;
    h.typeName = typeName;
    h.type = typeid(T);
    h.instance = module;
    T* m = module.get();
    // Must be if constexpr: for a class without this base, the pointer conversion inside would not
    // compile. The three tests are independent, so one class can fill several groups.
    if constexpr (std::is_base_of_v<SdkModule, T>) {
        SdkModule* s = m;
        // The priority is read once, here, and stored as a value, while the lambdas ask the module
        // at each call.
        h.sdk = Platform::HostedModule::Sdk{
            s->Priority(),
            [s] { return s->IsInitialized(); },
            [s] { return s->GetPrivacyLinks(); },
            [s](Platform::ModuleContext& c) { s->OnPreInitialize(c); },
            [s](Platform::ModuleContext& c) { return s->Initialize(c); },
            [s](Platform::ModuleContext& c) { s->OnPostInitialize(c); },
        };
    }
    if constexpr (std::is_base_of_v<CoreModule, T>) {
        CoreModule* c = m;
        h.core = Platform::HostedModule::Core{
            c->Priority(),
            [c](Platform::Dispatcher& d, const Platform::CoreData& data) { return c->Initialize(d, data); },
            [c](Platform::ModuleContext& ctx) { c->OnInitialize(ctx); },
        };
    }
    if constexpr (std::is_base_of_v<SettingsProvider, T>) {
        SettingsProvider* p = m;
        h.settings = Platform::HostedModule::Settings{
            p->Name(),
            [p](const nlohmann::json& authored) {
                // The JSON is read into a clone, so when Read throws, ApplySettings is not reached
                // and the module keeps its settings.
                auto record = p->GetSettings().Clone();
                record->Read(authored);
                p->ApplySettings(*record);
            },
            [p] { return p->GetSettings().Write(); },
        };
    }
    return h;
}

/// Adds a module class to a registry under its type name.
template <class T>
void RegisterModule(Platform::ModuleRegistry& registry, const std::string& typeName) {
    // The name is captured by value, since the factory can run after the caller's string is gone.
    registry.Add(typeName, [typeName] { return MakeHostedModule<T>(typeName); });
}

}  // namespace Oriel
