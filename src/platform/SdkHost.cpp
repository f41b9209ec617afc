/*
 * Creates the registered modules, applies their JSON settings and runs their start-up as a flat
 * list of steps, each of which returns a Task. Start goes through Discover, ApplyAuthoredSettings,
 * BuildSteps and RunFrom in that order, because the steps keep pointers into modules_, which must
 * not grow once they are built. RunFrom walks the list and at a pending task leaves a continuation
 * that goes on with the next step. An exception thrown by a step's module call becomes a failed
 * task and a log line, so it does not hold up the modules after it.
 */
#include "platform/SdkHost.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

namespace Platform {

namespace {

// Rethrowing is the way to reach the type behind an exception_ptr. The pointer must not be null,
// so callers take it from current_exception inside a catch block.
std::string Reason(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown error";
    }
}

// Runs one module call; an exception becomes a failed task so the host can
// report it and carry on with the next module.
template <class F>
Task Guard(F&& call) {
    try {
        return call();
    } catch (...) {
        return Task::Failed(Reason(std::current_exception()));
    }
}

// Hands back the same task, so the caller can still wait for it. The names are captured by value
// because the task may fail long after this call, and the log continuation is added before any of
// the caller's.
Task ReportFailure(const std::string& module, const std::string& phase, Task task) {
    task.Then([module, phase](const Task& t) {
        if (t.IsFaulted()) Engine::Log::Errorf("[SdkHost] {} failed in {}: {}", module, phase, t.Error());
    });
    return task;
}

}  // namespace

// The registry is held by reference and has to outlive the host.
SdkHost::SdkHost(const ModuleRegistry& registry) : registry_(registry) {
    context_.host = this;
    coreData_.settingsDirectory = Engine::Files::Join(Engine::Paths::AssetDirectory(), "settings");
}

void SdkHost::Start() {
    if (started_) return;
    // Set before any module runs, so a module that calls Start from its own start-up gets back at
    // once.
    started_ = true;
    Discover();
    for (auto& m : modules_) ApplyAuthoredSettings(m);
    BuildSteps();
    RunFrom(0);
}

void SdkHost::Discover() {
    for (const auto& entry : registry_.Entries()) {
        try {
            HostedModule m = entry.create();
            // Logs, StartOrder and Find go by this name, so an empty one is filled from the
            // registry.
            if (m.typeName.empty()) m.typeName = entry.typeName;
            modules_.push_back(std::move(m));
        } catch (...) {
            Engine::Log::Errorf("[SdkHost] {} could not be created: {}", entry.typeName,
                                Reason(std::current_exception()));
        }
    }
}

void SdkHost::ApplyAuthoredSettings(HostedModule& module) {
    if (!module.settings) return;
    const std::string path = SettingsRecordPath(module.settings->name);
    // A module without an authored record keeps the defaults it was built with.
    if (!Engine::Files::Exists(path)) return;
    auto text = Engine::Files::ReadText(path);
    if (!text) return;
    nlohmann::json record;
    try {
        record = nlohmann::json::parse(*text);
    } catch (const std::exception& e) {
        Engine::Log::Errorf("[SdkHost] Settings record {} is malformed, keeping the defaults of {}: {}", path,
                            module.typeName, e.what());
        return;
    }
    // Kept apart from parsing, so the log tells a malformed file from a record the module refused.
    try {
        module.settings->apply(record);
    } catch (const std::exception& e) {
        Engine::Log::Errorf("[SdkHost] Settings record {} was refused, keeping the defaults of {}: {}", path,
                            module.typeName, e.what());
    }
}

void SdkHost::BuildSteps() {
    std::vector<HostedModule*> sdk, core;
    for (auto& m : modules_) {
        if (m.sdk) sdk.push_back(&m);
        if (m.core) core.push_back(&m);
    }
    // Equal priorities keep the registration order.
    std::stable_sort(sdk.begin(), sdk.end(), [](auto* a, auto* b) { return a->sdk->priority < b->sdk->priority; });
    std::stable_sort(core.begin(), core.end(),
                     [](auto* a, auto* b) { return a->core->priority < b->core->priority; });
    // A module with both a core and an SDK part is listed once, at its core place.
    for (HostedModule* m : core) startOrder_.push_back(m->typeName);
    for (HostedModule* m : sdk)
        if (!m->core) startOrder_.push_back(m->typeName);

    for (HostedModule* m : sdk)
        steps_.push_back([this, m] {
            return ReportFailure(m->typeName, "OnPreInitialize", Guard([&] {
                                     if (m->sdk->onPreInitialize) m->sdk->onPreInitialize(context_);
                                     return Task::Completed();
                                 }));
        });

    for (size_t i = 0; i < core.size();) {
        // Priorities 0, 0, 5 give a batch of two with i = 0 and j = 2, then a batch of one with i
        // = 2 and j = 3.
        size_t j = i;
        while (j < core.size() && core[j]->core->priority == core[i]->core->priority) ++j;
        std::vector<HostedModule*> batch(core.begin() + static_cast<long>(i), core.begin() + static_cast<long>(j));
        steps_.push_back([this, batch] {
            std::vector<Task> tasks;
            for (HostedModule* m : batch) {
                tasks.push_back(ReportFailure(m->typeName, "Initialize", Guard([&] {
                                                  Task t = m->core->initialize(dispatcher_, coreData_);
                                                  return t;
                                              })));
            }
            // A failed member has been reported; the next batch still starts.
            Task all;
            // The onInitialize hooks wait until the whole batch is done. The captured copy of all
            // shares its state with the one returned below, which therefore stays pending until
            // the hooks have run.
            Task::WhenAll(tasks).Then([all, batch, this](const Task&) mutable {
                for (HostedModule* m : batch)
                    if (m->core->onInitialize) {
                        ReportFailure(m->typeName, "OnInitialize", Guard([&] {
                                          m->core->onInitialize(context_);
                                          return Task::Completed();
                                      }));
                    }
                all.Complete();
            });
            return all;
        });
        i = j;
    }

    for (HostedModule* m : sdk)
        steps_.push_back([this, m] {
            Task t = ReportFailure(m->typeName, "Initialize", Guard([&] { return m->sdk->initialize(context_); }));
            Task next;
            t.Then([next](const Task&) mutable { next.Complete(); });
            return next;
        });

    // A pass of its own, so the initialize task of every SDK module has ended before the first
    // onPostInitialize runs.
    for (HostedModule* m : sdk)
        steps_.push_back([this, m] {
            return ReportFailure(m->typeName, "OnPostInitialize", Guard([&] {
                                     if (m->sdk->onPostInitialize) m->sdk->onPostInitialize(context_);
                                     return Task::Completed();
                                 }));
        });
}

// Steps that are already done are handled in the loop, without recursion. If step 3 is pending,
// this call returns and the continuation later calls RunFrom(4).
void SdkHost::RunFrom(size_t step) {
    for (size_t i = step; i < steps_.size(); ++i) {
        Task t = steps_[i]();
        // The continuation holds a bare this, so the host must still exist when a pending task
        // completes.
        if (!t.IsDone()) {
            // Resume when the module finishes; the remaining steps wait for it.
            t.Then([this, i](const Task&) { RunFrom(i + 1); });
            return;
        }
    }
    initialized_ = true;
    Engine::Log::Infof("[SdkHost] Modules started: {}", modules_.size());
}

std::string SdkHost::SettingsRecordPath(const std::string& name) const {
    const std::string file = name + ".json";
    if (!overrideSettingsDirectory_.empty()) {
        std::string over = Engine::Files::Join(overrideSettingsDirectory_, file);
        if (Engine::Files::Exists(over)) return over;
    }
    // Returned without a check that the file exists; ApplyAuthoredSettings makes that test itself.
    return Engine::Files::Join(coreData_.settingsDirectory, file);
}

const HostedModule* SdkHost::Find(const std::string& typeName) const {
    for (auto& m : modules_)
        if (m.typeName == typeName) return &m;
    return nullptr;
}

std::optional<nlohmann::json> SdkHost::SettingsOf(const std::string& name) const {
    for (auto& m : modules_)
        if (m.settings && m.settings->name == name && m.settings->current) return m.settings->current();
    return std::nullopt;
}

namespace {
// Stays null until Default fills it. The process-state entry below looks here, since asking
// Default would create a host.
std::unique_ptr<SdkHost>& DefaultHost() {
    static std::unique_ptr<SdkHost> host;
    return host;
}
}  // namespace

SdkHost& SdkHost::Default() {
    auto& h = DefaultHost();
    if (!h) h = std::make_unique<SdkHost>(ModuleRegistry::Global());
    return *h;
}

// References obtained from Default dangle after this.
void SdkHost::ResetDefault() { DefaultHost().reset(); }

namespace {
const Engine::ProcessState::Registration sdkHostRegistration{
    "SdkHost", Engine::ProcessState::Stage::Hosts, &SdkHost::ResetDefault, [] {
        const auto& h = DefaultHost();
        return nlohmann::json{{"created", h != nullptr},
                              {"started", h && h->IsStarted()},
                              {"modules", h ? h->StartOrder() : std::vector<std::string>{}}};
    }};
}  // namespace

}  // namespace Platform
