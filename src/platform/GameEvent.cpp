/*
 * Holds a game event's data and ordered parameters until Fire passes the event to Analytics, which
 * reads it through its accessors during the call.
 */
#include "platform/GameEvent.h"

#include "platform/Analytics.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Platform {

const char* ToString(GameEventType type) {
    switch (type) {
        case GameEventType::Mission: return "mission";
        case GameEventType::Progression: return "progression";
        case GameEventType::Economy: return "economy";
        case GameEventType::Ad: return "ad";
        case GameEventType::Custom: return "custom";
    }
    return "custom";
}

GameEvent::GameEvent(nlohmann::json additionalData, bool isCalledExplicitly)
    : additionalData_(std::move(additionalData)), isCalledExplicitly_(isCalledExplicitly) {}

void GameEvent::AddParameter(const std::string& name, nlohmann::json value, bool overrideExisting) {
    // The linear search matches the exact name and keeps names unique. An overriding value takes
    // the old one's position: setting A again in A, B leaves the order A, B.
    auto it = std::find_if(parameters_.begin(), parameters_.end(), [&](auto& p) { return p.first == name; });
    if (it == parameters_.end())
        parameters_.emplace_back(name, std::move(value));
    else if (overrideExisting)
        it->second = std::move(value);
}

void GameEvent::Fire() const { Analytics::CustomEvent(*this); }

}  // namespace Platform
