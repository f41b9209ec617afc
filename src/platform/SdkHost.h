#pragma once
#include "platform/CoreData.h"
#include "platform/Dispatcher.h"
#include "platform/HostedModule.h"
#include "platform/ModuleContext.h"
#include "platform/ModuleRegistry.h"

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace Platform {

/// The publisher's SDK host. At launch it creates one instance of every
/// registered module, hands each its authored settings record and starts them:
/// SDK modules' pre-initialisation by ascending priority, then the core modules
/// in batches of equal priority, then each SDK module's start-up and
/// post-initialisation by ascending priority, waiting for every task. A module
/// whose start-up fails is reported in the log and the others still start.
class SdkHost {
public:
    explicit SdkHost(const ModuleRegistry& registry = ModuleRegistry::Global());
    SdkHost(const SdkHost&) = delete;
    SdkHost& operator=(const SdkHost&) = delete;

    /// Discovers, configures and starts the modules. Runs once; later calls do nothing.
    void Start();
    /// Whether every module's start-up has run (the application start polls this).
    bool IsInitialized() const { return initialized_; }
    bool IsStarted() const { return started_; }

    const std::vector<HostedModule>& Modules() const { return modules_; }
    /// Type names of the modules in the order the host starts them.
    const std::vector<std::string>& StartOrder() const { return startOrder_; }
    const HostedModule* Find(const std::string& typeName) const;
    /// The running instance of a module class, or null.
    template <class T>
    std::shared_ptr<T> Find() const {
        for (auto& m : modules_)
            if (m.type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(m.instance);
        return nullptr;
    }
    /// The current settings record of a module, by its settings name.
    std::optional<nlohmann::json> SettingsOf(const std::string& name) const;

    Dispatcher& GetDispatcher() { return dispatcher_; }
    const CoreData& GetCoreData() const { return coreData_; }
    /// Where `<Name>.json` records are looked for: assets/settings unless changed.
    void SetSettingsDirectory(const std::string& dir) { coreData_.settingsDirectory = dir; }
    /// Records in this folder replace the authored ones of the same name
    /// (a run with other ad units or pacing); empty for none.
    void SetOverrideSettingsDirectory(const std::string& dir) { overrideSettingsDirectory_ = dir; }
    /// Where the record `<name>.json` is read from: the override folder when
    /// it holds one, else the settings folder.
    std::string SettingsRecordPath(const std::string& name) const;

    /// The process's host, reading the global registry.
    static SdkHost& Default();
    /// Replaces the process's host by a fresh, unstarted one (tests).
    static void ResetDefault();

private:
    void Discover();
    void ApplyAuthoredSettings(HostedModule& module);
    void BuildSteps();
    void RunFrom(size_t step);

    const ModuleRegistry& registry_;
    std::vector<HostedModule> modules_;
    std::vector<std::function<Task()>> steps_;
    std::vector<std::string> startOrder_;
    Dispatcher dispatcher_;
    CoreData coreData_;
    ModuleContext context_;
    std::string overrideSettingsDirectory_;
    bool started_ = false;
    bool initialized_ = false;
};

}  // namespace Platform
