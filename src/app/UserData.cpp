/*
 * Keeps a process-wide cache of coins and booster stocks in front of SecurePrefs, together with
 * running tallies for analytics. Changes go to the store first, and the cache takes the value the
 * store returns; listeners are then notified and the tallies grow. The GetAccumulated methods hand
 * a tally out and empty it, so an amount is reported once. Boosters must be loaded with Initialize
 * before they can change, while coins load themselves on first use. Levels and attempts are not
 * cached and go straight to the store.
 */
#include "app/UserData.h"

#include "services/ProcessState.h"
#include "services/SecurePrefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace Mintfall {

using Oriel::SecurePrefs;

namespace {

// Marks a balance that has not been read yet. It is the lowest int64 rather than 0 or -1, because
// an empty or negative balance is a real value that should stay cached.
constexpr int64_t NotLoaded = std::numeric_limits<int64_t>::min();

// Only `coins` and `boosters` mirror stored values. The tallies, the level source and the
// listeners live in memory and end with the process.
struct UserDataState {
    int64_t coins = NotLoaded;
    std::map<BoosterType, int32_t> boosters;
    // Kept in the order the boosters were first received, which is the order
    // the economy event lists them in.
    std::vector<std::pair<BoosterType, int32_t>> collectedBooster;
    // Wider than a stock so that large rewards cannot overflow the running sums.
    int64_t collectedCoins = 0;
    int64_t consumedCoins = 0;
    UserData::RunningLevelSource runningLevel;
    Engine::Event<BoosterType> onBoosterAdded;
    Engine::Event<BoosterType> onBoosterUsed;
    Engine::Event<> onCoinsAdded;
    Engine::Event<> onCoinsReduced;
};

// Built on first use, so code that runs during static initialization can reach the state whatever
// the order of the source files.
UserDataState& S() {
    static UserDataState state;
    return state;
}

const Oriel::ProcessState::Registration userDataRegistration{
    "UserData", Oriel::ProcessState::Stage::Game, &UserData::Reset, [] {
        // Reads the fields directly instead of calling Coins(), so taking this snapshot does not
        // touch the store. A balance not read yet shows up as the NotLoaded value.
        const UserDataState& s = S();
        nlohmann::json boosters = nlohmann::json::object();
        for (const auto& [type, count] : s.boosters) boosters[std::string(ToString(type))] = count;
        return nlohmann::json{
            {"coins", s.coins},
            {"boosters", boosters},
            {"collectedBooster", s.collectedBooster.size()},
            {"collectedCoins", s.collectedCoins},
            {"consumedCoins", s.consumedCoins},
            {"runningLevel", static_cast<bool>(s.runningLevel)},
            {"listeners",
             {s.onBoosterAdded.Count(), s.onBoosterUsed.Count(), s.onCoinsAdded.Count(), s.onCoinsReduced.Count()}}};
    }};

std::string BoosterKey(BoosterType type) { return UserData::PrefsUserBoosters + std::string(ToString(type)); }

std::string IntroducedKey(BoosterType type) {
    return UserData::PrefsUserBoostersIntroduced + std::string(ToString(type));
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

Oriel::AnalyticsProduct CoinProduct(int64_t amount) { return {"coin", "currency", amount}; }

// The lowest int32 has no positive counterpart, so negating it would overflow; it becomes the
// highest int32 instead, one short of the exact result.
int32_t Negated(int32_t amount) {
    return amount == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -amount;
}

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

void UserData::Initialize() {
    auto& s = S();
    // A filled map doubles as the "already loaded" mark, so no separate flag has to be kept in
    // step with it.
    if (!s.boosters.empty()) return;
    // Filled apart first, so that a failed read leaves the cache empty and a
    // later Initialize tries again rather than keeping half the stocks.
    std::map<BoosterType, int32_t> loaded;
    // A type left out of this list counts as not loaded: Booster answers 0 for it, and AddBooster
    // and UseBooster ignore it. A new booster type has to be added here as well.
    for (BoosterType type : {BoosterType::TempTray, BoosterType::Shuffle, BoosterType::MagicWand, BoosterType::Undo})
        loaded[type] = SecurePrefs::ReadInt(BoosterKey(type));
    s.boosters = std::move(loaded);
}

int32_t UserData::Booster(BoosterType type) {
    auto it = S().boosters.find(type);
    return it == S().boosters.end() ? 0 : it->second;
}

void UserData::AddBooster(BoosterType type, int32_t amount) {
    auto& s = S();
    auto it = s.boosters.find(type);
    if (it == s.boosters.end()) return;
    // A stock at the edge of its range stays there: a wrapped sum would turn
    // a gift into a debt (or a debt into a fortune).
    const int64_t wanted = std::clamp<int64_t>(int64_t{it->second} + amount, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    // The store is given the difference that survives the clamp, not the requested amount. A stock
    // of 2147483600 raised by 100 is clamped to 2147483647, so 47 is added. The difference is
    // never larger in size than `amount`, so the cast loses nothing.
    it->second = SecurePrefs::AddInt(BoosterKey(type), static_cast<int32_t>(wanted - it->second));
    if (amount <= 0) return;
    // Listeners run before the tally below is updated, so one that collects the accumulated
    // products does not yet see this gift.
    s.onBoosterAdded.Invoke(type);
    auto collected = std::find_if(s.collectedBooster.begin(), s.collectedBooster.end(),
                                  [type](const auto& entry) { return entry.first == type; });
    // The tally takes the full requested amount, even where the clamp above let less into the
    // stock.
    if (collected == s.collectedBooster.end()) s.collectedBooster.emplace_back(type, amount);
    else collected->second += amount;
}

void UserData::UseBooster(BoosterType type, int32_t amount) {
    auto& s = S();
    auto it = s.boosters.find(type);
    // Only a stock of exactly 0 is refused. With 2 in stock, using 5 leaves -3, and a stock
    // already below 0 can still be lowered.
    if (it == s.boosters.end() || it->second == 0) return;
    it->second = SecurePrefs::AddInt(BoosterKey(type), Negated(amount));
    s.onBoosterUsed.Invoke(type);
}

void UserData::SetBoosterIntroduced(BoosterType type) { SecurePrefs::SetBool(IntroducedKey(type), true); }

bool UserData::IsBoosterIntroduced(BoosterType type) { return SecurePrefs::ReadBool(IntroducedKey(type)); }

int64_t UserData::Coins() {
    auto& s = S();
    if (s.coins == NotLoaded) s.coins = SecurePrefs::ReadLong(PrefsCurrencyCoins);
    return s.coins;
}

void UserData::AddCoins(int64_t value, bool silent) {
    if (value <= 0) return;
    auto& s = S();
    // The sum is made in the store, so this works even if the balance was never read; the returned
    // value also replaces NotLoaded.
    s.coins = SecurePrefs::AddLong(PrefsCurrencyCoins, value);
    Oriel::AnalyticsEvents::SoftCurrencyBalance(s.coins);
    // `silent` holds back only the listeners; the balance event and the tally happen either way.
    if (!silent) s.onCoinsAdded.Invoke();
    s.collectedCoins += value;
}

void UserData::ConsumeCoins(int64_t value, bool silent) {
    // Besides ignoring empty purchases, this keeps the negation below in range: the lowest int64
    // is the one value that cannot be negated, and it stops here.
    if (value <= 0) return;
    auto& s = S();
    s.coins = SecurePrefs::AddLong(PrefsCurrencyCoins, -value);
    Oriel::AnalyticsEvents::SoftCurrencyBalance(s.coins);
    if (!silent) s.onCoinsReduced.Invoke();
    s.consumedCoins += value;
}

int64_t UserData::GetUserCurrentLevel(const std::string& mode) {
    return SecurePrefs::ReadLong(PrefsUserCurrentLevel + mode, 0, 0);
}
void UserData::SetUserCurrentLevel(const std::string& mode, int64_t level) {
    SecurePrefs::SetLong(PrefsUserCurrentLevel + mode, level);
}
int64_t UserData::GetUserLevelAttempt(const std::string& mode) {
    return SecurePrefs::ReadLong(GetPrefsUserLevelAttempt(mode), 0, 0);
}
void UserData::SetUserLevelAttempt(const std::string& mode, int64_t attempt) {
    SecurePrefs::SetLong(GetPrefsUserLevelAttempt(mode), attempt);
}
void UserData::ResetUserLevelAttempt(const std::string& mode) { SetUserLevelAttempt(mode, 0); }
int64_t UserData::GetUserLastClaimedCoinsLevel(const std::string& mode) {
    return SecurePrefs::ReadLong(PrefsUserLastClaimedCoinsLevel + mode, 0, 0);
}
void UserData::SetUserLastClaimedCoinsLevel(const std::string& mode, int64_t level) {
    SecurePrefs::SetLong(PrefsUserLastClaimedCoinsLevel + mode, level);
}
std::string UserData::GetPrefsUserLevelAttempt(const std::string& mode) { return PrefsUserLevelAttempt + mode; }

Oriel::AnalyticsProducts UserData::GetAccumulatedConsumedCoins() {
    Oriel::AnalyticsProducts products;
    products.virtualCurrencies = std::vector{CoinProduct(S().consumedCoins)};
    // Reading empties the tally, so the caller has to use the returned products; a second call
    // reports 0 coins.
    S().consumedCoins = 0;
    return products;
}

Oriel::AnalyticsProducts UserData::GetAccumulatedProducts() {
    auto& s = S();
    Oriel::AnalyticsProducts products;
    // Unlike the consumed coins, an empty tally adds no entry at all, so with nothing received the
    // products come back as constructed.
    if (s.collectedCoins > 0) {
        products.virtualCurrencies = std::vector{CoinProduct(s.collectedCoins)};
        s.collectedCoins = 0;
    }
    if (!s.collectedBooster.empty()) {
        std::vector<Oriel::AnalyticsProduct> items;
        for (const auto& [type, amount] : s.collectedBooster)
            items.push_back({"booster_" + Lower(ToString(type)), "power_up", amount});
        products.items = std::move(items);
        s.collectedBooster.clear();
    }
    return products;
}

// Draws on the same tallies as GetAccumulatedProducts, so whichever of the two is called first
// takes the amounts and leaves the other with nothing.
Oriel::AnalyticsReward UserData::GetAccumulatedRewards(const std::string& rewardName) {
    return {rewardName, GetAccumulatedProducts()};
}

std::optional<UserData::RunningLevel> UserData::GetRunningLevel() {
    // Calling an empty std::function throws, so a missing source is answered as no running level.
    if (S().runningLevel) return S().runningLevel();
    return std::nullopt;
}

nlohmann::json UserData::GetMissionDataAsAdditionalData() {
    std::optional<RunningLevel> running = GetRunningLevel();
    RunningLevel mission;
    if (running) {
        mission = *running;
    } else {
        mission.level = GetUserCurrentLevel("main");
        // Attempts are reported from 1 upwards: a stored 0, as left by ResetUserLevelAttempt, is
        // sent as 1.
        mission.attempt = ClampToInt32(std::max<int64_t>(GetUserLevelAttempt("main"), 1));
    }
    // The name carries the full 64-bit level while the id is clamped to 32 bits. Level 3000000000
    // gives "main_3000000000" with id 2147483647.
    return {{"mission_data",
             {{"mission_type", "main"},
              {"mission_name", "main_" + std::to_string(mission.level)},
              {"mission_id", ClampToInt32(mission.level)},
              {"mission_attempt", mission.attempt}}}};
}

void UserData::SetRunningLevelSource(RunningLevelSource source) { S().runningLevel = std::move(source); }

// The stored stocks and the tallies stay as they are. Until the next Initialize, Booster answers 0
// and booster changes are ignored.
void UserData::Clear() { S().boosters.clear(); }

Engine::Event<BoosterType>& UserData::onBoosterAdded() { return S().onBoosterAdded; }
Engine::Event<BoosterType>& UserData::onBoosterUsed() { return S().onBoosterUsed; }
Engine::Event<>& UserData::onCoinsAdded() { return S().onCoinsAdded; }
Engine::Event<>& UserData::onCoinsReduced() { return S().onCoinsReduced; }

// Touches memory only, so stored values survive and the next Coins() reads them again. The events
// are cleared in place, which keeps references handed out by the accessors above valid.
void UserData::Reset() {
    auto& s = S();
    s.coins = NotLoaded;
    s.boosters.clear();
    s.collectedBooster.clear();
    s.collectedCoins = 0;
    s.consumedCoins = 0;
    s.runningLevel = nullptr;
    s.onBoosterAdded.Clear();
    s.onBoosterUsed.Clear();
    s.onCoinsAdded.Clear();
    s.onCoinsReduced.Clear();
}

}  // namespace Mintfall
