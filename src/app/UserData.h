#pragma once
#include "boosters/BoosterType.h"
#include "engine/Event.h"
#include "services/AnalyticsEvents.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Mintfall {

/// The player's progress: current level and attempt, coin balance, booster
/// stocks and introduced marks. Everything goes through the secure store and
/// reaches the disk with its next save; reads before the store has started
/// throw std::logic_error. It also gathers what was earned and spent since
/// the last economy analytics event.
class UserData {
public:
    static constexpr const char* PrefsUserCurrentLevel = "user_current_level_";
    static constexpr const char* PrefsUserLevelAttempt = "user_level_attempt_";
    static constexpr const char* PrefsUserLastClaimedCoinsLevel = "user_last_claimed_coins_level_";
    static constexpr const char* PrefsCurrencyCoins = "currency_coins";
    static constexpr const char* PrefsUserBoosters = "user_boosters_";
    /// Followed directly by the booster name, without a separator.
    static constexpr const char* PrefsUserBoostersIntroduced = "user_boosters_introduced";

    /// The level being played, as the puzzle scene's controller knows it.
    struct RunningLevel {
        int64_t level = 0;
        int32_t attempt = 0;
    };
    /// Answers the running level while a level is loaded, nothing otherwise.
    using RunningLevelSource = std::function<std::optional<RunningLevel>()>;

    /// Loads the booster stocks once; later calls do nothing until Clear.
    static void Initialize();
    /// The cached stock, 0 for a type not loaded.
    static int32_t Booster(BoosterType type);
    /// Raises the stock by `amount` (ignored for a type not loaded); only a
    /// positive amount notifies and counts towards the next economy event.
    static void AddBooster(BoosterType type, int32_t amount);
    /// Lowers the stock by `amount`, which may take it below 0; ignored for a
    /// type not loaded or whose stock is 0.
    static void UseBooster(BoosterType type, int32_t amount);
    static void SetBoosterIntroduced(BoosterType type);
    static bool IsBoosterIntroduced(BoosterType type);

    /// The coin balance, read from the store on first use.
    static int64_t Coins();
    /// Ignored when `value` <= 0.
    static void AddCoins(int64_t value, bool silent = false);
    /// Ignored when `value` <= 0. Does not check the balance: the caller
    /// decides whether a purchase is affordable.
    static void ConsumeCoins(int64_t value, bool silent = false);

    /// 0 when there is none; a stored level that is negative or not a number reads as none.
    static int64_t GetUserCurrentLevel(const std::string& mode);
    static void SetUserCurrentLevel(const std::string& mode, int64_t level);
    static int64_t GetUserLevelAttempt(const std::string& mode);
    static void SetUserLevelAttempt(const std::string& mode, int64_t attempt);
    static void ResetUserLevelAttempt(const std::string& mode);
    static int64_t GetUserLastClaimedCoinsLevel(const std::string& mode);
    static void SetUserLastClaimedCoinsLevel(const std::string& mode, int64_t level);
    /// The store key of the attempt count.
    static std::string GetPrefsUserLevelAttempt(const std::string& mode);

    /// The coins spent since the last call (always listed, also when 0); starts a new count.
    static Oriel::AnalyticsProducts GetAccumulatedConsumedCoins();
    /// The coins and boosters received since the last call; starts a new count.
    static Oriel::AnalyticsProducts GetAccumulatedProducts();
    static Oriel::AnalyticsReward GetAccumulatedRewards(const std::string& rewardName);
    /// {"mission_data": {mission_type, mission_name, mission_id, mission_attempt}}
    /// of the running level, or of the stored progress outside a level.
    static nlohmann::json GetMissionDataAsAdditionalData();
    /// Lets the puzzle scene's controller report the running level; an empty
    /// source (the default) means no level is running.
    static void SetRunningLevelSource(RunningLevelSource source);
    /// The running level as its source reports it; nothing outside a level.
    static std::optional<RunningLevel> GetRunningLevel();

    /// Drops the booster cache so the next Initialize reloads it.
    static void Clear();

    static Engine::Event<BoosterType>& onBoosterAdded();
    static Engine::Event<BoosterType>& onBoosterUsed();
    static Engine::Event<>& onCoinsAdded();
    static Engine::Event<>& onCoinsReduced();

    /// Back to the state at start-up: caches and counts empty, no listeners,
    /// no running-level source (tests).
    static void Reset();
};

}  // namespace Mintfall
