/*
 * Keeps a table of text entries in memory, with keys and values both enciphered, and saves it as
 * one file enciphered again with a second cipher. Setters turn a value into text for WriteValue;
 * getters parse what ReadValue returns, and the Read methods repair an entry that does not parse.
 * Settings must be applied before Initialize, which builds the ciphers, loads the save file or its
 * backup and then lets SaveToDisk write. Everything shares one StoreState and no lock is taken
 * here, so calls must not overlap between threads.
 */
#include "services/SecurePrefs.h"

#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "services/AesEcbCipher.h"
#include "services/Base64.h"
#include "services/NumberCulture.h"

#include <gmpxx.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace Oriel {

namespace {

// Lives in Engine::KeyValueStore and not in the enciphered table, because the folder must be known
// before that table can be loaded.
constexpr const char* kPersistentDataPathKey = "Oriel_SecurePrefs_PersistentDataPath";

// Enciphered key to enciphered value, enumerated in insertion order, which is
// the order entries are saved in.
class Table {
public:
    // The pointer leads into the vector, so it is good only until the next Set or Erase.
    const std::string* Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // A replaced value keeps the position of its key, so rewriting an entry does not change the
    // save order.
    void Set(const std::string& key, std::string value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        // The index is filled before the append, when size() is still the position the new entry
        // will take: with three entries present the new one gets 3.
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    /// False when the key is already present.
    bool Add(const std::string& key, std::string value) {
        if (index_.count(key)) return false;
        Set(key, std::move(value));
        return true;
    }
    bool Erase(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        // Removing an entry shifts all later ones down, so the index is rebuilt. With A, B, C at
        // 0, 1, 2, erasing B moves C to 1. The cost grows with the size of the table.
        entries_.erase(entries_.begin() + static_cast<long>(it->second));
        index_.clear();
        for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
        return true;
    }
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
    // Maps each key to its position in entries_; both must change together or Find returns another
    // key's value.
    std::unordered_map<std::string, size_t> index_;
};

struct StoreState {
    SecurePrefsSettings settings;
    // Empty until StartUp, which is how Dict tells a store that has not started from one that has
    // no entries.
    std::optional<Table> dict;
    // Enciphers single keys and values, while fileCipher covers the text of the whole save file.
    std::optional<AesEcbCipher> entryCipher;
    std::optional<AesEcbCipher> fileCipher;
    // Set as the last step of StartUp; until then SaveToDisk does nothing, so a half-loaded table
    // cannot reach the disk.
    bool isInitialized = false;
    // Reason for the last failed write of the save file; empty again after a write succeeds.
    std::string saveFailure;
    Engine::Subscription focus;
};

StoreState& SharedPrefs() {
    static StoreState s;
    return s;
}

// Usable as soon as StartUp has set the table and the entry cipher, before isInitialized is true,
// because loading goes through it. It throws a plain logic_error, which the Read methods do not
// catch, so a call made too early is not mistaken for a bad entry.
Table& Dict(const char* operation) {
    auto& s = SharedPrefs();
    if (!s.dict || !s.entryCipher)
        throw std::logic_error(std::string("SecurePrefs.") + operation + " called before the store has started");
    return *s.dict;
}

const AesEcbCipher& EntryCipher() {
    if (!SharedPrefs().entryCipher) throw std::logic_error("SecurePrefs has no cipher before its start-up");
    return *SharedPrefs().entryCipher;
}

const AesEcbCipher& FileCipher() {
    if (!SharedPrefs().fileCipher) throw std::logic_error("SecurePrefs has no cipher before its start-up");
    return *SharedPrefs().fileCipher;
}

// The length is counted in bytes and not in characters: 16 ASCII letters pass, but 15 of them and
// one "é" make 17 bytes and are refused.
AesEcbCipher MakeCipher(const char* field, const std::string& keyText) {
    size_t n = keyText.size();  // std::string holds the UTF-8 bytes of the text
    if (n != 16 && n != 24 && n != 32)
        throw std::invalid_argument(std::string("SecurePrefs: the cipher key '") + field +
                                    "' must be 16, 24 or 32 bytes of UTF-8 text, but it has " + std::to_string(n) +
                                    (n == 0 ? " (no key in the settings record)" : ""));
    return AesEcbCipher(keyText);
}

std::string ReadAllBytes(const std::string& path) {
    std::error_code ec;
    // Checked apart because some platforms let a stream open a folder and fail only when it is
    // read.
    if (std::filesystem::is_directory(path, ec)) throw std::runtime_error(path + " is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    std::ostringstream ss;
    // An empty file sets the fail flag of ss and not of in, so "" is returned and ParseSaveFile
    // refuses it.
    ss << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return ss.str();
}

// Lines split at "\n", "\r" or "\r\n"; a final terminator ends the last line
// rather than starting an empty one.
std::vector<std::string> SplitLines(const std::string& text) {
    // For "a\r\nb\n" this gives "a" and "b": the "\r\n" pair counts as one break and nothing
    // follows the last "\n". Empty lines in between are kept, so the pairing of keys and values is
    // not shifted silently.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Reads a whole save file. Every entry is deciphered once here, so a file
// that opens with the file key but holds foreign entries is refused at start
// (and the backup used) instead of failing later inside game code.
Table ParseSaveFile(const std::string& bytes) {
    // Needs both ciphers but leaves the shared table alone, so it serves loading as well as
    // DeserializeToDictionary.
    if (bytes.empty()) throw std::runtime_error("the file is empty");
    std::string text;
    try {
        text = FileCipher().Decrypt(bytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("the file cannot be deciphered: ") + e.what());
    }
    auto lines = SplitLines(text);
    // Lines alternate between key and value, so an odd count means that the last value is missing.
    if (lines.size() % 2 != 0) throw std::runtime_error("the file ends with a key that has no value");
    Table table;
    for (size_t i = 0; i < lines.size(); i += 2) {
        try {
            // The results are dropped; only the exception matters. The table keeps the enciphered
            // lines as they were read.
            EntryCipher().Decrypt(Base64::Decode(lines[i]));
            EntryCipher().Decrypt(Base64::Decode(lines[i + 1]));
        } catch (const std::exception& e) {
            throw std::runtime_error("entry " + std::to_string(i / 2 + 1) + " cannot be deciphered: " + e.what());
        }
        if (!table.Add(lines[i], lines[i + 1]))
            throw std::runtime_error("entry " + std::to_string(i / 2 + 1) + " repeats an earlier key");
    }
    return table;
}

// Returns a view into the caller's text, which has to outlive it. Text made of blanks alone gives
// an empty view.
std::string_view Trim(std::string_view t) {
    const char* blanks = " \t\n\r\v\f";
    size_t b = t.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    size_t e = t.find_last_not_of(blanks);
    return t.substr(b, e - b + 1);
}

[[noreturn]] void NotOfType(const std::string& key, const char* type, const std::string& text, const char* why) {
    throw std::invalid_argument("SecurePrefs: the value of \"" + key + "\" is not " + type + " (\"" + text + "\": " +
                                why + ")");
}

// Decimal digits with an optional sign and blanks around, as the values are written.
template <class T>
T ParseInteger(const std::string& key, const char* type, const std::string& text) {
    // " +7 " is trimmed to "+7" and loses its plus, which from_chars does not accept, so 7 is
    // read.
    std::string_view t = Trim(text);
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-'))
        NotOfType(key, type, text, "no digits");
    T value{};
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // For an int32_t, "3000000000" ends here, while "12a" fails below because parsing stops before
    // the end of the text.
    if (ec == std::errc::result_out_of_range) NotOfType(key, type, text, "out of range");
    if (ec != std::errc() || end != t.data() + t.size()) NotOfType(key, type, text, "not a decimal number");
    return value;
}

// The first character is not required to be a digit, so the "Infinity", "-Infinity" and "NaN" that
// FloatText writes can be read back.
float ParseFloat(const std::string& key, const std::string& text) {
    std::string_view t = Trim(text);
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    // One plus has been removed already, so another one here means text such as "++1".
    if (t.empty() || t[0] == '+') NotOfType(key, "a Float", text, "no digits");
    float value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) NotOfType(key, "a Float", text, "out of range");
    if (ec != std::errc() || end != t.data() + t.size()) NotOfType(key, "a Float", text, "not a decimal number");
    return value;
}

std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest form of a float is far below 64 characters, so the error code needs no check.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);  // shortest text that reads back exactly
    return std::string(buf, end);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

mpz_class ParseBigInteger(const std::string& key, const std::string& text) {
    std::string_view t = Trim(text);
    std::string_view digits = t;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    // GMP itself would skip blanks between digits, so the form is checked first.
    if (digits.empty()) NotOfType(key, "a BigInteger", text, "no digits");
    // With every character known to be a digit, the sign is left out of the conversion and applied
    // afterwards: "-42" becomes 42 and is then negated.
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) NotOfType(key, "a BigInteger", text, "not a decimal number");
    mpz_class value(std::string(digits), 10);
    if (t[0] == '-') value = -value;
    return value;
}

// The plain value text of a key, if present.
std::optional<std::string> ReadValue(const char* operation, const std::string& key) {
    // Keys are compared in enciphered form. This works because the cipher gives the same output
    // for the same key text each time; a cipher with a random part would make every lookup miss.
    Table& dict = Dict(operation);
    const std::string* v = dict.Find(SecurePrefs::Encrypt(key));
    if (!v) return std::nullopt;
    return SecurePrefs::Decrypt(*v);
}

// Changes the table in memory only; the value reaches the disk at the next SaveToDisk.
void WriteValue(const char* operation, const std::string& key, const std::string& text) {
    Table& dict = Dict(operation);
    dict.Set(SecurePrefs::Encrypt(key), SecurePrefs::Encrypt(text));
}

// Built anew for each call, since PersistentDataPath may correct the remembered folder, and that
// correction writes to Engine::KeyValueStore.
std::string SavePath() { return Engine::Files::Join(SecurePrefs::PersistentDataPath(), SharedPrefs().settings.fileName); }
std::string BackupPath() {
    return Engine::Files::Join(SecurePrefs::PersistentDataPath(), SharedPrefs().settings.backupFileName);
}

// Loads the backup; logs and returns false when it cannot be read.
bool LoadBackup() {
    // Deserialize replaces the table only after a full parse, so a failure here leaves the empty
    // table that StartUp made.
    try {
        SecurePrefs::Deserialize(ReadAllBytes(BackupPath()));
        return true;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Error parsing backup file: ") + e.what());
        return false;
    }
}

// With both files unreadable the next save would overwrite them with an empty
// store. A copy of each is kept so the player's data is not destroyed; every
// such start keeps its own numbered copy ("save.dat.2.unreadable"), and only
// the most recent few are left so a file that never reads does not fill the disk.
constexpr int KeptUnreadableCopies = 5;

void KeepUnreadableFile(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".";
    const std::string suffix = ".unreadable";
    std::vector<long> numbers;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // The name must be longer than prefix and suffix together, so at least one character lies
        // between them. For "save.dat.2.unreadable" the prefix has 9 characters and the suffix 11,
        // which leaves "2".
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        long n = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The whole middle part has to be a positive number, so other files with a similar name
        // are neither counted nor removed.
        if (error == std::errc() && end == digits.data() + digits.size() && n > 0) numbers.push_back(n);
    }
    long next = 1;
    // One above the highest number found; gaps are not filled, so copies 2 and 5 lead to 6 and a
    // higher number is always the newer copy.
    for (long n : numbers) next = std::max(next, n + 1);
    const std::string kept = path + "." + std::to_string(next) + suffix;
    std::string reason;
    // Returning here skips the removal below, so older copies are not given up when no new one was
    // made.
    if (!Engine::Files::Copy(path, kept, &reason)) {
        Engine::Log::Warningf("The unreadable file {} could not be kept: {}", path, reason);
        return;
    }
    Engine::Log::Warningf("The unreadable file {} was kept as {}", path, kept);
    // With copies 1 to 5 present, next is 6 and the limit is 1, so copy 1 goes and 2 to 6 stay.
    for (long n : numbers)
        if (n <= next - KeptUnreadableCopies) Engine::Files::Remove(path + "." + std::to_string(n) + suffix);
}

void KeepUnreadableFiles() {
    for (const std::string& path : {SavePath(), BackupPath()})
        if (Engine::Files::Exists(path)) KeepUnreadableFile(path);
}

void StartUp() {
    auto& s = SharedPrefs();
    NumberCulture::UseDotDecimalSeparator();
    // Both ciphers first: a bad key fails the start-up before any state changes.
    AesEcbCipher entry = MakeCipher("key", s.settings.key);
    AesEcbCipher file = MakeCipher("serializeKey", s.settings.serializeKey);
    // The table and ciphers must be in place before any loading, because Deserialize throws
    // without them.
    s.dict.emplace();
    s.entryCipher.emplace(std::move(entry));
    s.fileCipher.emplace(std::move(file));
    s.focus = Engine::Subscribe(Engine::AppEvents::FocusChanged(), [](bool focused) {
        // Focus changes before the start-up has finished must not write an empty store.
        if (!focused && SecurePrefs::IsInitialized()) SecurePrefs::SaveToDisk();
    });

    const std::string path = SavePath();
    std::error_code ec;
    // An existing save file is tried first and the backup only if it fails. When neither can be
    // read, both are copied aside and the store starts empty.
    if (!std::filesystem::exists(path, ec)) {
        // Without any file this is a fresh install. A backup alone holds the
        // last complete save; starting empty would overwrite it at the next save.
        if (Engine::Files::Exists(BackupPath())) {
            Engine::Log::Error("Save file not found.");
            Engine::Log::Error("Loading from previous backup...");
            if (!LoadBackup()) KeepUnreadableFiles();
        }
    } else {
        try {
            SecurePrefs::Deserialize(ReadAllBytes(path));
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("Error parsing save file: ") + e.what());
            Engine::Log::Error("Loading from previous backup...");
            if (!LoadBackup()) KeepUnreadableFiles();
        }
    }
    // Reached even when neither file could be read, so the game can run and save with an empty
    // store.
    s.isInitialized = true;
    Engine::Log::Info("[Oriel] SecurePrefs has been initialized.");
}

}  // namespace

// Construction puts the shared settings back to their defaults, so ApplySettings has to come after
// it.
SecurePrefs::SecurePrefs() { SharedPrefs().settings = SecurePrefsSettings{}; }

// Exceptions from StartUp, such as a key of the wrong length, become a failed task instead of
// reaching the host.
Platform::Task SecurePrefs::Initialize(Platform::Dispatcher&, const Platform::CoreData&) {
    try {
        StartUp();
        return Platform::Task::Completed();
    } catch (const std::exception& e) {
        return Platform::Task::Failed(e.what());
    }
}

const Platform::SettingsRecord& SecurePrefs::GetSettings() const { return SharedPrefs().settings; }

void SecurePrefs::ApplySettings(const Platform::SettingsRecord& record) {
    auto* settings = dynamic_cast<const SecurePrefsSettings*>(&record);
    if (!settings) throw std::invalid_argument("SecurePrefs takes a SecurePrefsSettings record");
    // The record is copied. New cipher keys count only from the next StartUp, while new file names
    // are used by the next save.
    SharedPrefs().settings = *settings;
}

const SecurePrefsSettings& SecurePrefs::Settings() { return SharedPrefs().settings; }
bool SecurePrefs::IsInitialized() { return SharedPrefs().isInitialized; }

// The type is not stored with the text. An entry written by SetInt as "5" can be read by GetLong,
// while one holding "abc" makes GetInt throw.
void SecurePrefs::SetString(const std::string& key, const std::string& text) { WriteValue("SetString", key, text); }
void SecurePrefs::SetInt(const std::string& key, int32_t value) { WriteValue("SetInt", key, std::to_string(value)); }
void SecurePrefs::SetFloat(const std::string& key, float value) { WriteValue("SetFloat", key, FloatText(value)); }
void SecurePrefs::SetBool(const std::string& key, bool value) { WriteValue("SetBool", key, value ? "True" : "False"); }
void SecurePrefs::SetLong(const std::string& key, int64_t value) { WriteValue("SetLong", key, std::to_string(value)); }
void SecurePrefs::SetBigInteger(const std::string& key, const mpz_class& value) {
    WriteValue("SetBigInteger", key, value.get_str(10));
}
void SecurePrefs::SetJson(const std::string& key, const nlohmann::json& value) {
    // dump throws for strings that are not valid UTF-8; this happens before WriteValue runs, so
    // the old entry stays.
    WriteValue("SetJson", key, value.dump());
}
// The text is stored without being parsed, so malformed JSON shows up only in GetJson or ReadJson.
void SecurePrefs::SetJson(const std::string& key, const std::string& jsonText) { WriteValue("SetJson", key, jsonText); }

// An absent key and a stored empty text both give ""; HasKey tells them apart.
std::string SecurePrefs::GetString(const std::string& key) { return ReadValue("GetString", key).value_or(""); }

int32_t SecurePrefs::GetInt(const std::string& key) {
    auto v = ReadValue("GetInt", key);
    return v ? ParseInteger<int32_t>(key, "an Int", *v) : 0;
}

float SecurePrefs::GetFloat(const std::string& key) {
    auto v = ReadValue("GetFloat", key);
    return v ? ParseFloat(key, *v) : 0.0f;
}

bool SecurePrefs::GetBool(const std::string& key) {
    auto v = ReadValue("GetBool", key);
    if (!v) return false;
    std::string_view t = Trim(*v);
    if (EqualsIgnoringCase(t, "true")) return true;
    if (EqualsIgnoringCase(t, "false")) return false;
    // Does not return, which is why the function can end without a value.
    NotOfType(key, "a Bool", *v, "neither True nor False");
}

int64_t SecurePrefs::GetLong(const std::string& key) {
    auto v = ReadValue("GetLong", key);
    return v ? ParseInteger<int64_t>(key, "a Long", *v) : 0;
}

mpz_class SecurePrefs::GetBigInteger(const std::string& key) {
    auto v = ReadValue("GetBigInteger", key);
    return v ? ParseBigInteger(key, *v) : mpz_class(0);
}

// An absent key gives nullopt, while a stored "null" gives a filled optional that holds a JSON
// null. Parse errors are turned into invalid_argument, the type that ReadJson catches.
std::optional<nlohmann::json> SecurePrefs::GetJson(const std::string& key) {
    auto v = ReadValue("GetJson", key);
    if (!v) return std::nullopt;
    try {
        return nlohmann::json::parse(*v);
    } catch (const nlohmann::json::exception& e) {  // also out_of_range, for a number like 1e400
        throw std::invalid_argument("SecurePrefs: the value of \"" + key + "\" is not JSON: " + e.what());
    }
}

namespace {

// One bad entry, told once: the repair below makes later reads find the neutral value.
template <class T, class Get>
T ReadOr(const std::string& key, const T& neutral, const std::string& neutralText, Get get) {
    // Only invalid_argument counts as a bad entry; a store that has not started or an entry that
    // cannot be deciphered still throws to the caller. An absent key is no error either, so the
    // getter's own zero or false is returned and not the neutral value.
    try {
        return get();
    } catch (const std::invalid_argument& e) {
        Engine::Log::Warningf("{}; {} is used and saved in its place", e.what(), neutralText);
    }
    WriteValue("Read", key, neutralText);
    return neutral;
}

}  // namespace

int32_t SecurePrefs::ReadInt(const std::string& key, int32_t neutral) {
    return ReadOr(key, neutral, std::to_string(neutral), [&] { return GetInt(key); });
}

int64_t SecurePrefs::ReadLong(const std::string& key, int64_t neutral, int64_t lowest) {
    return ReadOr(key, neutral, std::to_string(neutral), [&] {
        const int64_t value = GetLong(key);
        // Thrown inside the callback so that a low value is repaired like malformed text: with
        // lowest 0, a stored "-5" is replaced by neutral. The neutral value itself is not compared
        // with lowest.
        if (value < lowest)
            throw std::invalid_argument("SecurePrefs: the value of \"" + key + "\" is below " + std::to_string(lowest) +
                                        " (\"" + std::to_string(value) + "\")");
        return value;
    });
}

float SecurePrefs::ReadFloat(const std::string& key, float neutral) {
    return ReadOr(key, neutral, FloatText(neutral), [&] { return GetFloat(key); });
}

bool SecurePrefs::ReadBool(const std::string& key, bool neutral) {
    return ReadOr(key, neutral, std::string(neutral ? "True" : "False"), [&] { return GetBool(key); });
}

mpz_class SecurePrefs::ReadBigInteger(const std::string& key) { return ReadBigInteger(key, 0); }

mpz_class SecurePrefs::ReadBigInteger(const std::string& key, const mpz_class& neutral) {
    return ReadOr(key, neutral, neutral.get_str(10), [&] { return GetBigInteger(key); });
}

std::optional<nlohmann::json> SecurePrefs::ReadJson(const std::string& key) {
    try {
        return GetJson(key);
    } catch (const std::invalid_argument& e) {
        Engine::Log::Warningf("{}; the entry is removed", e.what());
    }
    // JSON has no neutral value to write, so the entry is erased and later reads find nothing to
    // warn about.
    DeleteKey(key);
    return std::nullopt;
}

// Reads through ReadInt, so a malformed counter is repaired and not fatal. Adding 1 to 2147483647
// stores -2147483648.
int32_t SecurePrefs::AddInt(const std::string& key, int32_t delta) {
    // Wraps like the 32-bit sum it stands for instead of overflowing.
    auto sum = static_cast<int32_t>(static_cast<uint32_t>(ReadInt(key)) + static_cast<uint32_t>(delta));
    SetInt(key, sum);
    return sum;
}

// Ordinary float rounding applies: at 16777216 adding 1 changes nothing, as the next float is
// 16777218.
float SecurePrefs::AddFloat(const std::string& key, float delta) {
    float sum = ReadFloat(key) + delta;
    SetFloat(key, sum);
    return sum;
}

// Wraps at 64 bits through unsigned arithmetic, because signed overflow would be undefined.
int64_t SecurePrefs::AddLong(const std::string& key, int64_t delta) {
    auto sum = static_cast<int64_t>(static_cast<uint64_t>(ReadLong(key)) + static_cast<uint64_t>(delta));
    SetLong(key, sum);
    return sum;
}

mpz_class SecurePrefs::AddBigInteger(const std::string& key, const mpz_class& delta) {
    mpz_class sum = ReadBigInteger(key) + delta;
    SetBigInteger(key, sum);
    return sum;
}

// The value is not deciphered or parsed, so true does not mean that a typed getter will succeed.
bool SecurePrefs::HasKey(const std::string& key) { return Dict("HasKey").Find(Encrypt(key)) != nullptr; }
bool SecurePrefs::DeleteKey(const std::string& key) { return Dict("DeleteKey").Erase(Encrypt(key)); }

// Before the start-up the table stays absent, so Dict still reports calls made too early. The
// files keep their entries until the next save.
void SecurePrefs::Clear() {
    if (SharedPrefs().dict) SharedPrefs().dict.emplace();
}

// The keys are returned enciphered, in save order; Decrypt gives their plain form.
std::vector<std::string> SecurePrefs::Keys() {
    std::vector<std::string> keys;
    if (SharedPrefs().dict)
        for (auto& [k, v] : SharedPrefs().dict->Entries()) keys.push_back(k);
    return keys;
}

// Kept outside StoreState, so listeners are not removed when that state is replaced.
Engine::Event<>& SecurePrefs::OnBeforeSaveProgress() {
    static Engine::Event<> e;
    return e;
}

std::string SecurePrefs::PersistentDataPath() {
    // The remembered folder is honoured only when it is the folder this
    // settings file lies in: a copied profile must not write into the folder
    // it was copied from, and a path someone put in the file must not have
    // folders made for it.
    const std::string here = Engine::Paths::PersistentDataDirectory();
    const std::string stored = Engine::KeyValueStore::GetString(kPersistentDataPathKey);
    // The remembered spelling is returned, though the comparison uses its canonical form, so two
    // spellings of one folder count as equal.
    if (!stored.empty() && Engine::Paths::CanonicalFolder(stored) == here) return stored;
    if (!stored.empty())
        Engine::Log::Warningf("The data folder remembered in settings.json ({}) is not the folder that holds it; "
                              "{} is used and remembered instead",
                              stored, here);
    Engine::KeyValueStore::SetString(kPersistentDataPathKey, here);
    Engine::KeyValueStore::Save();
    return here;
}

// Cipher output can hold any byte, including a line break. Base64 turns it into text that fits the
// one-line-per-item save format.
std::string SecurePrefs::Encrypt(const std::string& text) { return Base64::Encode(EntryCipher().Encrypt(text)); }

std::string SecurePrefs::Decrypt(const std::string& text) { return EntryCipher().Decrypt(Base64::Decode(text)); }

// Each entry becomes two lines, key then value, both already enciphered, and the joined text is
// enciphered as a whole. The result is raw bytes, which is why files are read in binary mode.
std::optional<std::string> SecurePrefs::Serialize() {
    auto& s = SharedPrefs();
    if (!s.dict) return std::nullopt;
    std::string text;
    for (auto& [k, v] : s.dict->Entries()) {
        text += k;
        text += '\n';
        text += v;
        text += '\n';
    }
    return FileCipher().Encrypt(text);
}

void SecurePrefs::Deserialize(const std::string& bytes) {
    // Called only for its check, so that loading before the start-up throws.
    Dict("Deserialize");
    // Parsed aside and swapped in whole, so a damaged file never leaves half a store.
    SharedPrefs().dict = ParseSaveFile(bytes);
}

// Shows the content of a save without touching the live store, though the ciphers must exist. The
// map is sorted by plain key, so the save order is lost.
std::map<std::string, std::string> SecurePrefs::DeserializeToDictionary(const std::string& bytes) {
    Table table = ParseSaveFile(bytes);
    std::map<std::string, std::string> plain;
    for (auto& [k, v] : table.Entries()) plain.emplace(Decrypt(k), Decrypt(v));
    return plain;
}

const std::string& SecurePrefs::SaveFailure() { return SharedPrefs().saveFailure; }

Engine::Event<const std::string&>& SecurePrefs::OnSaveFailed() {
    static Engine::Event<const std::string&> e;
    return e;
}

void SecurePrefs::SaveToDisk() {
    if (!IsInitialized()) return;
    // Comes before Serialize so that values which listeners set now are part of this save.
    OnBeforeSaveProgress().Invoke();
    auto bytes = Serialize();
    if (!bytes) return;
    std::string error;
    const std::string path = SavePath();
    // Written beside and renamed over, so a crash leaves the old file or the new one.
    if (!Engine::Files::WriteTextAtomic(path, *bytes, &error)) {
        Engine::Log::Error("Error while saving data: " + error);
        // Stored before the event, so a listener that asks SaveFailure already sees the new
        // reason.
        SharedPrefs().saveFailure = error;
        OnSaveFailed().Invoke(error);
        return;
    }
    SharedPrefs().saveFailure.clear();
    // The backup is replaced only after the main file was written in full. If this copy fails it
    // is logged, but the save still counts as successful.
    if (!Engine::Files::Copy(path, BackupPath(), &error)) Engine::Log::Error("Error while copying saving data: " + error);
}

// Drops the table, ciphers, settings and focus subscription without saving, so changes since the
// last save are lost.
void SecurePrefs::Reset() { SharedPrefs() = StoreState{}; }

namespace {
// The dump gives counts, flags and the failure text; keys and values of the store are left out.
const Engine::ProcessState::Registration securePrefsRegistration{
    "SecurePrefs", Engine::ProcessState::Stage::Services, &SecurePrefs::Reset, [] {
        const StoreState& s = SharedPrefs();
        return nlohmann::json{{"isInitialized", s.isInitialized},
                              {"entries", s.dict ? s.dict->Entries().size() : size_t{0}},
                              {"ciphers", {s.entryCipher.has_value(), s.fileCipher.has_value()}},
                              {"saveFailure", s.saveFailure},
                              {"listeners", {SecurePrefs::OnBeforeSaveProgress().Count(), SecurePrefs::OnSaveFailed().Count()}}};
    }};
}  // namespace

}  // namespace Oriel
