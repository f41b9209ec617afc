/*
 * Holds declared variables as text in one shared state and mirrors changed values into
 * SecurePrefs. AddText picks the stored text or the default, Load and ForceSetText replace it
 * later, and FindText hands it to the typed readers. An unlocked declaration asks SecurePrefs,
 * which throws before its start-up, so the store has to start first.
 */
#include "services/RemoteVars.h"

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "services/SecurePrefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_map>
#include <vector>

namespace Oriel {

namespace {

struct RemoteVarsState {
    // Declaration order is kept so that Load visits variables predictably.
    std::vector<std::string> order;
    // Holds the same ids as order: AddText fills both and Clear empties both.
    std::unordered_map<std::string, std::string> varsDict;
    // Outlives Clear, so an id locked once is still skipped by Load after it is declared again.
    std::set<std::string> lockSet;
    bool hasBeenLoaded = false;
};

RemoteVarsState& SharedRemoteVars() {
    static RemoteVarsState state;
    return state;
}

void LogMissing(const std::string& id) { Engine::Log::Error("RemoteVars " + id + " does not exist."); }

}  // namespace

// Changing this prefix would cut every variable off from its stored value.
std::string RemoteVars::GetSecurePrefsKey(const std::string& id) { return "Oriel_RemoteVars_" + id; }

void RemoteVars::AddText(const std::string& id, const std::string& text, bool lockToDefault) {
    auto& s = SharedRemoteVars();
    if (s.varsDict.count(id)) throw std::invalid_argument("RemoteVars " + id + " is already declared.");
    std::string value = text;
    if (!lockToDefault) {
        const std::string key = GetSecurePrefsKey(id);
        // HasKey comes first because GetString gives "" for an absent key, which would replace the
        // default.
        if (SecurePrefs::HasKey(key)) value = SecurePrefs::GetString(key);
    }
    if (lockToDefault) s.lockSet.insert(id);
    s.varsDict.emplace(id, std::move(value));
    s.order.push_back(id);
}

std::optional<std::string> RemoteVars::FindText(const std::string& id) {
    auto it = SharedRemoteVars().varsDict.find(id);
    if (it == SharedRemoteVars().varsDict.end()) {
        LogMissing(id);
        return std::nullopt;
    }
    return it->second;
}

bool RemoteVars::Has(const std::string& id) { return SharedRemoteVars().varsDict.count(id) != 0; }

void RemoteVars::ForceSetText(const std::string& id, const std::string& text) {
    auto it = SharedRemoteVars().varsDict.find(id);
    if (it == SharedRemoteVars().varsDict.end()) {
        LogMissing(id);
        return;
    }
    // The store is written first, so if it throws, the value in memory stays as it was.
    SecurePrefs::SetString(GetSecurePrefsKey(id), text);
    it->second = text;
}

void RemoteVars::Load(const Validation& validation, const Reader& read) {
    if (!SecurePrefs::IsInitialized()) {
        Engine::Log::Error("RemoteVars requires SecurePrefs to be initialized.");
        return;
    }
    auto& s = SharedRemoteVars();
    // A copy, because a callback that declares or clears variables would change the vector during
    // the loop.
    const std::vector<std::string> ids = s.order;
    for (const auto& id : ids) {
        if (s.lockSet.count(id)) continue;
        if (!validation(id)) continue;
        // The callbacks may have cleared the declarations meanwhile.
        auto it = s.varsDict.find(id);
        if (it == s.varsDict.end()) continue;
        std::string text = read(id, it->second);
        // Looked up again because read may have changed the map and made the iterator invalid.
        it = s.varsDict.find(id);
        if (it == s.varsDict.end()) continue;
        // The text is not checked against a type here; one that does not convert makes a later Get
        // throw.
        SecurePrefs::SetString(GetSecurePrefsKey(id), text);
        it->second = std::move(text);
    }
    s.hasBeenLoaded = true;
}

void RemoteVars::Clear() {
    SharedRemoteVars().varsDict.clear();
    SharedRemoteVars().order.clear();
}

bool RemoteVars::HasBeenLoaded() { return SharedRemoteVars().hasBeenLoaded; }
void RemoteVars::SetHasBeenLoaded(bool value) { SharedRemoteVars().hasBeenLoaded = value; }

void RemoteVars::Reset() { SharedRemoteVars() = RemoteVarsState{}; }

// Accepts "TRUE" or "False" but not " true", as blanks are not removed. On failure value is left
// untouched.
bool RemoteVars::ParseBool(const std::string& text, bool& value) {
    std::string lower(text.size(), '\0');
    std::transform(text.begin(), text.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true") value = true;
    else if (lower == "false") value = false;
    else return false;
    return true;
}

void RemoteVars::ThrowNotA(const std::string& id, const std::string& text, const char* typeName) {
    throw std::invalid_argument("RemoteVars " + id + " holds \"" + text + "\", which is not a " + typeName + ".");
}

namespace {
// The state dump lists the ids and only the number of values, not their texts.
const Engine::ProcessState::Registration remoteVarsRegistration{
    "RemoteVars", Engine::ProcessState::Stage::Services, &RemoteVars::Reset, [] {
        const RemoteVarsState& s = SharedRemoteVars();
        return nlohmann::json{{"vars", s.order},
                              {"values", s.varsDict.size()},
                              {"locked", s.lockSet},
                              {"hasBeenLoaded", s.hasBeenLoaded}};
    }};
}  // namespace

}  // namespace Oriel
