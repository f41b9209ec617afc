/*
 * Runs an SdkHost over a registry of fake modules and checks the order, settings, failure handling
 * and repeat behaviour of its start-up. The fakes write their calls into one shared journal, which
 * the tests compare as a whole list, so a missing call fails as surely as one out of place. A test
 * registers its modules, builds the host from the registry, calls Start, and then reads the
 * journal, the captured log or the modules it finds through the host. One task is left open on
 * purpose, to show that the host can stop halfway and go on later.
 */
#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/SdkHost.h"
#include "services/ModuleRegistration.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

using Engine::LogCapture;
using Platform::ModuleRegistry;
using Platform::SdkHost;
using Platform::Task;

namespace {

// Modules are registered by type, so a test has no instance to hand a recorder to; the fakes all
// reach this one list instead. It lives as long as the process, which is why the fixture has to
// empty it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class NamedRecord : public Platform::SettingsRecord {
public:
    std::string label = "default";
    // A record without a label leaves the current value alone. One with a label of the wrong type
    // throws before the assignment, so {"label": 42} also leaves the old text in place.
    void Read(const nlohmann::json& r) override {
        if (!r.contains("label")) return;
        if (!r["label"].is_string()) throw std::invalid_argument("label must be text");
        label = r["label"].get<std::string>();
    }
    nlohmann::json Write() const override { return {{"label", label}}; }
    // Copies as a NamedRecord, so a caller that knows only the base type still gets a record that
    // passes the cast in ApplySettings.
    std::unique_ptr<Platform::SettingsRecord> Clone() const override { return std::make_unique<NamedRecord>(*this); }
};

// An SDK module whose priority and name come from the template arguments,
// writing every call into the journal.
template <int P, const char* N>
class FakeSdk : public Oriel::SdkModule, public Oriel::SettingsProvider {
public:
    bool IsInitialized() const override { return initialized; }
    int32_t Priority() const override { return P; }
    void OnPreInitialize(Platform::ModuleContext&) override { Journal().push_back(std::string("pre ") + N); }
    Platform::Task Initialize(Platform::ModuleContext& c) override {
        Journal().push_back(std::string("init ") + N);
        // IsInitialized on this fake therefore proves two things: Initialize was called, and the
        // context it received carried a host.
        initialized = c.host != nullptr;
        return Task::Completed();
    }
    void OnPostInitialize(Platform::ModuleContext&) override { Journal().push_back(std::string("post ") + N); }
    std::string Name() const override { return N; }
    const Platform::SettingsRecord& GetSettings() const override { return settings; }
    void ApplySettings(const Platform::SettingsRecord& r) override {
        // The cast is to a reference, so a record of another type throws std::bad_cast and the
        // settings stay as they were.
        settings = dynamic_cast<const NamedRecord&>(r);
    }
    bool initialized = false;
    NamedRecord settings;
};

// Core counterpart of FakeSdk. It writes a different word for Initialize than for OnInitialize, so
// the journal shows whether a whole batch was started before its first member was finished.
template <int P, const char* N>
class FakeCore : public Oriel::CoreModule {
public:
    int32_t Priority() const override { return P; }
    Platform::Task Initialize(Platform::Dispatcher&, const Platform::CoreData&) override {
        Journal().push_back(std::string("core ") + N);
        return Task::Completed();
    }
    void OnInitialize(Platform::ModuleContext&) override { Journal().push_back(std::string("oninit ") + N); }
};

// A string literal cannot be a template argument, so each name is an array with static storage.
// Each array also makes a distinct class: the two fakes with priority 5 differ only in this
// argument.
constexpr char kSession[] = "Session";
constexpr char kAds[] = "Ads";
constexpr char kAudio[] = "Audio";
constexpr char kNotify[] = "Notify";
constexpr char kVibe[] = "Vibe";
constexpr char kStore[] = "Store";
constexpr char kHostCore[] = "HostCore";
constexpr char kSecondCore[] = "SecondCore";
using Session = FakeSdk<2, kSession>;
using Ads = FakeSdk<3, kAds>;
using Audio = FakeSdk<4, kAudio>;
using Notify = FakeSdk<5, kNotify>;

class SdkHostTest : public ::testing::Test {
protected:
    // Without this, entries of an earlier test in the same process would stand in front of the
    // expected ones.
    void SetUp() override { Journal().clear(); }
    ModuleRegistry registry;
};

TEST_F(SdkHostTest, StartsEveryPhaseInAscendingPriorityWithCoreBatchesFirst) {
    // Registered out of order on purpose: discovery order must not decide the start-up order.
    Oriel::RegisterModule<Notify>(registry, "Notify");
    Oriel::RegisterModule<Ads>(registry, "Ads");
    Oriel::RegisterModule<FakeCore<0, kHostCore>>(registry, "HostCore");
    Oriel::RegisterModule<Session>(registry, "Session");
    // Shares priority 5 with Notify and is registered after it, so it must come second in each
    // phase.
    Oriel::RegisterModule<FakeSdk<5, kVibe>>(registry, "Vibe");
    // Registered after HostCore but with priority -1 against 0, so its batch has to run to the end
    // first.
    Oriel::RegisterModule<FakeCore<-1, kStore>>(registry, "Store");
    Oriel::RegisterModule<Audio>(registry, "Audio");
    // Four other modules were registered since HostCore, yet both belong to batch 0: priority
    // makes a batch, not neighbouring registration.
    Oriel::RegisterModule<FakeCore<0, kSecondCore>>(registry, "SecondCore");

    SdkHost host(registry);
    EXPECT_FALSE(host.IsInitialized());
    host.Start();
    EXPECT_TRUE(host.IsInitialized());

    std::vector<std::string> expected = {
        "pre Session", "pre Ads", "pre Audio", "pre Notify", "pre Vibe",  // SDK modules, equal priority in registration order
        "core Store", "oninit Store",                                     // batch -1
        "core HostCore", "core SecondCore", "oninit HostCore", "oninit SecondCore",  // batch 0, all started before any finish
        "init Session", "init Ads", "init Audio", "init Notify", "init Vibe",
        "post Session", "post Ads", "post Audio", "post Notify", "post Vibe",
    };
    EXPECT_EQ(Journal(), expected);
    ASSERT_NE(host.Find<Session>(), nullptr);
    EXPECT_TRUE(host.Find<Session>()->IsInitialized());
    // Five SDK modules and three core modules.
    EXPECT_TRUE(host.Modules().size() == 8);
}

TEST_F(SdkHostTest, HandsEachModuleItsAuthoredRecordAndKeepsDefaultsOnBadOrMissingRecords) {
    TestSupport::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the host looks for it.
        std::ofstream(dir.File(name)) << text;
    };
    // A record file carries the name of its module. Here the registered name and the text returned
    // by Name() are the same.
    write("Session.json", R"({"label": "authored"})");
    write("Ads.json", R"({"label": )");          // malformed JSON
    write("Audio.json", R"({"label": 42})");     // refused by the record
    // Notify has no record at all.
    Oriel::RegisterModule<Session>(registry, "Session");
    Oriel::RegisterModule<Ads>(registry, "Ads");
    Oriel::RegisterModule<Audio>(registry, "Audio");
    Oriel::RegisterModule<Notify>(registry, "Notify");

    LogCapture log;
    SdkHost host(registry);
    host.SetSettingsDirectory(dir.Path());
    host.Start();

    EXPECT_EQ(host.Find<Session>()->settings.label, "authored");
    EXPECT_EQ(host.Find<Ads>()->settings.label, "default");
    EXPECT_EQ(host.Find<Audio>()->settings.label, "default");
    EXPECT_EQ(host.Find<Notify>()->settings.label, "default");
    EXPECT_EQ(host.SettingsOf("Session")->at("label"), "authored");

    auto errors = log.Texts(Engine::LogLevel::Error);
    // Exactly two: the absent Notify record is not reported as an error. The assertion stops the
    // test here if the count is wrong, because the lines below index the list.
    ASSERT_EQ(errors.size(), 2u);
    // The errors follow priority order, Ads with 3 before Audio with 4.
    EXPECT_NE(errors[0].find("Ads.json is malformed"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Audio.json was refused"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("label must be text"), std::string::npos) << errors[1];
    EXPECT_TRUE(host.IsInitialized());
}

// A module that finishes its start-up later, and one that fails.
Task& PendingTask() {
    // The module returns this task by value and the test later completes the static one, so the
    // test relies on copies of a Task sharing one state.
    static Task t;
    return t;
}
class LateModule : public Oriel::SdkModule {
public:
    bool IsInitialized() const override { return PendingTask().IsDone(); }
    int32_t Priority() const override { return 2; }
    Task Initialize(Platform::ModuleContext&) override {
        Journal().push_back("init Late");
        return PendingTask();
    }
};
class BrokenModule : public Oriel::SdkModule {
public:
    bool IsInitialized() const override { return false; }
    int32_t Priority() const override { return 1; }
    // Fails by throwing, while FailingCore below fails through the task it returns. The host has
    // to turn both into the same kind of log line.
    Task Initialize(Platform::ModuleContext&) override { throw std::runtime_error("no device"); }
};
class FailingCore : public Oriel::CoreModule {
public:
    int32_t Priority() const override { return -1; }
    Task Initialize(Platform::Dispatcher&, const Platform::CoreData&) override { return Task::Failed("bad key"); }
};

TEST_F(SdkHostTest, WaitsForAPendingStartUpBeforeTheNextModule) {
    // Puts an unfinished task in place before Start, since Initialize hands out whatever is stored
    // at that moment. A task completed by an earlier run of this test would let the host pass
    // straight through.
    PendingTask() = Task();
    Oriel::RegisterModule<LateModule>(registry, "Late");
    Oriel::RegisterModule<Ads>(registry, "Ads");
    SdkHost host(registry);
    host.Start();
    // Late has priority 2 and Ads 3, so Ads has had its pre call but must not be initialized yet.
    // Late does not journal a pre call, hence the single one.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"pre Ads", "init Late"}));
    EXPECT_FALSE(host.IsInitialized());

    // The rest of the start-up runs inside this call: the journal is checked on the next line with
    // nothing else driving the host.
    PendingTask().Complete();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"pre Ads", "init Late", "init Ads", "post Ads"}));
    EXPECT_TRUE(host.IsInitialized());
}

TEST_F(SdkHostTest, ReportsAFailedModuleAndStartsTheOthers) {
    Oriel::RegisterModule<FailingCore>(registry, "FailingCore");
    Oriel::RegisterModule<BrokenModule>(registry, "Broken");
    Oriel::RegisterModule<Session>(registry, "Session");
    LogCapture log;
    SdkHost host(registry);
    host.Start();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[SdkHost] FailingCore failed in Initialize: bad key"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[SdkHost] Broken failed in Initialize: no device"));
    EXPECT_TRUE(host.Find<Session>()->IsInitialized());
    // The host counts as initialized once start-up has run through, even with two modules failed.
    EXPECT_TRUE(host.IsInitialized());
}

TEST_F(SdkHostTest, RegistryIgnoresASecondEntryOfTheSameClassAndStartRunsOnce) {
    Oriel::RegisterModule<Session>(registry, "Session");
    Oriel::RegisterModule<Session>(registry, "Session");
    SdkHost host(registry);
    host.Start();
    // The second call must add nothing; a repeated start-up would show up as extra journal entries
    // below.
    host.Start();
    EXPECT_EQ(host.Modules().size(), 1u);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"pre Session", "init Session", "post Session"}));
}

}  // namespace
