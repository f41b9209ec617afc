// Save files as the store reads them at start-up, with the shipped cipher keys
// (assets/settings/SecurePrefs.json). Random bytes almost never get past the
// file cipher's padding check, so every input is read three ways:
//   1. as the file itself;
//   2. as the file's deciphered text (enciphered here with the file key);
//   3. as plain entry lines, key then value (each line enciphered with the
//      store's entry encoding, then the whole text with the file key), which
//      reaches the typed getters with values of any form.
// Nothing touches the disk after start-up; a bad file must come back as
// std::runtime_error and a bad value as std::invalid_argument.
#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "services/AesEcbCipher.h"
#include "services/SecurePrefs.h"
#include "services/SecurePrefsSettings.h"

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
