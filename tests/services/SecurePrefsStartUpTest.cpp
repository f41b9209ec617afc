/*
 * Exercises how the store comes up: on missing, damaged or foreign files, in a copied data folder,
 * with unusable keys, inside a host with other modules, and under a locale that writes decimals
 * with a comma. Most tests put files or settings in place, start the store through the fixture,
 * then check the values it holds and the log lines it wrote. Start hands back the error text, so
 * an empty string means success. The store is reached through static calls and outlives a single
 * start, so tests that start it repeatedly call Reset or Restart in between.
 */
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "platform/SdkHost.h"
#include "services/ModuleRegistration.h"
#include "services/SdkModule.h"
#include "services/SecurePrefsTestSupport.h"
#include "services/AdManager.h"
#include "services/ServiceModules.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

using Engine::LogCapture;
using Engine::LogLevel;
using Oriel::SecurePrefs;
using StoreTest::ReadBytes;
using StoreTest::StoreFixture;
using StoreTest::WriteBytes;
using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

class SecurePrefsStartUpTest : public StoreFixture {
protected:
    // Writes a save file and its backup holding `value` under "level", as a real save would.
    void SaveLevel(const std::string& value, const Oriel::SecurePrefsSettings& settings = StoreTest::TestSettings()) {
        // Start reads whatever files are already in place, so a caller that wants "level" to be
        // the only entry must remove them first. The Reset at the end closes the store again,
        // leaving the next start to the caller.
        SecurePrefs::Reset();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(Start(settings), "");
        SecurePrefs::SetString("level", value);
        SecurePrefs::SaveToDisk();
        SecurePrefs::Reset();
    }
};

// What a case puts at a path. ForeignKey is a whole save made with another file key, Truncated is
// a real save cut short, Garbage has a valid length but meaningless content, and Folder is a
// directory standing where the file should be.
enum class FileState { Missing, Good, ForeignKey, Truncated, Empty, Garbage, Folder };

// One pairing of save and backup. The number of prefixes must equal the number of error lines, and
// the level tells which file was loaded, because each file is made with its own role, "save" or
// "backup", as the value.
struct FallbackCase {
    const char* name;
    FileState save;
    FileState backup;
    std::vector<std::string> errorPrefixes;  // the error lines, each by its start
    std::string level;                       // what the store holds afterwards ("" = empty)
};

TEST_F(SecurePrefsStartUpTest, DamagedSaveFilesFallBackToTheBackupWithTheFixedMessages) {
    // The good save is paired with a backup of another key, so reading the backup without need
    // would show up as an error line. A missing save is an error only when a backup exists; with
    // neither file it is a normal first start.
    const std::vector<FallbackCase> cases = {
        {"fresh install", FileState::Missing, FileState::Missing, {}, ""},
        {"good save", FileState::Good, FileState::ForeignKey, {}, "save"},
        {"save of another file key", FileState::ForeignKey, FileState::Good,
         {"Error parsing save file: the file cannot be deciphered: ", "Loading from previous backup..."}, "backup"},
        {"truncated save", FileState::Truncated, FileState::Good,
         {"Error parsing save file: the file cannot be deciphered: the data is not a whole number of 16-byte blocks",
          "Loading from previous backup..."},
         "backup"},
        {"empty save", FileState::Empty, FileState::Good,
         {"Error parsing save file: the file is empty", "Loading from previous backup..."}, "backup"},
        {"garbage save", FileState::Garbage, FileState::Good,
         {"Error parsing save file: the file cannot be deciphered: the padding is invalid",
          "Loading from previous backup..."},
         "backup"},
        {"bad save, bad backup", FileState::Garbage, FileState::Truncated,
         {"Error parsing save file: ", "Loading from previous backup...",
          "Error parsing backup file: the file cannot be deciphered: "},
         ""},
        {"bad save, no backup", FileState::Empty, FileState::Missing,
         {"Error parsing save file: the file is empty", "Loading from previous backup...",
          "Error parsing backup file: cannot read "},
         ""},
        {"save is a folder", FileState::Folder, FileState::Good,
         {"Error parsing save file: ", "Loading from previous backup..."}, "backup"},
        // The backup holds the last complete save: it is read rather than overwritten by an empty store.
        {"save missing, backup present", FileState::Missing, FileState::Good,
         {"Save file not found.", "Loading from previous backup..."}, "backup"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left a folder here, with or without content, hence remove_all.
        // The backup is a plain file in all of the cases.
        std::filesystem::remove_all(SavePath());
        Engine::Files::Remove(BackupPath());
        // Each file is made by a real save, then moved into place and damaged as asked.
        auto make = [&](FileState state, const std::string& target, const std::string& value) {
            // Nothing is staged for a missing file, and the rename loop below skips paths without
            // a staged file.
            if (state == FileState::Missing) return;
            if (state == FileState::Folder) {
                Engine::Files::CreateDirectories(target + ".staged");
                return;
            }
            auto settings = StoreTest::TestSettings();
            if (state == FileState::ForeignKey) settings.serializeKey = "another-file-key";
            SaveLevel(value, settings);
            std::string bytes = ReadBytes(SavePath());
            // A save is whole 16-byte blocks, so taking off 5 bytes leaves a remainder of 11 and
            // the length check refuses it before any padding is looked at.
            if (state == FileState::Truncated) bytes.resize(bytes.size() - 5);
            if (state == FileState::Empty) bytes.clear();
            // 64 bytes are four whole blocks, so the length check passes and the refusal has to
            // come from the padding.
            if (state == FileState::Garbage) bytes = std::string(64, '\x5a');
            // Both files go, or the next call of make would start its store on this one's files.
            Engine::Files::Remove(SavePath());
            Engine::Files::Remove(BackupPath());
            // SaveLevel writes to both real paths, so a finished file waits under another name
            // until its partner is made too. Without that, making the backup would overwrite the
            // save made just before it.
            WriteBytes(target + ".staged", bytes);
        };
        make(c.save, SavePath(), "save");
        make(c.backup, BackupPath(), "backup");
        for (const auto& path : {SavePath(), BackupPath()})
            if (std::filesystem::exists(path + ".staged")) std::rename((path + ".staged").c_str(), path.c_str());

        SecurePrefs::Reset();
        // Capturing begins only now, so the lines logged by the starts inside make are not
        // counted.
        LogCapture log;
        ASSERT_EQ(Start(), "");
        EXPECT_TRUE(SecurePrefs::IsInitialized());
        auto errors = log.Texts(LogLevel::Error);
        // Must stop on a mismatch, because the loop below uses the index of each error line to
        // look up its prefix.
        ASSERT_EQ(errors.size(), c.errorPrefixes.size()) << ::testing::PrintToString(errors);
        for (size_t i = 0; i < errors.size(); ++i) EXPECT_THAT(errors[i], StartsWith(c.errorPrefixes[i]));
        if (c.save == FileState::Folder) {
            EXPECT_THAT(errors[0], ::testing::HasSubstr("is a folder, not a file"));
        }
        // The same single line is expected in every case: damaged files cost data but do not make
        // the start-up fail.
        EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"[Oriel] SecurePrefs has been initialized."}));
        // A missing key also reads as "", so the key count on the next line is what proves the
        // table empty.
        EXPECT_EQ(SecurePrefs::GetString("level"), c.level);
        EXPECT_EQ(SecurePrefs::Keys().size(), c.level.empty() ? 0u : 1u);  // never half a table
    }
}

TEST_F(SecurePrefsStartUpTest, WithBothFilesUnreadableTheirBytesAreKeptBeforeTheNextSave) {
    // 48 and 32 bytes are whole blocks, so length alone does not condemn them. The different sizes
    // and fill bytes would show a copy taken from the wrong file.
    WriteBytes(SavePath(), std::string(48, '\x11'));
    WriteBytes(BackupPath(), std::string(32, '\x22'));
    ASSERT_EQ(Start(), "");
    // The copies must exist right after the start, since the save below replaces both originals.
    EXPECT_EQ(ReadBytes(SavePath() + ".1.unreadable"), std::string(48, '\x11'));
    EXPECT_EQ(ReadBytes(BackupPath() + ".1.unreadable"), std::string(32, '\x22'));
    SecurePrefs::SetInt("fresh", 1);
    SecurePrefs::SaveToDisk();
    Restart();
    EXPECT_EQ(SecurePrefs::GetInt("fresh"), 1);
}

TEST_F(SecurePrefsStartUpTest, EveryUnreadableStartKeepsItsOwnCopyAndOnlyTheLastFiveStay) {
    for (int start = 1; start <= 7; ++start) {
        // The start number is the fill byte, so each copy can be traced to the start that made it.
        WriteBytes(SavePath(), std::string(48, static_cast<char>(start)));
        WriteBytes(BackupPath(), std::string(32, static_cast<char>(start)));
        SecurePrefs::Reset();
        ASSERT_EQ(Start(), "");
        // Copy numbers keep rising even after old copies are dropped: start 7 gets 7, not the
        // freed 1.
        EXPECT_EQ(ReadBytes(SavePath() + "." + std::to_string(start) + ".unreadable"),
                  std::string(48, static_cast<char>(start)))
            << "start " << start << " wrote over an earlier copy";
    }
    // After seven starts the last five copies are 3 to 7, so 1 and 2 must be gone.
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(Engine::Files::Exists(SavePath() + "." + std::to_string(n) + ".unreadable"), n >= 3) << n;
}

TEST_F(SecurePrefsStartUpTest, TheDataFolderIsTheOneHoldingTheSettingsNotTheOneTheyRemember) {
    namespace fs = std::filesystem;
    SaveLevel("3");
    // Taken before the copy is played, as the reference for the untouched original.
    const std::string original = ReadBytes(SavePath());

    // A backup copy of the profile, played once, must not write over the original.
    TestSupport::TempDir copy;
    fs::copy(dir.Path(), copy.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Engine::Paths::SetPersistentDataDirectory(copy.Path());
    // The settings now come from the copied folder, but the path recorded in them is still that of
    // the first folder. That mismatch is what the start has to resolve.
    Engine::KeyValueStore::Reload();
    {
        LogCapture log;
        ASSERT_EQ(Start(), "");
        EXPECT_EQ(SecurePrefs::GetString("level"), "3");
        SecurePrefs::SetString("level", "4");
        SecurePrefs::SaveToDisk();
        const auto warnings = log.Texts(LogLevel::Warning);
        // One warning names both folders, the remembered one and the one in use.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], ::testing::HasSubstr(dir.Path()));
        EXPECT_THAT(warnings[0], ::testing::HasSubstr(copy.Path()));
    }
    // SavePath still points into the first folder, which is why the copy's file is read through
    // copy.File below.
    EXPECT_EQ(ReadBytes(SavePath()), original);
    EXPECT_EQ(SecurePrefs::DeserializeToDictionary(ReadBytes(copy.File("save.dat"))).at("level"), "4");
    EXPECT_EQ(Engine::KeyValueStore::GetString("Oriel_SecurePrefs_PersistentDataPath"), copy.Path());
    {
        LogCapture log;
        Restart();
        EXPECT_TRUE(log.Texts(LogLevel::Warning).empty()) << "said once, then the setting is right";
    }

    // A folder named in the settings file that is not this one gets no folders made for it.
    const std::string elsewhere = copy.File("elsewhere/deep");
    // Written to disk and reloaded, so the start meets the wrong path as it would in a new
    // process.
    Engine::KeyValueStore::SetString("Oriel_SecurePrefs_PersistentDataPath", elsewhere);
    Engine::KeyValueStore::Save();
    Engine::KeyValueStore::Reload();
    Restart();
    SecurePrefs::SaveToDisk();
    // Looks for the outer folder, so even a partly created path would be noticed.
    EXPECT_FALSE(fs::exists(copy.File("elsewhere")));
    // The value saved in the copy is still found, so the recorded path did not redirect the read
    // either.
    EXPECT_EQ(SecurePrefs::GetString("level"), "4");

    // A data folder named relative to where the game was started is kept by its full name.
    SecurePrefs::Reset();
    // The same place as copy.File("sub"), but expressed from the current working directory.
    const fs::path relative = fs::relative(fs::path(copy.Path()) / "sub", fs::current_path());
    ASSERT_TRUE(relative.is_relative());
    Engine::Paths::SetPersistentDataDirectory(relative.string());
    Engine::KeyValueStore::Reload();
    ASSERT_EQ(Start(), "");
    SecurePrefs::SaveToDisk();
    // A relative path would mean another folder when the game is next started from elsewhere, so
    // the full one has to be recorded.
    EXPECT_EQ(Engine::KeyValueStore::GetString("Oriel_SecurePrefs_PersistentDataPath"), copy.File("sub"));
    EXPECT_TRUE(Engine::Files::Exists(copy.File("sub/save.dat")));
}

TEST_F(SecurePrefsStartUpTest, KeysOfALengthAesCannotTakeFailTheStartUpClearly) {
    struct KeyCase {
        const char* name;
        std::string key;
        std::string serializeKey;
        std::string error;  // empty: accepted
    };
    const std::string e8 = "éééééééé";  // 8 characters, 16 bytes of UTF-8
    // Bytes count, not characters: 15 ASCII characters and one é make 17 bytes and are refused,
    // while eight é make 16 and pass. When both keys are empty, the entry key is the one reported.
    const std::vector<KeyCase> cases = {
        {"no keys", "", "", "SecurePrefs: the cipher key 'key' must be 16, 24 or 32 bytes of UTF-8 text, but it has 0 "
                            "(no key in the settings record)"},
        {"short entry key", "short", "0123456789abcdef",
         "SecurePrefs: the cipher key 'key' must be 16, 24 or 32 bytes of UTF-8 text, but it has 5"},
        {"long file key", "0123456789abcdef", std::string(33, 'x'),
         "SecurePrefs: the cipher key 'serializeKey' must be 16, 24 or 32 bytes of UTF-8 text, but it has 33"},
        {"16 characters, 17 bytes", "0123456789abcdeé", "0123456789abcdef",
         "SecurePrefs: the cipher key 'key' must be 16, 24 or 32 bytes of UTF-8 text, but it has 17"},
        {"8 characters of 2 bytes", e8, "0123456789abcdef", ""},
        {"AES-192 and AES-256", std::string(24, 'k'), std::string(32, 's'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SecurePrefs::Reset();
        auto settings = StoreTest::TestSettings();
        settings.key = c.key;
        settings.serializeKey = c.serializeKey;
        EXPECT_EQ(Start(settings), c.error);
        // A refused key must leave the store closed, not half started.
        EXPECT_EQ(SecurePrefs::IsInitialized(), c.error.empty());
    }
}

// Stand-ins for the modules that join the registry later, logging the lines those modules log.
template <int P>
class LaterModule : public Oriel::SdkModule {
public:
    // Each P gives a separate class with its own text, so a test can set the line without holding
    // the module instance, which the registration creates from the type alone.
    static std::string line;
    bool IsInitialized() const override { return done; }
    int32_t Priority() const override { return P; }
    Platform::Task Initialize(Platform::ModuleContext&) override {
        // The session counter uses the store from its own start-up on.
        if (P == 2) Engine::Log::Info(line + std::to_string(SecurePrefs::AddInt("Oriel_SessionManager_SessionCount", 1)));
        else Engine::Log::Info(line);
        done = true;
        return Platform::Task::Completed();
    }
    bool done = false;
};
template <int P> std::string LaterModule<P>::line;

TEST_F(SecurePrefsStartUpTest, TheHostStartsTheStoreFirstWithItsAuthoredRecord) {
    // Set before the host starts, because Initialize logs this text.
    LaterModule<2>::line = "[Oriel] SessionManager has been initialized. SessionCount: ";
    LaterModule<3>::line = "[Oriel] AdManager has been initialized.";
    LaterModule<4>::line = "[Oriel] AudioManager has been initialized.";
    LaterModule<5>::line = "[Oriel] LocalNotification has been initialized.";
    Platform::ModuleRegistry registry;
    // Registered from the highest priority number to the lowest, with the store's own group last,
    // so the order of the log lines can only come from the priorities. The store starts first
    // although it was registered late.
    Oriel::RegisterModule<LaterModule<5>>(registry, "LocalNotification");
    Oriel::RegisterModule<LaterModule<4>>(registry, "AudioManager");
    Oriel::RegisterModule<LaterModule<3>>(registry, "AdManager");
    Oriel::RegisterModule<LaterModule<2>>(registry, "SessionManager");
    Oriel::ServiceModules::Register(registry);

    LogCapture log;
    Platform::SdkHost host(registry);  // reads assets/settings/SecurePrefs.json
    host.Start();
    EXPECT_TRUE(host.IsInitialized());
    EXPECT_THAT(log.Texts(LogLevel::Info),
                ElementsAre("[Oriel] SecurePrefs has been initialized.",
                            "[Oriel] SessionManager has been initialized. SessionCount: 1",
                            "[Oriel] AdManager has been initialized.", "[Oriel] AudioManager has been initialized.",
                            "[Oriel] LocalNotification has been initialized.", "[Oriel] Vibration has been initialized.",
                            StartsWith("[SdkHost] ")));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    // The record's keys are in use, and they stay out of what the host shows of the record.
    EXPECT_EQ(SecurePrefs::Settings().Key().size(), 16u);
    EXPECT_EQ(*host.SettingsOf("SecurePrefs"), (nlohmann::json{{"fileName", "save.dat"}, {"backupFileName", "backup.dat"}}));
}

TEST_F(SecurePrefsStartUpTest, AHostWithABadKeyRecordReportsItAndTheStoreStaysClosed) {
    TestSupport::TempDir settingsDir;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the host reads it. The key has 9 bytes, the number the error message reports.
    std::ofstream(settingsDir.File("SecurePrefs.json")) << R"({"key": "too-short", "serializeKey": "fedcba9876543210"})";
    Engine::Runtime rt;  // as at launch, so only the store's failure and its consequences show
    Platform::ModuleRegistry registry;
    Oriel::ServiceModules::Register(registry);
    LogCapture log;
    Platform::SdkHost host(registry);
    host.SetSettingsDirectory(settingsDir.Path());
    host.Start();
    // Modules that need the store then fail in turn; the store's own report comes first.
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("[SdkHost] SecurePrefs failed in Initialize: SecurePrefs: the cipher key 'key' must be 16, "
                            "24 or 32 bytes of UTF-8 text, but it has 9",
                            "[SdkHost] SessionManager failed in Initialize: SessionManager requires SecurePrefs to be "
                            "initialized."));
    EXPECT_FALSE(SecurePrefs::IsInitialized());
    // The message may give a key's length but not its text, so each captured line is searched.
    for (auto& line : log.Texts()) EXPECT_EQ(line.find("too-short"), std::string::npos) << "a key text was logged";
    Oriel::AdManager::Reset();
}

// A numpunct of a language that writes "1 234 567,5".
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return sep; }
    // The byte 3 means groups of three, repeated leftwards: 1234567 is written as 1 234 567 when
    // the separator is a space.
    std::string do_grouping() const override { return "\3"; }
    explicit CommaDecimal(char s) : sep(s) {}
    char sep;
};

TEST_F(SecurePrefsStartUpTest, StartUpMakesTheDotTheDecimalSeparatorAndKeepsGrouping) {
    // The dot is the hard case: once it becomes the decimal point it cannot separate thousands as
    // well.
    for (char thousands : {' ', '.'}) {
        SCOPED_TRACE(std::string("thousands separator '") + thousands + "'");
        // The locale owns the facet and deletes it, since it was made with the default reference
        // count of 0.
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal(thousands)));
        {
            std::ostringstream before;
            before << 1.5;
            // Proves the comma locale is in force; otherwise the checks after the start would pass
            // without testing anything.
            ASSERT_EQ(before.str(), "1,5");
        }
        SecurePrefs::Reset();
        ASSERT_EQ(Start(), "");
        // A stream takes the global locale when it is constructed, so this one has to be made
        // after the start.
        std::ostringstream out;
        out << 1.5 << ' ' << 1234567;
        // Grouping stays, except where its separator would be the decimal point too.
        EXPECT_EQ(out.str(), thousands == ' ' ? "1.5 1 234 567" : "1.5 1234567");
        std::istringstream in("0.25");
        double parsed = 0;
        in >> parsed;
        EXPECT_EQ(parsed, 0.25);
        SecurePrefs::SetFloat("f", 2.75f);
        // The stored text must use the dot whatever the locale, or a save would not be readable
        // under another one.
        EXPECT_EQ(SecurePrefs::DeserializeToDictionary(*SecurePrefs::Serialize()).at("f"), "2.75");
        EXPECT_EQ(SecurePrefs::GetFloat("f"), 2.75f);
        // strtod follows the C locale, which is separate from the one the streams above use, so it
        // is checked on its own.
        EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
    }
}

}  // namespace
