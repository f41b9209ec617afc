#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Oriel {

/// Placeholder for a cloud-synchronised store: it keeps nothing, and every
/// read answers as for a missing value. Nothing in the game calls it.
class CloudPrefs {
public:
    static void SetString(const std::string& key, const std::string& text) {}
    static void SetLong(const std::string& key, int64_t value) {}
    static void SetFloat(const std::string& key, float value) {}
    static void SetBytes(const std::string& key, const std::string& bytes) {}
    static std::string GetString(const std::string& key) { return {}; }
    static int64_t GetLong(const std::string& key) { return 0; }
    static float GetFloat(const std::string& key) { return 0.0f; }
    static std::optional<std::string> GetBytes(const std::string& key) { return std::nullopt; }
    static bool Synchronize() { return false; }
    static void Clear() {}
};

}  // namespace Oriel
