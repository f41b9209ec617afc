#pragma once
#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Oriel {

/// Named tunable values. Each is declared with a default, may be overridden
/// from a remote configuration source given to Load, and keeps its last value
/// in the secure store so that it survives restarts. Values are held as text
/// and converted to the requested type on reading.
class RemoteVars {
public:
    /// Store key of a variable; {0} is its id.
    static constexpr const char* PrefsRemoteVarsFormat = "Oriel_RemoteVars_{0}";

    /// Whether the remote source has a value for the id.
    using Validation = std::function<bool(const std::string& id)>;
    /// The new value text of the id, given its current text.
    using Reader = std::function<std::string(const std::string& id, const std::string& currentText)>;

    /// "Oriel_RemoteVars_" + id.
    static std::string GetSecurePrefsKey(const std::string& id);

    /// Declares a variable. Its value is the stored one when the store holds
    /// one, else `defaultValue`; with `lockToDefault` it keeps the default and
    /// Load leaves it alone. Throws std::invalid_argument for an id already
    /// declared (nothing changes then).
    template <class T>
    static void Add(const std::string& id, const T& defaultValue, bool lockToDefault = false) {
        AddText(id, ToText(defaultValue), lockToDefault);
    }
    /// The value converted to T; T's default (logged) for an undeclared id.
    /// Throws std::invalid_argument when the text is not a T.
    template <class T>
    static T Get(const std::string& id) {
        auto text = FindText(id);
        if (!text) return T{};
        return FromText<T>(id, *text);
    }
    static bool Has(const std::string& id);
    /// Sets and stores the value, locked or not; logged and ignored for an undeclared id.
    template <class T>
    static void ForceSet(const std::string& id, const T& value) {
        ForceSetText(id, ToText(value));
    }
    /// Takes the source's value of every declared, unlocked variable it
    /// validates, stores it, and marks the variables loaded. Logged and
    /// ignored before the store has started. Errors of the callbacks reach
    /// the caller, and the variables are then not marked loaded.
    static void Load(const Validation& validation, const Reader& read);
    /// Forgets the declarations; locks and the loaded mark stay.
    static void Clear();

    static bool HasBeenLoaded();
    static void SetHasBeenLoaded(bool value);

    /// Back to the state at start-up: nothing declared, locked or loaded (tests).
    static void Reset();

    // Value texts: numbers in the invariant form ("." decimal point, no
    // grouping), booleans as "True"/"False" (read in any case), text as is.
    static std::string ToText(const std::string& value) { return value; }
    static std::string ToText(const char* value) { return value; }
    static std::string ToText(bool value) { return value ? "True" : "False"; }
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    static std::string ToText(T value) {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }

private:
    static void AddText(const std::string& id, const std::string& text, bool lockToDefault);
    static std::optional<std::string> FindText(const std::string& id);
    static void ForceSetText(const std::string& id, const std::string& text);
    static bool ParseBool(const std::string& text, bool& value);
    [[noreturn]] static void ThrowNotA(const std::string& id, const std::string& text, const char* typeName);

    template <class T>
    static T FromText(const std::string& id, const std::string& text) {
        if constexpr (std::is_same_v<T, std::string>) {
            return text;
        } else if constexpr (std::is_same_v<T, bool>) {
            bool value = false;
            if (!ParseBool(text, value)) ThrowNotA(id, text, "bool");
            return value;
        } else {
            static_assert(std::is_arithmetic_v<T>, "remote variables hold text, booleans or numbers");
            T value{};
            const char* end = text.data() + text.size();
            auto result = std::from_chars(text.data(), end, value);
            if (result.ec != std::errc() || result.ptr != end) ThrowNotA(id, text, "number of the requested type");
            return value;
        }
    }
};

}  // namespace Oriel
