#pragma once
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace Engine {

/// The platform's small key-value settings store, kept as one JSON file in the
/// persistent data directory. Values live in memory until `Save` (the flush).
class KeyValueStore {
public:
    static bool HasKey(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Writes the file now.
    static void Save();
    /// Forgets the in-memory copy so the next access reads the file of the
    /// current data directory again (tests switch directories).
    static void Reload();

private:
    static nlohmann::json& Data();
};

}  // namespace Engine
