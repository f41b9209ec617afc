/*
 * Tests RemoteVars, a static table of declared variables whose values are kept as text and stored
 * in SecurePrefs. A variable is first declared with Add, and then its value can come from the
 * default, the store, a Load through two callbacks, or ForceSet. A locked variable ignores the
 * store and Load. The fixture starts the store before it resets the table, since both are shared
 * by the whole process.
 */
#include "engine/Log.h"
#include "services/RemoteVars.h"
#include "services/SecurePrefs.h"
#include "support/ScopedLocale.h"
#include "support/StartedStoreFixture.h"

#include <gmock/gmock.h>

#include <vector>

using Engine::LogCapture;
using Engine::LogLevel;
using Oriel::RemoteVars;
using Oriel::SecurePrefs;
using testing::ElementsAre;

namespace {

class RemoteVarsTest : public TestSupport::StartedStoreFixture {
protected:
    void SetUp() override {
        StartedStoreFixture::SetUp();
        // Declarations would otherwise stay from the test before, and declaring an id again
        // throws. TearDown resets the table while the store is still running.
        RemoteVars::Reset();
    }
    void TearDown() override {
        RemoteVars::Reset();
        StartedStoreFixture::TearDown();
    }
    // Reads the store directly, so a test can tell a value that was saved from one held just in
    // the table.
    static std::string Stored(const std::string& id) { return SecurePrefs::GetString(RemoteVars::GetSecurePrefsKey(id)); }
    static bool IsStored(const std::string& id) { return SecurePrefs::HasKey(RemoteVars::GetSecurePrefsKey(id)); }
};

TEST_F(RemoteVarsTest, ValuesOfEveryKindRoundTripThroughTheirText) {
    // Grouping digits must not leak into stored numbers, whatever the player's language.
    TestSupport::ScopedLocale locale(',', "\3");
    EXPECT_EQ(RemoteVars::GetSecurePrefsKey("ad_interval"), "Oriel_RemoteVars_ad_interval");
    RemoteVars::Add<int32_t>("int", 1234567);
    // Outside the 32-bit range, so the 64-bit type must be kept through writing and parsing.
    RemoteVars::Add<int64_t>("long", -9'000'000'000'000LL);
    RemoteVars::Add<float>("float", 0.1f);
    RemoteVars::Add<double>("double", 2.5e-300);
    RemoteVars::Add<bool>("bool", true);
    RemoteVars::Add<std::string>("text", "hello, world");
    EXPECT_EQ(RemoteVars::Get<int32_t>("int"), 1234567);
    EXPECT_EQ(RemoteVars::Get<int64_t>("long"), -9'000'000'000'000LL);
    // Exact equality is meant: the text must hold enough digits to give back the same float, yet
    // below it is expected to be the short "0.1".
    EXPECT_EQ(RemoteVars::Get<float>("float"), 0.1f);
    EXPECT_EQ(RemoteVars::Get<double>("double"), 2.5e-300);
    EXPECT_TRUE(RemoteVars::Get<bool>("bool"));
    EXPECT_EQ(RemoteVars::Get<std::string>("text"), "hello, world");
    // Reading as a string returns the kept text itself, whatever type was declared. Booleans are
    // written with a capital letter.
    EXPECT_EQ(RemoteVars::Get<std::string>("int"), "1234567");
    EXPECT_EQ(RemoteVars::Get<std::string>("float"), "0.1");
    EXPECT_EQ(RemoteVars::Get<std::string>("bool"), "True");
    // Declaring does not store.
    EXPECT_FALSE(IsStored("int"));
    RemoteVars::ForceSet<int32_t>("int", 7654321);
    EXPECT_EQ(Stored("int"), "7654321");
    EXPECT_TRUE(RemoteVars::Has("int"));
    EXPECT_FALSE(RemoteVars::Has("other"));
}

TEST_F(RemoteVarsTest, TextOfAnotherTypeIsAnErrorForTheReader) {
    RemoteVars::Add<std::string>("word", "many");
    RemoteVars::Add<std::string>("decimal", "1.5");
    RemoteVars::Add<std::string>("huge", "99999999999");
    // Mixed case is accepted when the text is read as a bool.
    RemoteVars::Add<std::string>("flag", "fALSE");
    EXPECT_THROW(RemoteVars::Get<int32_t>("word"), std::invalid_argument);
    EXPECT_THROW(RemoteVars::Get<bool>("word"), std::invalid_argument);
    // A fraction is refused and not cut down to 1.
    EXPECT_THROW(RemoteVars::Get<int32_t>("decimal"), std::invalid_argument);
    // 99999999999 is above the int32_t maximum of 2147483647. It throws and does not wrap, and the
    // same text reads well as int64_t.
    EXPECT_THROW(RemoteVars::Get<int32_t>("huge"), std::invalid_argument);
    EXPECT_EQ(RemoteVars::Get<int64_t>("huge"), 99999999999LL);
    EXPECT_FALSE(RemoteVars::Get<bool>("flag"));
}

TEST_F(RemoteVarsTest, UndeclaredIdsAreLoggedAndChangeNothing) {
    LogCapture log;
    // An unknown id gives the empty value of the requested type and logs an error instead of
    // throwing.
    EXPECT_EQ(RemoteVars::Get<int32_t>("missing"), 0);
    EXPECT_EQ(RemoteVars::Get<std::string>("missing"), "");
    RemoteVars::ForceSet<int32_t>("missing", 5);
    EXPECT_FALSE(IsStored("missing"));
    EXPECT_FALSE(RemoteVars::Has("missing"));
    // Two reads and one ForceSet make three entries. Has adds none, so it can be used to probe for
    // an id.
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("RemoteVars missing does not exist.",
                                                        "RemoteVars missing does not exist.",
                                                        "RemoteVars missing does not exist."));
}

TEST_F(RemoteVarsTest, StoredValuesWinOverDefaultsUnlessLocked) {
    // The texts are put in the store before the declarations, as if left by an earlier run.
    SecurePrefs::SetString("Oriel_RemoteVars_free", "40");
    SecurePrefs::SetString("Oriel_RemoteVars_locked", "40");
    RemoteVars::Add<int32_t>("free", 3);
    // The third argument locks the variable, so the 40 in the store is passed over in favour of
    // the default.
    RemoteVars::Add<int32_t>("locked", 3, true);
    RemoteVars::Add<int32_t>("fresh", 3);
    EXPECT_EQ(RemoteVars::Get<int32_t>("free"), 40);
    EXPECT_EQ(RemoteVars::Get<int32_t>("locked"), 3);
    EXPECT_EQ(RemoteVars::Get<int32_t>("fresh"), 3);
}

TEST_F(RemoteVarsTest, LoadTakesValidatedValuesOfUnlockedVariablesAndStoresThem) {
    SecurePrefs::SetString("Oriel_RemoteVars_kept", "8");
    RemoteVars::Add<int32_t>("offered", 1);
    RemoteVars::Add<int32_t>("locked", 2, true);
    RemoteVars::Add<int32_t>("kept", 3);
    RemoteVars::Add<int32_t>("unknown", 4);
    std::vector<std::string> asked, read;
    // The first callback decides whether a value is on offer for an id. The second receives the
    // current text and returns the new one, and it runs for ids the first accepted.
    RemoteVars::Load(
        [&](const std::string& id) {
            asked.push_back(id);
            // Refusing these two shows both fallbacks: one keeps its stored 8, the other its
            // default 4.
            return id != "kept" && id != "unknown";
        },
        [&](const std::string& id, const std::string& current) {
            read.push_back(id + "=" + current);
            return std::string("50");
        });
    // Declaration order; the locked variable is not even asked about.
    EXPECT_THAT(asked, ElementsAre("offered", "kept", "unknown"));
    EXPECT_THAT(read, ElementsAre("offered=1"));
    EXPECT_EQ(RemoteVars::Get<int32_t>("offered"), 50);
    EXPECT_EQ(Stored("offered"), "50");
    EXPECT_EQ(RemoteVars::Get<int32_t>("locked"), 2);
    // Being skipped by Load also means that the default is not written to the store.
    EXPECT_FALSE(IsStored("locked"));
    EXPECT_EQ(RemoteVars::Get<int32_t>("kept"), 8);  // the stored value, not the default
    EXPECT_EQ(RemoteVars::Get<int32_t>("unknown"), 4);
    EXPECT_TRUE(RemoteVars::HasBeenLoaded());

    // A locked variable still follows ForceSet.
    RemoteVars::ForceSet<int32_t>("locked", 9);
    EXPECT_EQ(RemoteVars::Get<int32_t>("locked"), 9);
    EXPECT_EQ(Stored("locked"), "9");
}

TEST_F(RemoteVarsTest, LoadedValuesSurviveARestart) {
    RemoteVars::Add<float>("pace", 1.0f);
    RemoteVars::Load([](const std::string&) { return true; },
                     [](const std::string&, const std::string&) { return std::string("2.25"); });
    Relaunch();
    // The reset drops the declarations, so the variable is declared again with its old default.
    // The 2.25 can then come from nowhere but the store.
    RemoteVars::Reset();
    RemoteVars::Add<float>("pace", 1.0f);
    EXPECT_EQ(RemoteVars::Get<float>("pace"), 2.25f);
}

TEST_F(RemoteVarsTest, LoadFailuresLeaveTheLoadedMarkAlone) {
    RemoteVars::Add<int32_t>("x", 1);
    // The exception from the callback passes through Load to the caller, and the loaded mark stays
    // unset.
    EXPECT_THROW(RemoteVars::Load([](const std::string&) -> bool { throw std::runtime_error("offline"); },
                                  [](const std::string&, const std::string& t) { return t; }),
                 std::runtime_error);
    EXPECT_FALSE(RemoteVars::HasBeenLoaded());

    // From here on the store counts as not initialized. Load must stop before it asks about an id,
    // leaving the value and the mark as they were.
    SecurePrefs::Reset();
    LogCapture log;
    bool asked = false;
    // The assignment is also the return value, so the callback notes the call and would accept the
    // id.
    RemoteVars::Load([&](const std::string&) { return asked = true; },
                     [](const std::string&, const std::string&) { return std::string("5"); });
    EXPECT_FALSE(asked);
    EXPECT_FALSE(RemoteVars::HasBeenLoaded());
    EXPECT_EQ(RemoteVars::Get<int32_t>("x"), 1);
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("RemoteVars requires SecurePrefs to be initialized."));
}

TEST_F(RemoteVarsTest, AnIdIsDeclaredOnceUntilCleared) {
    RemoteVars::Add<int32_t>("x", 1);
    RemoteVars::ForceSet<int32_t>("x", 6);
    // This attempt differs in both default and lock, so the reads that follow can show that
    // neither was taken over.
    EXPECT_THROW(RemoteVars::Add<int32_t>("x", 2, true), std::invalid_argument);
    EXPECT_EQ(RemoteVars::Get<int32_t>("x"), 6);  // the failed declaration changed nothing
    RemoteVars::Load([](const std::string&) { return true; },
                     [](const std::string&, const std::string&) { return std::string("7"); });
    EXPECT_EQ(RemoteVars::Get<int32_t>("x"), 7);  // and did not lock it

    // Clear removes the declarations but keeps the loaded mark and the stored texts, which is why
    // the new declaration reads 7 and not its default 1.
    RemoteVars::Clear();
    EXPECT_FALSE(RemoteVars::Has("x"));
    EXPECT_TRUE(RemoteVars::HasBeenLoaded());
    RemoteVars::Add<int32_t>("x", 1);
    EXPECT_EQ(RemoteVars::Get<int32_t>("x"), 7);
}

}  // namespace
