/*
 * Serves settings from one JSON object held in memory. Getters and setters reach it through
 * Data(), which reads settings.json on the first access, so no separate load call is needed.
 * Setters change memory alone, and Save writes the whole object back. Reload drops the state, and
 * the next access starts over from the file.
 */
#include "engine/KeyValueStore.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>

namespace Engine {
namespace {
struct KvState {
    bool loaded = false;
    nlohmann::json data = nlohmann::json::object();
    // A folder that refuses the file is told once, and again only after a
    // save has got through; several callers save at start-up alone.
    bool toldCannotSave = false;
};
KvState& SharedStore() {
    static KvState s;
    return s;
}
std::string FilePath() { return Files::Join(Paths::PersistentDataDirectory(), "settings.json"); }
}  // namespace

nlohmann::json& KeyValueStore::Data() {
    auto& s = SharedStore();
    if (!s.loaded) {
        // Set before the read, so a missing or malformed file is tried once and not again on later
        // accesses until Reload.
        s.loaded = true;
        s.data = nlohmann::json::object();
        if (auto text = Files::ReadTextIfExists(FilePath())) {
            // With exceptions off, a parse error gives a discarded value. It fails is_object()
            // just as a valid array or number does, so both end in the log line below.
            auto parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed.is_object())
                s.data = std::move(parsed);
            else
                Log::Errorf("Ignoring malformed settings file {}", FilePath());
        }
    }
    return s.data;
}

bool KeyValueStore::HasKey(const std::string& key) { return Data().contains(key); }

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) {
    auto& d = Data();
    auto it = d.find(key);
    return it != d.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int KeyValueStore::GetInt(const std::string& key, int fallback) {
    auto& d = Data();
    auto it = d.find(key);
    // A value of another type counts as absent: a stored 3.5 or "3" gives the fallback here, while
    // GetFloat also accepts a stored integer.
    return it != d.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float KeyValueStore::GetFloat(const std::string& key, float fallback) {
    auto& d = Data();
    auto it = d.find(key);
    return it != d.end() && it->is_number() ? it->get<float>() : fallback;
}

// Replaces a value of any type, so GetInt on the same key gives its fallback afterwards.
void KeyValueStore::SetString(const std::string& key, const std::string& value) { Data()[key] = value; }
void KeyValueStore::SetInt(const std::string& key, int value) { Data()[key] = value; }
void KeyValueStore::SetFloat(const std::string& key, float value) { Data()[key] = value; }
void KeyValueStore::DeleteKey(const std::string& key) { Data().erase(key); }
void KeyValueStore::DeleteAll() { Data() = nlohmann::json::object(); }

void KeyValueStore::Save() {
    std::string error;
    if (Files::WriteTextAtomic(FilePath(), Data().dump(2), &error)) {
        SharedStore().toldCannotSave = false;
        return;
    }
    if (SharedStore().toldCannotSave) return;
    SharedStore().toldCannotSave = true;
    Log::Error(error);
}

// Unsaved changes are lost, and the next failed save is logged again.
void KeyValueStore::Reload() { SharedStore() = KvState{}; }

namespace {
// After the data folder: the store is read again from wherever that now points.
const ProcessState::Registration keyValueStoreRegistration{"KeyValueStore", ProcessState::Stage::Store, &KeyValueStore::Reload,
                                              [] { return nlohmann::json{{"loaded", SharedStore().loaded}, {"data", SharedStore().data}}; }};
}  // namespace

}  // namespace Engine
