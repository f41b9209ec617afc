#pragma once
#include "platform/SettingsRecord.h"

#include <string>

namespace Oriel {

/// The store's settings record: the two cipher key texts and the file names.
/// The keys have no default; they are authored in assets/settings/SecurePrefs.json.
class SecurePrefsSettings : public Platform::SettingsRecord {
public:
    /// Key text of the entry cipher (keys and values).
    const std::string& Key() const { return key; }
    /// Key text of the file cipher.
    const std::string& SerializeKey() const { return serializeKey; }
    const std::string& FileName() const { return fileName; }
    const std::string& BackupFileName() const { return backupFileName; }

    /// Throws std::invalid_argument for a field that is not text, or a file
    /// name that would leave the data directory.
    void Read(const nlohmann::json& record) override;
    nlohmann::json Write() const override;
    std::unique_ptr<Platform::SettingsRecord> Clone() const override;

    std::string key;
    std::string serializeKey;
    std::string fileName = "save.dat";
    std::string backupFileName = "backup.dat";
};

}  // namespace Oriel
