/*
 * Covers the store while it runs: typed values, the enciphered table, and the way a save reaches
 * the two files. A typical test starts the store, changes the table through static calls, saves,
 * and deciphers the file with DeserializeToDictionary to compare plain keys and values. Values are
 * held as text that a getter parses when asked, so a test can plant a bad number with SetString. A
 * save writes the save file first and then copies it to the backup, and the failure tests rely on
 * that order.
 */
#include "engine/AppEvents.h"
#include "services/AesEcbCipher.h"
#include "services/Base64.h"
#include "services/SecurePrefsTestSupport.h"

#include <gmock/gmock.h>
#include <gmpxx.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include <cmath>
#include <functional>
#include <limits>

using Oriel::SecurePrefs;
using StoreTest::ReadBytes;
using StoreTest::StoreFixture;
using StoreTest::WriteBytes;

namespace {

class SecurePrefsTest : public StoreFixture {};

// One value stored under the key "k". The check runs twice, straight after set and again after a
// restart, so it must not change the entry.
struct RoundTrip {
    const char* name;
    std::function<void()> set;
    std::function<void()> check;
    const char* text;  // the plain value text the file holds
};

TEST_F(SecurePrefsTest, EveryTypeRoundTripsInMemoryAndThroughTheFiles) {
    const mpz_class big("-123456789012345678901234567890123456789");
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus is applied. 0.1f is not exactly 0.1, yet the file holds the short text "0.1",
    // which reads back as the same float. A string given to SetJson is taken as JSON text and
    // keeps its spaces, while a JSON object is written in compact form.
    const std::vector<RoundTrip> cases = {
        {"int", [] { SecurePrefs::SetInt("k", -2147483647 - 1); },
         [] { EXPECT_EQ(SecurePrefs::GetInt("k"), std::numeric_limits<int32_t>::min()); }, "-2147483648"},
        {"long", [] { SecurePrefs::SetLong("k", 9000000000123LL); },
         [] { EXPECT_EQ(SecurePrefs::GetLong("k"), 9000000000123LL); }, "9000000000123"},
        {"long read as int", [] { SecurePrefs::SetLong("k", -42); }, [] { EXPECT_EQ(SecurePrefs::GetInt("k"), -42); },
         "-42"},
        {"float", [] { SecurePrefs::SetFloat("k", 0.1f); }, [] { EXPECT_EQ(SecurePrefs::GetFloat("k"), 0.1f); },
         "0.1"},
        {"tiny float", [] { SecurePrefs::SetFloat("k", 1.5e-30f); },
         [] { EXPECT_EQ(SecurePrefs::GetFloat("k"), 1.5e-30f); }, "1.5e-30"},
        {"infinite float", [] { SecurePrefs::SetFloat("k", -INFINITY); },
         [] { EXPECT_EQ(SecurePrefs::GetFloat("k"), -INFINITY); }, "-Infinity"},
        {"bool true", [] { SecurePrefs::SetBool("k", true); }, [] { EXPECT_TRUE(SecurePrefs::GetBool("k")); }, "True"},
        {"bool false", [] { SecurePrefs::SetBool("k", false); }, [] { EXPECT_FALSE(SecurePrefs::GetBool("k")); },
         "False"},
        {"big integer", [&] { SecurePrefs::SetBigInteger("k", big); },
         [&] { EXPECT_EQ(SecurePrefs::GetBigInteger("k"), big); }, "-123456789012345678901234567890123456789"},
        {"string", [] { SecurePrefs::SetString("k", "Zoë ✓ line"); },
         [] { EXPECT_EQ(SecurePrefs::GetString("k"), "Zoë ✓ line"); }, "Zoë ✓ line"},
        {"empty string", [] { SecurePrefs::SetString("k", ""); }, [] {
             // A missing key reads as "" as well, so the entry's presence is checked separately.
             EXPECT_TRUE(SecurePrefs::HasKey("k"));
             EXPECT_EQ(SecurePrefs::GetString("k"), "");
         },
         ""},
        {"json object", [] { SecurePrefs::SetJson("k", nlohmann::json{{"a", {1, 2}}, {"b", nullptr}}); },
         [] { EXPECT_EQ(SecurePrefs::GetJson("k"), (nlohmann::json{{"a", {1, 2}}, {"b", nullptr}})); },
         R"({"a":[1,2],"b":null})"},
        {"json text kept as given", [] { SecurePrefs::SetJson("k", "[1, \"two\", true]"); },
         [] { EXPECT_EQ(SecurePrefs::GetJson("k"), nlohmann::json::parse(R"([1,"two",true])")); },
         "[1, \"two\", true]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SecurePrefs::Reset();
        // Without removing both files, the start would load the "k" of the previous case.
        Engine::Files::Remove(SavePath());
        Engine::Files::Remove(BackupPath());
        ASSERT_EQ(Start(), "");
        c.set();
        c.check();
        SecurePrefs::SaveToDisk();
        Restart();
        c.check();
        auto plain = SecurePrefs::DeserializeToDictionary(ReadBytes(SavePath()));
        // The whole table is compared, so a leftover or extra entry fails the case too.
        EXPECT_EQ(plain, (std::map<std::string, std::string>{{"k", c.text}}));
    }
}

TEST_F(SecurePrefsTest, AFreshInstallStartsEmptyAndItsFirstSaveWritesTwoEqualFiles) {
    Engine::LogCapture log;
    ASSERT_EQ(Start(), "");
    EXPECT_TRUE(SecurePrefs::IsInitialized());
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"[Oriel] SecurePrefs has been initialized."}));
    EXPECT_EQ(SecurePrefs::GetString("missing"), "");
    EXPECT_EQ(SecurePrefs::GetInt("missing"), 0);
    EXPECT_EQ(SecurePrefs::GetLong("missing"), 0);
    EXPECT_EQ(SecurePrefs::GetFloat("missing"), 0.0f);
    EXPECT_FALSE(SecurePrefs::GetBool("missing"));
    EXPECT_EQ(SecurePrefs::GetBigInteger("missing"), 0);
    // Unlike the other getters, this one has no neutral value: a missing entry gives an empty
    // optional, not a JSON null.
    EXPECT_FALSE(SecurePrefs::GetJson("missing").has_value());
    // Starting alone creates no save file; the first save does.
    EXPECT_FALSE(Engine::Files::Exists(SavePath()));

    SecurePrefs::SaveToDisk();
    std::string save = ReadBytes(SavePath());
    EXPECT_EQ(save.size(), 16u);  // the padding block of the empty text
    EXPECT_EQ(ReadBytes(BackupPath()), save);
    EXPECT_EQ(Engine::KeyValueStore::GetString("Oriel_SecurePrefs_PersistentDataPath"), dir.Path());
}

TEST_F(SecurePrefsTest, AddsReadModifyWriteFromZero) {
    ASSERT_EQ(Start(), "");
    EXPECT_EQ(SecurePrefs::AddInt("i", 5), 5);
    // A missing entry counts as 0, so the first add gives 5 and this one 5 - 7 = -2. Each add
    // returns the new total.
    EXPECT_EQ(SecurePrefs::AddInt("i", -7), -2);
    EXPECT_EQ(SecurePrefs::GetInt("i"), -2);
    EXPECT_EQ(SecurePrefs::AddLong("l", 5000000000LL), 5000000000LL);
    // 0.5 and 0.25 have exact binary forms, so their sum can be compared with plain equality.
    EXPECT_EQ(SecurePrefs::AddFloat("f", 0.5f), 0.5f);
    EXPECT_EQ(SecurePrefs::AddFloat("f", 0.25f), 0.75f);
    mpz_class huge("100000000000000000000000000000");
    EXPECT_EQ(SecurePrefs::AddBigInteger("b", huge), huge);
    EXPECT_EQ(SecurePrefs::AddBigInteger("b", huge), huge * 2);
}

TEST_F(SecurePrefsTest, AValueOfTheWrongTypeRaisesInsteadOfGuessing) {
    ASSERT_EQ(Start(), "");
    SecurePrefs::SetString("word", "abc");
    SecurePrefs::SetLong("wide", 5000000000LL);
    SecurePrefs::SetString("spaced", "1 2");
    SecurePrefs::SetString("decimal", "1,5");
    SecurePrefs::SetString("json", "{oops");
    SecurePrefs::SetString("hugeJson", "[1e400]");  // the JSON reader refuses it with out_of_range
    // Text that is no number, a number out of range and broken JSON all raise the same exception
    // type, so a caller has one type to catch.
    EXPECT_THROW(SecurePrefs::GetInt("word"), std::invalid_argument);
    // 5000000000 is above 2147483647, the largest int, and must raise rather than be cut down to
    // 32 bits.
    EXPECT_THROW(SecurePrefs::GetInt("wide"), std::invalid_argument);  // a Long beyond 32 bits
    EXPECT_THROW(SecurePrefs::GetBool("word"), std::invalid_argument);
    EXPECT_THROW(SecurePrefs::GetBigInteger("spaced"), std::invalid_argument);
    EXPECT_THROW(SecurePrefs::GetLong("spaced"), std::invalid_argument);
    EXPECT_THROW(SecurePrefs::GetFloat("decimal"), std::invalid_argument);
    EXPECT_THROW(SecurePrefs::GetJson("json"), std::invalid_argument);
    EXPECT_THROW(SecurePrefs::GetJson("hugeJson"), std::invalid_argument);
    // The forms the getters accept beyond their own output.
    SecurePrefs::SetString("b", " tRuE ");
    SecurePrefs::SetString("n", "+17");
    SecurePrefs::SetString("e", "1E+10");
    // A bool ignores letter case and surrounding spaces, and numbers may have a leading plus or an
    // exponent.
    EXPECT_TRUE(SecurePrefs::GetBool("b"));
    EXPECT_EQ(SecurePrefs::GetInt("n"), 17);
    EXPECT_EQ(SecurePrefs::GetFloat("e"), 1e10f);
}

TEST_F(SecurePrefsTest, ReadsForPlayAnswerTheNeutralValueWarnOnceAndRepairTheEntry) {
    ASSERT_EQ(Start(), "");
    for (const char* key : {"i", "l", "f", "b", "big", "json", "sum", "low"}) SecurePrefs::SetString(key, "x1");
    // Replaces the bad text with a sound number, so that only the lower limit passed to ReadLong
    // can reject it.
    SecurePrefs::SetLong("low", -3);
    Engine::LogCapture log;
    // The second argument is the answer for an unusable entry, and it is also written back in its
    // place.
    EXPECT_EQ(SecurePrefs::ReadInt("i", 7), 7);
    EXPECT_EQ(SecurePrefs::ReadLong("l", 8), 8);
    EXPECT_EQ(SecurePrefs::ReadFloat("f", 0.5f), 0.5f);
    EXPECT_TRUE(SecurePrefs::ReadBool("b", true));
    EXPECT_EQ(SecurePrefs::ReadBigInteger("big", 9), 9);
    EXPECT_EQ(SecurePrefs::ReadJson("json"), std::nullopt);
    // The unusable text counts as 0, so the total is 0 + 2 and the entry becomes sound again.
    EXPECT_EQ(SecurePrefs::AddLong("sum", 2), 2) << "a bad count adds from 0";
    // The third argument is the lowest value allowed: -3 parses well but is below 0, so the
    // fallback is used.
    EXPECT_EQ(SecurePrefs::ReadLong("low", 0, 0), 0) << "below the lowest value allowed";
    const auto warnings = log.Texts(Engine::LogLevel::Warning);
    // One warning for each of the eight keys, in the order of the reads, which is why index 7
    // below belongs to "low".
    ASSERT_EQ(warnings.size(), 8u);
    EXPECT_THAT(warnings[0], ::testing::HasSubstr("\"i\""));
    EXPECT_THAT(warnings[0], ::testing::HasSubstr("\"x1\""));
    EXPECT_THAT(warnings[7], ::testing::HasSubstr("\"-3\""));

    // Repaired in place: the reads now find sound values and say nothing more.
    EXPECT_EQ(SecurePrefs::GetInt("i"), 7);
    EXPECT_EQ(SecurePrefs::GetLong("l"), 8);
    EXPECT_EQ(SecurePrefs::GetFloat("f"), 0.5f);
    EXPECT_TRUE(SecurePrefs::GetBool("b"));
    EXPECT_EQ(SecurePrefs::GetBigInteger("big"), 9);
    // JSON has no fallback to write back, so the repair removes the entry.
    EXPECT_FALSE(SecurePrefs::HasKey("json"));
    EXPECT_EQ(SecurePrefs::GetLong("low"), 0);
    EXPECT_EQ(SecurePrefs::ReadInt("i"), 7);
    // Still eight: the second read of "i" found the repaired 7 and added no warning.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning).size(), 8u);
    // A sound value passes through untouched, and a missing one is the getter's default.
    SecurePrefs::SetInt("good", 42);
    EXPECT_EQ(SecurePrefs::ReadInt("good", 7), 42);
    // The fallback is for unusable entries only. A missing one gives 0 here, not 7.
    EXPECT_EQ(SecurePrefs::ReadInt("missing", 7), 0);
}

TEST_F(SecurePrefsTest, KeysAreStoredEncipheredAndLookupsFindThem) {
    ASSERT_EQ(Start(), "");
    SecurePrefs::SetInt("a", 1);
    SecurePrefs::SetInt("b", 2);
    SecurePrefs::SetInt("a", 3);  // overwrites in place
    // The second write to "a" changed its value without moving it behind "b", so the table keeps
    // the order of first insertion.
    EXPECT_EQ(SecurePrefs::Keys(), (std::vector<std::string>{SecurePrefs::Encrypt("a"), SecurePrefs::Encrypt("b")}));
    // Lookups depend on this: the table holds enciphered keys, so a name is found only if it
    // enciphers to the same text each time.
    EXPECT_EQ(SecurePrefs::Encrypt("a"), SecurePrefs::Encrypt("a"));
    EXPECT_NE(SecurePrefs::Keys()[0], "a");
    EXPECT_EQ(SecurePrefs::Decrypt(SecurePrefs::Keys()[1]), "b");
    EXPECT_EQ(SecurePrefs::GetInt("a"), 3);

    EXPECT_TRUE(SecurePrefs::DeleteKey("a"));
    // The result tells whether an entry was removed, so a second delete answers false.
    EXPECT_FALSE(SecurePrefs::DeleteKey("a"));
    EXPECT_FALSE(SecurePrefs::HasKey("a"));
    EXPECT_TRUE(SecurePrefs::HasKey("b"));

    SecurePrefs::SaveToDisk();
    // Saved first, so the last check can tell an emptied table from emptied files.
    SecurePrefs::Clear();
    EXPECT_EQ(SecurePrefs::GetInt("b"), 0);
    EXPECT_TRUE(SecurePrefs::Keys().empty());
    // Clear leaves the files alone until the next save.
    EXPECT_EQ(SecurePrefs::DeserializeToDictionary(ReadBytes(SavePath())),
              (std::map<std::string, std::string>{{"b", "2"}}));
}

TEST_F(SecurePrefsTest, BeforeStartUpNothingIsWrittenAndTheTableIsOutOfReach) {
    SecurePrefs::SaveToDisk();
    // On a started store, losing focus triggers a save; before the start it must do nothing.
    Engine::AppEvents::FocusChanged().Invoke(false);
    EXPECT_FALSE(Engine::Files::Exists(SavePath()));
    EXPECT_FALSE(SecurePrefs::IsInitialized());
    // Saving and serializing quietly do nothing before the start, while reading or setting a value
    // raises. A caller that comes too early is told so, but an early focus event does no harm.
    EXPECT_FALSE(SecurePrefs::Serialize().has_value());
    EXPECT_THROW(SecurePrefs::GetInt("k"), std::logic_error);
    EXPECT_THROW(SecurePrefs::SetInt("k", 1), std::logic_error);
}

TEST_F(SecurePrefsTest, LosingFocusSavesAndRaisesTheSaveNotificationFirst) {
    ASSERT_EQ(Start(), "");
    SecurePrefs::SetInt("level", 3);
    int raised = 0;
    auto sub = Engine::Subscribe(SecurePrefs::OnBeforeSaveProgress(), [&] {
        ++raised;
        SecurePrefs::SetInt("cached", 99);  // a holder writes its cache just in time
    });
    // True means focus was gained, which must not save; only the loss of it does.
    Engine::AppEvents::FocusChanged().Invoke(true);
    EXPECT_FALSE(Engine::Files::Exists(SavePath()));
    Engine::AppEvents::FocusChanged().Invoke(false);
    EXPECT_EQ(raised, 1);
    // "cached" is in the file only because the notification ran before the table was written out.
    EXPECT_EQ(SecurePrefs::DeserializeToDictionary(ReadBytes(SavePath())),
              (std::map<std::string, std::string>{{"level", "3"}, {"cached", "99"}}));
    EXPECT_EQ(ReadBytes(BackupPath()), ReadBytes(SavePath()));
}

TEST_F(SecurePrefsTest, AFailedWriteLeavesTheBackupAndAFailedCopyKeepsTheSave) {
    ASSERT_EQ(Start(), "");
    SecurePrefs::SetInt("v", 1);
    SecurePrefs::SaveToDisk();

    // A temporary file or folder left at the old fixed name by a crash does not block the save.
    Engine::Files::CreateDirectories(SavePath() + ".tmp");
    SecurePrefs::SetInt("v", 2);
    {
        Engine::LogCapture log;
        SecurePrefs::SaveToDisk();
        EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    }
    EXPECT_EQ(SecurePrefs::DeserializeToDictionary(ReadBytes(SavePath())).at("v"), "2");
    // Kept to show later that the backup still holds exactly this save.
    const std::string secondSave = ReadBytes(SavePath());

    // A folder where the save goes makes the write fail (even for root).
    std::filesystem::rename(SavePath(), dir.File("aside.dat"));
    // A file cannot be replaced by a folder of the same name, so the save was moved aside first.
    Engine::Files::CreateDirectories(SavePath());
    SecurePrefs::SetInt("v", 3);
    {
        Engine::LogCapture log;
        SecurePrefs::SaveToDisk();
        ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
        EXPECT_THAT(log.Texts(Engine::LogLevel::Error)[0], ::testing::StartsWith("Error while saving data: "));
        EXPECT_THAT(log.Texts(Engine::LogLevel::Error)[0], ::testing::HasSubstr("it is a folder"));
    }
    // The copy step must not run after a failed write, or the last good state would be lost with
    // it.
    EXPECT_EQ(ReadBytes(BackupPath()), secondSave);
    // This call removes a folder only when it is empty and throws otherwise, so it also shows that
    // the failed save left nothing inside.
    std::filesystem::remove(SavePath());

    std::filesystem::remove(BackupPath());
    // Now the save path is free and the backup path is blocked, so the write succeeds and only the
    // copy fails.
    Engine::Files::CreateDirectories(BackupPath());
    {
        Engine::LogCapture log;
        SecurePrefs::SaveToDisk();
        ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
        EXPECT_THAT(log.Texts(Engine::LogLevel::Error)[0],
                    ::testing::StartsWith("Error while copying saving data: "));
    }
    // The value 3 stayed in memory through the failed save and reached the disk with this one,
    // despite the failed copy.
    EXPECT_EQ(SecurePrefs::DeserializeToDictionary(ReadBytes(SavePath())).at("v"), "3");
}

// Builds a file from plain save text, enciphering each entry text as the store does.
std::string FileOf(const std::string& plainText) {
    // Adds only the outer layer, made with the file key. The callers encipher the keys and values
    // with the entry key themselves before they build the plain text.
    return Oriel::AesEcbCipher(StoreTest::TestSettings().serializeKey).Encrypt(plainText);
}

TEST_F(SecurePrefsTest, ReadsEveryLineTerminatorAndRefusesMalformedTables) {
    ASSERT_EQ(Start(), "");
    // The plain text is a key line followed by its value line, each enciphered on its own.
    const std::string a = SecurePrefs::Encrypt("a"), one = SecurePrefs::Encrypt("1");
    const std::string b = SecurePrefs::Encrypt("b"), two = SecurePrefs::Encrypt("2");
    const std::map<std::string, std::string> both{{"a", "1"}, {"b", "2"}};
    EXPECT_EQ(SecurePrefs::DeserializeToDictionary(FileOf(a + "\n" + one + "\n" + b + "\n" + two + "\n")), both);
    // Mixes CR LF with a lone CR and leaves the last line open, and must still give the same two
    // entries.
    EXPECT_EQ(SecurePrefs::DeserializeToDictionary(FileOf(a + "\r\n" + one + "\r" + b + "\r\n" + two)), both);

    // The reason is only the start of the expected message.
    struct Bad {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Entries are counted from 1 as pairs of lines, so the second "a" is entry 2. In the last case
    // the outer layer uses the right key, so the refusal can only come from the entry's own
    // cipher.
    const std::vector<Bad> bad = {
        {"key without value", FileOf(a + "\n" + one + "\n" + b + "\n"), "the file ends with a key that has no value"},
        {"key twice", FileOf(a + "\n" + one + "\n" + a + "\n" + two + "\n"), "entry 2 repeats an earlier key"},
        {"not Base64", FileOf("a\n1\n"), "entry 1 cannot be deciphered"},
        {"foreign entry key", FileOf(Oriel::Base64::Encode(Oriel::AesEcbCipher("another-key-1234").Encrypt("a")) +
                                     "\n" + one + "\n"),
         "entry 1 cannot be deciphered"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // Caught by hand because the message is checked as well as the type; reaching ADD_FAILURE
        // means nothing was thrown.
        try {
            SecurePrefs::DeserializeToDictionary(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith(c.reason));
        }
    }
    // A refused file leaves the table as it was.
    SecurePrefs::SetInt("kept", 7);
    // In this file entry 1 is sound and only entry 2 is refused, so a table filled while reading
    // would have changed by then.
    EXPECT_THROW(SecurePrefs::Deserialize(bad[1].bytes), std::runtime_error);
    EXPECT_EQ(SecurePrefs::GetInt("kept"), 7);
}

}  // namespace
