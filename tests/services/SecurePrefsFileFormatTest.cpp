/*
 * Checks the save file's bytes against a separate Python tool, in both directions. One test starts
 * the store on a file the tool made, reads its values and saves again, expecting identical bytes.
 * The other saves from the store, has the tool decode the file in a child process and compares the
 * JSON it prints. The first uses the keys kept beside the fixture file, the second the shared test
 * keys.
 */
#include "services/SecurePrefsTestSupport.h"

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

using Oriel::SecurePrefs;
using StoreTest::ReadBytes;
using StoreTest::StoreFixture;
using StoreTest::WriteBytes;

namespace {

const std::string kData = std::string(MINTFALL_TEST_DATA) + "/savefile";
const std::string kTool = std::string(MINTFALL_TEST_DATA) + "/../../tools/savefile/savefile.py";

// The keys the fixture was made with (an AES-192 file key, to cover a second key size).
Oriel::SecurePrefsSettings FixtureSettings() {
    auto text = Engine::Files::ReadText(kData + "/SecurePrefs.json");
    Oriel::SecurePrefsSettings s;
    s.Read(nlohmann::json::parse(text.value()));
    return s;
}

// The shell's status is 0 only when both programs are found, so one missing program is enough to
// skip the test.
bool ToolAvailable() { return std::system("command -v openssl >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1") == 0; }

// Returns what the command prints on standard output; error output is not captured. The status is
// the raw one from pclose, not an exit code: on Linux an exit code of 1 arrives as 256, so callers
// compare it with 0 only.
std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    // Appending exactly n bytes keeps zero bytes in the output, and a read of 0 ends the loop.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    *status = ::pclose(p);
    return out;
}

class SecurePrefsFileFormatTest : public StoreFixture {};

TEST_F(SecurePrefsFileFormatTest, ReadsASaveFileMadeByTheReferenceTool) {
    // tests/data/savefile/save.dat was written by tools/savefile from entries.json.
    Engine::Files::Copy(kData + "/save.dat", SavePath());
    // Set up before the start, because a fall back to the backup is reported as error lines during
    // it.
    Engine::LogCapture log;
    ASSERT_EQ(Start(FixtureSettings()), "");
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    EXPECT_EQ(SecurePrefs::GetInt("user_current_level_main"), 12);
    EXPECT_EQ(SecurePrefs::GetLong("currency_coins"), 9000000000LL);
    EXPECT_EQ(SecurePrefs::GetFloat("music_volume"), 0.25f);
    EXPECT_TRUE(SecurePrefs::GetBool("sound_sfx_enabled"));
    EXPECT_FALSE(SecurePrefs::GetBool("Oriel_Vibration_IsEnabled"));
    // A missing key reads as false too, so only this shows that the entry is really there.
    EXPECT_TRUE(SecurePrefs::HasKey("Oriel_Vibration_IsEnabled"));
    EXPECT_EQ(SecurePrefs::GetBigInteger("big_number"), mpz_class("-123456789012345678901234567890"));
    EXPECT_EQ(SecurePrefs::GetString("player_name"), "Zoë ✓");
    EXPECT_EQ(SecurePrefs::GetJson("booster_state"), nlohmann::json::parse(R"({"undo":[1,2],"on":true})"));
    EXPECT_EQ(SecurePrefs::Keys().size(), 8u);

    // Saving the same entries again gives the same bytes: the format is reproduced exactly.
    SecurePrefs::SaveToDisk();
    // Equal bytes need the entries in their old order and every value text unchanged.
    EXPECT_EQ(ReadBytes(SavePath()), ReadBytes(kData + "/save.dat"));
}

TEST_F(SecurePrefsFileFormatTest, TheReferenceToolDeciphersWhatTheStoreWrites) {
    if (!ToolAvailable()) GTEST_SKIP() << "openssl or python3 is not installed";
    ASSERT_EQ(Start(), "");
    SecurePrefs::SetInt("user_current_level_main", 31);
    SecurePrefs::SetFloat("ratio", -0.125f);
    SecurePrefs::SetString("text", "ünïcode, \"quoted\"");
    SecurePrefs::SetBigInteger("big", mpz_class("98765432109876543210"));
    SecurePrefs::SaveToDisk();

    auto s = StoreTest::TestSettings();
    int status = 0;
    std::string out = RunCommand("python3 '" + kTool + "' decode --key '" + s.key + "' --serialize-key '" + s.serializeKey +
                              "' '" + SavePath() + "'",
                          &status);
    // Stops here on failure, since parsing empty output would throw and hide the tool's status.
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(nlohmann::json::parse(out), (nlohmann::json{{"user_current_level_main", "31"},
                                                          {"ratio", "-0.125"},
                                                          {"text", "ünïcode, \"quoted\""},
                                                          {"big", "98765432109876543210"}}));
    // And it refuses the file with the wrong file key.
    RunCommand("python3 '" + kTool + "' decode --key '" + s.key + "' --serialize-key 'another-file-key' '" + SavePath() +
            "' 2>/dev/null",
        &status);
    EXPECT_NE(status, 0);
}

}  // namespace
