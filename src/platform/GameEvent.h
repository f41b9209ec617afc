#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Platform {

enum class GameEventType { Mission, Progression, Economy, Ad, Custom };
const char* ToString(GameEventType type);

/// Base type of the analytics facility's game events: a name, a type, optional
/// additional data and an ordered parameter list, sent with `Fire`.
class GameEvent {
public:
    GameEvent(nlohmann::json additionalData, bool isCalledExplicitly);
    virtual ~GameEvent() = default;

    GameEventType EventType() const { return eventType_; }
    const std::string& EventName() const { return eventName_; }
    const nlohmann::json& AdditionalData() const { return additionalData_; }
    bool IsCalledExplicitly() const { return isCalledExplicitly_; }
    const std::vector<std::pair<std::string, nlohmann::json>>& Parameters() const { return parameters_; }

    /// Adds a parameter; an existing one keeps its value unless `overrideExisting`.
    void AddParameter(const std::string& name, nlohmann::json value, bool overrideExisting = false);
    /// The event name forwarded to the attribution SDK; none (empty) in the base.
    virtual std::string GetAttributionPayloadEventName() const { return {}; }
    /// Hands the event to the analytics facility.
    void Fire() const;

protected:
    void SetEventType(GameEventType type) { eventType_ = type; }
    void SetEventName(std::string name) { eventName_ = std::move(name); }

private:
    GameEventType eventType_ = GameEventType::Custom;
    std::string eventName_;
    nlohmann::json additionalData_;
    bool isCalledExplicitly_ = false;
    std::vector<std::pair<std::string, nlohmann::json>> parameters_;
};

}  // namespace Platform
