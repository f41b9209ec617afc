// Save files as the store reads them at start-up, with the shipped cipher keys
// (assets/settings/SecurePrefs.json). Random bytes almost never get past the
// file cipher's padding check, so every input is read three ways:
//   1. as the file itself;
//   2. as the file's deciphered text (enciphered here with the file key);
//   3. as plain entry lines, key then value (each line enciphered with the
//      store's entry encoding, then the whole text with the file key), which
//      reaches the typed getters with values of any form.
// Nothing touches the disk after start-up; a bad file must come back as
// std::runtime_error and a bad value as std::invalid_argument from the typed
// getters. The game itself never sees either: the values of every input are
// also stored under the keys the game and its services read, and those reads
// must answer without an error and leave values their own getters can read.
#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "services/AesEcbCipher.h"
#include "services/SecurePrefs.h"
#include "services/SecurePrefsSettings.h"
#include "app/UserData.h"
#include "boosters/BoosterType.h"
#include "feedback/SoundController.h"
#include "services/AdManager.h"
#include "services/Level.h"
#include "services/SessionManager.h"
#include "services/Vibration.h"

#include <gmpxx.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Oriel::SecurePrefs;

std::optional<Oriel::AesEcbCipher> fileCipher;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "save_file: %s\n", what);
    std::abort();
}

std::optional<std::map<std::string, std::string>> ReadDictionary(const std::string& bytes) {
    try {
        return SecurePrefs::DeserializeToDictionary(bytes);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// Lines at "\n" only: "\r" stays inside the entry text, where it is enciphered.
std::vector<std::string> PlainLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

template <class F>
void Typed(F&& get) {
    try {
        get();
    } catch (const std::invalid_argument&) {
        // The value is not of the getter's type: reported, not guessed.
    }
}

using Mintfall::BoosterType;
using Mintfall::UserData;

const BoosterType kBoosters[] = {BoosterType::TempTray, BoosterType::Shuffle, BoosterType::MagicWand,
                                 BoosterType::Undo};

// Every key the game and its services read during play, with the typed
// getter that must read it without an error once the game has read it.
std::vector<std::pair<std::string, void (*)(const std::string&)>> GameKeys() {
    auto asLong = [](const std::string& k) { (void)SecurePrefs::GetLong(k); };
    auto asInt = [](const std::string& k) { (void)SecurePrefs::GetInt(k); };
    auto asBool = [](const std::string& k) { (void)SecurePrefs::GetBool(k); };
    auto asFloat = [](const std::string& k) { (void)SecurePrefs::GetFloat(k); };
    std::vector<std::pair<std::string, void (*)(const std::string&)>> keys = {
        {std::string(UserData::PrefsUserCurrentLevel) + "main", asLong},
        {UserData::GetPrefsUserLevelAttempt("main"), asLong},
        {std::string(UserData::PrefsUserLastClaimedCoinsLevel) + "main", asLong},
        {UserData::PrefsCurrencyCoins, asLong},
        {Oriel::Level::GetPrefsKey("main"), asLong},
        {Oriel::Level::GetPrefsKey("main", "completed"), asLong},
        {Oriel::Level::GetPrefsKey("main", "1"), asFloat},
        {Oriel::SessionManager::PrefsSessionCount, asLong},
        {Mintfall::SoundController::PrefsSfxEnabled, asBool},
        {Oriel::Vibration::PrefsVibrationIsEnabled, asBool},
        {Oriel::AdManager::PrefsRemoveAds, asBool},
    };
    for (BoosterType b : kBoosters) {
        keys.emplace_back(std::string(UserData::PrefsUserBoosters) + std::string(Mintfall::ToString(b)), asInt);
        keys.emplace_back(std::string(UserData::PrefsUserBoostersIntroduced) + std::string(Mintfall::ToString(b)), asBool);
    }
    return keys;
}

void ReadAsTheGame(const std::vector<std::string>& values) {
    if (values.empty()) return;
    const auto keys = GameKeys();
    for (size_t i = 0; i < keys.size(); ++i) SecurePrefs::SetString(keys[i].first, values[i % values.size()]);
    try {
        UserData::Reset();
        UserData::Initialize();
        (void)UserData::Coins();
        (void)UserData::GetUserCurrentLevel("main");
        (void)UserData::GetUserLevelAttempt("main");
        (void)UserData::GetUserLastClaimedCoinsLevel("main");
        (void)UserData::GetMissionDataAsAdditionalData();
        for (BoosterType b : kBoosters) (void)UserData::IsBoosterIntroduced(b);
        (void)Oriel::Level::GetSelected("main");
        (void)Oriel::Level::GetCompletedLevels("main");
        (void)Oriel::Level::GetScore("main", 1);
        (void)Oriel::SessionManager::SessionCount();
        (void)Mintfall::SoundController::SfxEnabled();
        (void)Oriel::Vibration::IsEnabled();
        (void)Oriel::AdManager::HasRemoveAds();
    } catch (const std::exception&) {
        Fail("a stored value's error escaped a read of the game");
    }
    // Read once by the game, every value is one its own getter takes: the next save is sound.
    for (const auto& [key, get] : keys) {
        try {
            get(key);
        } catch (const std::exception&) {
            Fail("a value the game read was not repaired");
        }
    }
    for (const auto& key : keys) SecurePrefs::DeleteKey(key.first);
}

void ReadAsPlainEntries(const std::string& text) {
    std::vector<std::string> lines = PlainLines(text);
    std::string fileText;
    for (const std::string& line : lines) fileText += SecurePrefs::Encrypt(line) + "\n";

    const std::vector<std::string> before = SecurePrefs::Keys();
    try {
        SecurePrefs::Deserialize(fileCipher->Encrypt(fileText));
    } catch (const std::runtime_error&) {
        if (SecurePrefs::Keys() != before) Fail("a refused file changed the store");
        return;
    }

    std::map<std::string, std::string> expected;
    if (lines.size() % 2 != 0) Fail("a key without a value was accepted");
    for (size_t i = 0; i < lines.size(); i += 2)
        if (!expected.emplace(lines[i], lines[i + 1]).second) Fail("a repeated key was accepted");
    if (SecurePrefs::Keys().size() != expected.size()) Fail("the store holds another number of entries");

    for (const auto& entry : expected) {
        const std::string& key = entry.first;
        if (!SecurePrefs::HasKey(key)) Fail("an entry of the file is missing from the store");
        if (SecurePrefs::GetString(key) != entry.second) Fail("an entry reads back with another value");
        Typed([&] { (void)SecurePrefs::GetInt(key); });
        Typed([&] { (void)SecurePrefs::GetLong(key); });
        Typed([&] { (void)SecurePrefs::GetFloat(key); });
        Typed([&] { (void)SecurePrefs::GetBool(key); });
        Typed([&] { (void)SecurePrefs::GetBigInteger(key); });
        Typed([&] { (void)SecurePrefs::GetJson(key); });
    }

    auto saved = SecurePrefs::Serialize();
    if (!saved) Fail("a started store has nothing to save");
    if (ReadDictionary(*saved) != expected) Fail("a saved store reads back differently");

    std::vector<std::string> values;
    for (const auto& entry : expected) values.push_back(entry.second);
    ReadAsTheGame(values);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsoleEnabled(false);
    std::optional<nlohmann::json> record = Engine::Resources::LoadJson("settings/SecurePrefs");
    if (!record) Fail("assets/settings/SecurePrefs.json cannot be read");
    Oriel::SecurePrefsSettings settings;
    settings.Read(*record);

    // Start-up reads the data directory once; an empty one starts an empty store.
    std::string tmpl = (std::filesystem::temp_directory_path() / "mintfall-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) Fail("no temporary data directory");
    Engine::Paths::SetPersistentDataDirectory(tmpl);
    Engine::KeyValueStore::Reload();

    SecurePrefs module;
    module.ApplySettings(settings);
    Platform::Dispatcher dispatcher;
    Platform::Task started = module.Initialize(dispatcher, Platform::CoreData{});
    if (started.IsFaulted()) Fail(started.Error().c_str());
    fileCipher.emplace(settings.serializeKey);

    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)ReadDictionary(bytes);
    (void)ReadDictionary(fileCipher->Encrypt(bytes));
    ReadAsPlainEntries(bytes);
    return 0;
}
