#pragma once
#include "engine/Event.h"
#include "services/CoreModule.h"
#include "services/SecurePrefsSettings.h"
#include "services/SettingsProvider.h"

#include "services/BigIntegerFwd.h"
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Oriel {

/// The game's one durable store of player data: a process-wide table whose
/// keys and values are both enciphered text, saved as one enciphered file
/// with a backup copy. All state is static; the module object only lets the
/// SDK host configure and start it (first of all modules).
///
/// Getters, setters, HasKey and DeleteKey throw std::logic_error before
/// start-up has finished; scene code waits for IsInitialized.
class SecurePrefs : public CoreModule, public SettingsProvider {
public:
    /// Resets the settings record to its defaults (no keys).
    SecurePrefs();

    int32_t Priority() const override { return -1; }
    /// Reads the save file (or its backup); fails for keys AES cannot take.
    Platform::Task Initialize(Platform::Dispatcher& dispatcher, const Platform::CoreData& coreData) override;
    void OnInitialize(Platform::ModuleContext& context) override {}
    std::string Name() const override { return "SecurePrefs"; }
    const Platform::SettingsRecord& GetSettings() const override;
    void ApplySettings(const Platform::SettingsRecord& record) override;

    static const SecurePrefsSettings& Settings();
    static bool IsInitialized();

    static void SetString(const std::string& key, const std::string& text);
    static void SetInt(const std::string& key, int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetBool(const std::string& key, bool value);
    static void SetLong(const std::string& key, int64_t value);
    static void SetBigInteger(const std::string& key, const mpz_class& value);
    /// Stores the value written as JSON.
    static void SetJson(const std::string& key, const nlohmann::json& value);
    /// Stores JSON text as it is.
    static void SetJson(const std::string& key, const std::string& jsonText);
    static void SetJson(const std::string& key, const char* jsonText) { SetJson(key, std::string(jsonText)); }

    // Typed getters return the default for a missing key and throw
    // std::invalid_argument when the stored text is not of their type.
    static std::string GetString(const std::string& key);
    static int32_t GetInt(const std::string& key);
    static float GetFloat(const std::string& key);
    static bool GetBool(const std::string& key);
    static int64_t GetLong(const std::string& key);
    static mpz_class GetBigInteger(const std::string& key);
    /// The parsed value, or nothing for a missing key.
    static std::optional<nlohmann::json> GetJson(const std::string& key);

    // Reads for play. A stored text that is not of the type asked for (or,
    // with a lower bound, a value below it) is bad input like a damaged file:
    // one warning names the key and the text, the read answers `neutral`, and
    // the entry is set to `neutral` so that the next save repairs the file.
    // A missing key still reads as the getter's default.
    static int32_t ReadInt(const std::string& key, int32_t neutral = 0);
    static int64_t ReadLong(const std::string& key, int64_t neutral = 0,
                            int64_t lowest = std::numeric_limits<int64_t>::min());
    static float ReadFloat(const std::string& key, float neutral = 0);
    static bool ReadBool(const std::string& key, bool neutral = false);
    static mpz_class ReadBigInteger(const std::string& key);
    static mpz_class ReadBigInteger(const std::string& key, const mpz_class& neutral);
    /// Nothing for a missing key; text that is not JSON is warned about and removed.
    static std::optional<nlohmann::json> ReadJson(const std::string& key);

    /// Read, add, write; each returns the new value. A stored value of the
    /// wrong type counts as 0 (warned about, as the reads for play do).
    static int32_t AddInt(const std::string& key, int32_t delta);
    static float AddFloat(const std::string& key, float delta);
    static int64_t AddLong(const std::string& key, int64_t delta);
    static mpz_class AddBigInteger(const std::string& key, const mpz_class& delta);

    static bool HasKey(const std::string& key);
    /// Whether the entry existed.
    static bool DeleteKey(const std::string& key);
    /// Empties the table in memory; the files keep their contents until the next save.
    static void Clear();
    /// The table's keys as stored, that is enciphered, in save order.
    static std::vector<std::string> Keys();

    /// Raised at the start of every save so holders of cached values can store them first.
    static Engine::Event<>& OnBeforeSaveProgress();
    /// The data directory of the save files, fixed on the first run.
    static std::string PersistentDataPath();

    /// Base64 of the entry cipher applied to the text's bytes.
    static std::string Encrypt(const std::string& text);
    /// The inverse of Encrypt; throws for text that does not decipher.
    static std::string Decrypt(const std::string& text);
    /// The save file bytes of the current table, or nothing before start-up.
    static std::optional<std::string> Serialize();
    /// Replaces the table by a save file's entries, all or nothing; throws
    /// std::runtime_error with the reason when the file cannot be read.
    static void Deserialize(const std::string& bytes);
    /// A save file's entries, deciphered, leaving the store untouched.
    static std::map<std::string, std::string> DeserializeToDictionary(const std::string& bytes);
    /// Writes the save file, then copies it over the backup.
    static void SaveToDisk();
    /// Why the last save could not write the save file; empty when it did
    /// (or no save has run yet). The player's progress since is not on disk.
    static const std::string& SaveFailure();
    /// Raised with the reason whenever a save fails to write the save file.
    static Engine::Event<const std::string&>& OnSaveFailed();

    /// Back to the state before start-up, with default settings (tests).
    static void Reset();
};

}  // namespace Oriel
