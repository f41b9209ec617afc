/*
 * Loads the store's settings from JSON as one step: fields are read into a copy, the copy's file
 * names are checked, and only then does it replace the record. A throw at any point therefore
 * leaves the old settings in force. Clone carries the key texts along, while Write leaves them
 * out.
 */
#include "services/SecurePrefsSettings.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Oriel {

namespace {

void ReadText(const nlohmann::json& record, const char* field, std::string& into) {
    auto it = record.find(field);
    // An absent field keeps its current value, while a JSON null counts as present and throws.
    if (it == record.end()) return;
    if (!it->is_string()) throw std::invalid_argument(std::string("SecurePrefs settings: ") + field + " must be text");
    into = it->get<std::string>();
}

// The files live in the data directory; a name must not point elsewhere.
void CheckFileName(const char* field, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        throw std::invalid_argument(std::string("SecurePrefs settings: ") + field +
                                    " must be a plain file name, not \"" + name + "\"");
}

}  // namespace

void SecurePrefsSettings::Read(const nlohmann::json& record) {
    if (!record.is_object()) throw std::invalid_argument("SecurePrefs settings: the record must be a JSON object");
    SecurePrefsSettings next = *this;
    ReadText(record, "key", next.key);
    ReadText(record, "serializeKey", next.serializeKey);
    ReadText(record, "fileName", next.fileName);
    ReadText(record, "backupFileName", next.backupFileName);
    CheckFileName("fileName", next.fileName);
    CheckFileName("backupFileName", next.backupFileName);
    // Compares the merged names: on a default record, {"fileName": "backup.dat"} alone already
    // fails, since one file cannot be both save and backup.
    if (next.fileName == next.backupFileName)
        throw std::invalid_argument("SecurePrefs settings: fileName and backupFileName must differ");
    *this = std::move(next);
}

nlohmann::json SecurePrefsSettings::Write() const {
    // The key texts stay out of anything that may end up in a log or report.
    return {{"fileName", fileName}, {"backupFileName", backupFileName}};
}

std::unique_ptr<Platform::SettingsRecord> SecurePrefsSettings::Clone() const {
    return std::make_unique<SecurePrefsSettings>(*this);
}

}  // namespace Oriel
