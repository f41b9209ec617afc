#pragma once
#include "platform/AnalyticsRecords.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class GameEvent;

/// Stand-in for the publisher's analytics facility. Every event is appended
/// as one JSON line to analytics.jsonl in the persistent data directory and
/// kept in memory, so tests and tools can read what the game reported.
class Analytics {
public:
    static void GameStarted();
    static void SoftCurrencyBalance(int64_t balance);
    static void MissionStarted(const AnalyticsMission& mission);
    static void MissionCompleted(const AnalyticsMission& mission, int64_t userScore,
                                 const std::optional<AnalyticsReward>& reward = std::nullopt);
    static void MissionFailed(const AnalyticsMission& mission, int64_t userScore,
                              const std::optional<std::string>& terminationReason = std::nullopt);
    static void PowerUpUsed(const std::string& missionId, const std::string& missionType, int32_t missionAttempt,
                            const std::string& powerUpName, const std::string& missionName,
                            const nlohmann::json& additionalData = nullptr);
    static void EconomyEvent(const AnalyticsEconomy& economy);
    static void InterstitialShown(const std::string& placement, const std::string& network);
    static void InterstitialEnded(const std::string& placement, const std::string& network);
    static void InterstitialClicked(const std::string& placement, const std::string& network);
    static void RewardedVideoShown(const std::string& placement, const std::string& network, int32_t level,
                                   const nlohmann::json& additionalData = nullptr);
    static void RewardedVideoClicked(const std::string& placement, const std::string& network);
    static void RewardedVideoShowFailed(const std::string& placement, const std::string& network, int32_t errorCode);
    static void RewardedVideoCollected(const std::string& placement, const std::optional<AnalyticsReward>& reward,
                                       const nlohmann::json& additionalData = nullptr);
    /// Records a game event of any type (the custom events go through here).
    static void CustomEvent(const GameEvent& event);

    /// What has been recorded since the last Reset, oldest first.
    static const std::vector<AnalyticsEvent>& Events();
    /// Recorded events of one name.
    static std::vector<AnalyticsEvent> EventsNamed(const std::string& name);
    /// Forgets the recorded events (the file is left alone).
    static void Reset();
    /// Whether events are also appended to the file (on unless turned off).
    static void SetFileOutputEnabled(bool enabled);
    /// analytics.jsonl in the current persistent data directory.
    static std::string FilePath();

private:
    static void Record(std::string name, nlohmann::json fields);
};

}  // namespace Platform
