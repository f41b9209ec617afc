/*
 * Checks UserData against a started SecurePrefs store: progress values, coins, booster stocks,
 * introduced flags, and the economy and mission data handed to analytics. Progress is read from
 * the store each time, while coins and boosters are cached, so many cases write to the store
 * directly to see which copy answers. Booster stocks have to be loaded with Initialize before they
 * can change. Gains and spending also gather in totals that are emptied when an analytics event
 * collects them.
 */
#include "app/UserData.h"
#include "engine/Log.h"
#include "platform/Analytics.h"
#include "services/SecurePrefs.h"
#include "support/StartedStoreFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

using Mintfall::BoosterType;
using Mintfall::UserData;
using Oriel::SecurePrefs;
using Platform::Analytics;
using Platform::AnalyticsProduct;

namespace Platform {
// Needed by the ElementsAre matchers. It sits in the namespace of AnalyticsProduct because gmock
// finds it there by argument-dependent lookup.
bool operator==(const AnalyticsProduct& a, const AnalyticsProduct& b) {
    return a.name == b.name && a.type == b.type && a.amount == b.amount;
}
// Lets a failed match print a product as coin/currency/30 instead of raw bytes.
void PrintTo(const AnalyticsProduct& p, std::ostream* os) { *os << p.name << "/" << p.type << "/" << p.amount; }
}  // namespace Platform

namespace {

class UserDataTest : public TestSupport::StartedStoreFixture {
protected:
    void SetUp() override {
        StartedStoreFixture::SetUp();
        Listen();
    }
    /// A fresh store and profile for the next case of a table.
    void Fresh() {
        // Rows of a table share one SetUp, so this repeats its work between them. Analytics is
        // cleared after the store has started, so nothing reported on the way counts for the row.
        SecurePrefs::Reset();
        ASSERT_EQ(Start(), "");
        Analytics::Reset();
        Listen();
    }
    void Listen() {
        UserData::Reset();
        boostersAdded.clear();
        boostersUsed.clear();
        coinsAddedCount = coinsReducedCount = 0;
        // The handles are fixture members next to the counters their handlers write to, so the
        // notifications last for the whole case.
        added = Engine::Subscribe(UserData::onBoosterAdded(), [this](BoosterType t) { boostersAdded.push_back(t); });
        used = Engine::Subscribe(UserData::onBoosterUsed(), [this](BoosterType t) { boostersUsed.push_back(t); });
        coinsAdded = Engine::Subscribe(UserData::onCoinsAdded(), [this] { ++coinsAddedCount; });
        coinsReduced = Engine::Subscribe(UserData::onCoinsReduced(), [this] { ++coinsReducedCount; });
    }
    void TearDown() override {
        UserData::Reset();
        StartedStoreFixture::TearDown();
    }
    // Balances in the order they were reported, so a case can follow each change and not just the
    // final value.
    std::vector<int64_t> ReportedBalances() const {
        std::vector<int64_t> out;
        for (const auto& e : Analytics::EventsNamed("soft_currency_balance")) out.push_back(e.fields["balance"]);
        return out;
    }

    std::vector<BoosterType> boostersAdded, boostersUsed;
    int coinsAddedCount = 0, coinsReducedCount = 0;
    Engine::Subscription added, used, coinsAdded, coinsReduced;
};

// One progress value with its expected store key and its accessors, already bound to the main
// mode.
struct KeyCase {
    const char* key;
    std::function<int64_t()> get;
    std::function<void(int64_t)> set;
};

TEST_F(UserDataTest, ProgressValuesDefaultToZeroAndLiveUnderTheirKeysPerMode) {
    const std::vector<KeyCase> cases = {
        {"user_current_level_main", [] { return UserData::GetUserCurrentLevel("main"); },
         [](int64_t v) { UserData::SetUserCurrentLevel("main", v); }},
        {"user_level_attempt_main", [] { return UserData::GetUserLevelAttempt("main"); },
         [](int64_t v) { UserData::SetUserLevelAttempt("main", v); }},
        {"user_last_claimed_coins_level_main", [] { return UserData::GetUserLastClaimedCoinsLevel("main"); },
         [](int64_t v) { UserData::SetUserLastClaimedCoinsLevel("main", v); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.get(), 0);
        c.set(5'000'000'000LL);  // beyond 32 bits: these are Long entries
        EXPECT_EQ(SecurePrefs::GetLong(c.key), 5'000'000'000LL);
        EXPECT_EQ(c.get(), 5'000'000'000LL);
        // Written past UserData, and the getter still sees it: progress values have no cache,
        // unlike the coins.
        SecurePrefs::SetLong(c.key, 3);
        EXPECT_EQ(c.get(), 3);
    }
    // Another mode keeps its own entries.
    EXPECT_EQ(UserData::GetUserCurrentLevel("bonus"), 0);
    EXPECT_EQ(UserData::GetPrefsUserLevelAttempt("main"), "user_level_attempt_main");
    UserData::ResetUserLevelAttempt("main");
    // The reset stores a 0 and does not delete the entry.
    EXPECT_TRUE(SecurePrefs::HasKey("user_level_attempt_main"));
    EXPECT_EQ(SecurePrefs::GetLong("user_level_attempt_main"), 0);
}

TEST_F(UserDataTest, NothingReachesTheDiskBeforeTheStoreSaves) {
    UserData::Initialize();
    UserData::SetUserCurrentLevel("main", 4);
    UserData::AddCoins(10);
    UserData::AddBooster(BoosterType::Undo, 2);
    EXPECT_FALSE(Engine::Files::Exists(SavePath()));
    Relaunch();
    // Drops what UserData holds in memory, so the values below can only have come from the store.
    UserData::Reset();
    UserData::Initialize();
    EXPECT_EQ(UserData::GetUserCurrentLevel("main"), 4);
    EXPECT_EQ(UserData::Coins(), 10);
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 2);
}

TEST_F(UserDataTest, CoinsAreReadOnceAndFollowEveryChange) {
    SecurePrefs::SetLong("currency_coins", 120);
    // This first read fills the cache with 120, which is why the direct write of 999 stays unseen.
    EXPECT_EQ(UserData::Coins(), 120);
    SecurePrefs::SetLong("currency_coins", 999);  // behind the cache's back
    EXPECT_EQ(UserData::Coins(), 120);

    UserData::AddCoins(30);  // adds to the stored balance, which the cache then takes
    // 999 + 30 = 1029: the sum starts from the stored balance, not from the cached 120, and
    // replaces the cache.
    EXPECT_EQ(UserData::Coins(), 1029);
    EXPECT_EQ(SecurePrefs::GetLong("currency_coins"), 1029);
    UserData::ConsumeCoins(1000);
    // 1029 - 1000 leaves 29, and 29 - 100 goes to -71. Callers have to compare the price with the
    // balance before they spend.
    UserData::ConsumeCoins(100);  // not checked against the balance
    EXPECT_EQ(UserData::Coins(), -71);
    EXPECT_EQ(SecurePrefs::GetLong("currency_coins"), -71);
    EXPECT_THAT(ReportedBalances(), testing::ElementsAre(1029, 29, -71));
    EXPECT_EQ(coinsAddedCount, 1);
    EXPECT_EQ(coinsReducedCount, 2);
}

TEST_F(UserDataTest, NonPositiveCoinAmountsAreRefusedAndSilentChangesOnlySkipTheNotification) {
    // One call on a balance of 50, with the expected balance, the notifications of each kind and
    // the number of balance events.
    struct Case {
        const char* name;
        std::function<void()> act;
        int64_t balance;
        int added, reduced;
        size_t balanceEvents;
    };
    const std::vector<Case> cases = {
        {"add 0", [] { UserData::AddCoins(0); }, 50, 0, 0, 0},
        {"add -5", [] { UserData::AddCoins(-5); }, 50, 0, 0, 0},
        {"consume 0", [] { UserData::ConsumeCoins(0); }, 50, 0, 0, 0},
        {"consume -5", [] { UserData::ConsumeCoins(-5); }, 50, 0, 0, 0},
        {"add 7", [] { UserData::AddCoins(7); }, 57, 1, 0, 1},
        {"add 7 silently", [] { UserData::AddCoins(7, true); }, 57, 0, 0, 1},
        {"consume 7", [] { UserData::ConsumeCoins(7); }, 43, 0, 1, 1},
        {"consume 7 silently", [] { UserData::ConsumeCoins(7, true); }, 43, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Has to come after Fresh and before any read of the coins, since the first read fixes the
        // cached balance.
        SecurePrefs::SetLong("currency_coins", 50);
        c.act();
        EXPECT_EQ(UserData::Coins(), c.balance);
        EXPECT_EQ(SecurePrefs::GetLong("currency_coins"), c.balance);
        EXPECT_EQ(coinsAddedCount, c.added);
        EXPECT_EQ(coinsReducedCount, c.reduced);
        EXPECT_EQ(Analytics::EventsNamed("soft_currency_balance").size(), c.balanceEvents);
        // Silent or not, what moved counts for the next economy event; refused amounts do not.
        const int64_t moved = c.balance - 50;
        // The spending list has its coin entry even when nothing was spent, so front() is valid in
        // every row. For consume 7 the balance is 43, moved is -7 and the entry holds 7.
        EXPECT_EQ(UserData::GetAccumulatedConsumedCoins().virtualCurrencies->front().amount, moved < 0 ? -moved : 0);
        // Gains behave differently: the list is absent unless coins were added, so spending leaves
        // it empty.
        EXPECT_EQ(UserData::GetAccumulatedProducts().virtualCurrencies.has_value(), moved > 0);
    }
}

TEST_F(UserDataTest, InitializeLoadsEveryStockOnceUntilCleared) {
    SecurePrefs::SetInt("user_boosters_TempTray", 1);
    SecurePrefs::SetInt("user_boosters_Shuffle", 2);
    SecurePrefs::SetInt("user_boosters_Undo", 3);
    SecurePrefs::SetInt("user_boosters_MagicWand", 4);
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 0);  // not loaded yet
    UserData::Initialize();
    // The stored stocks 1 to 4 follow the enum order, so each type must read as its own value plus
    // one; a mixed-up key would show.
    for (BoosterType t : Mintfall::AllBoosterTypes) EXPECT_EQ(UserData::Booster(t), static_cast<int>(t) + 1);

    SecurePrefs::SetInt("user_boosters_Undo", 30);
    // A second Initialize does nothing while the stocks are loaded, so the 30 written behind it is
    // not picked up.
    UserData::Initialize();
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 3);
    // Forgets the loaded stocks without writing them back: they read as 0 at once, yet the store
    // still holds 30 for the next Initialize.
    UserData::Clear();
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 0);
    UserData::Initialize();
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 30);
}

TEST_F(UserDataTest, ABadlyStoredStockReadsAsNoneAndTheOthersKeepTheirs) {
    SecurePrefs::SetInt("user_boosters_TempTray", 2);
    // An entry of the wrong type for a stock. It must cost only this booster its value and not
    // stop the loading of the others.
    SecurePrefs::SetString("user_boosters_Undo", "many");
    UserData::Initialize();
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), 2);
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 0);
    EXPECT_EQ(SecurePrefs::GetInt("user_boosters_Undo"), 0) << "repaired for the next save";
    // The stock is usable again and counts up from 0.
    UserData::AddBooster(BoosterType::Undo, 1);
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 1);
}

TEST_F(UserDataTest, BoosterStockChangesFollowTheirRules) {
    struct Case {
        const char* name;
        int32_t stock;
        std::function<void()> act;
        int32_t expected;
        std::vector<BoosterType> added, used;
    };
    const auto S = BoosterType::Shuffle;
    // Only a positive gain notifies, so a negative add lowers the stock quietly. UseBooster
    // refuses a stock of 0 but does not compare the amount with the stock: using 2 of 1 gives -1
    // and still notifies. Callers must check the amount themselves.
    const std::vector<Case> cases = {
        {"add 2", 1, [=] { UserData::AddBooster(S, 2); }, 3, {S}, {}},
        {"add 0 rewrites without notice", 1, [=] { UserData::AddBooster(S, 0); }, 1, {}, {}},
        {"add -1 lowers without notice", 1, [=] { UserData::AddBooster(S, -1); }, 0, {}, {}},
        {"use 1", 2, [=] { UserData::UseBooster(S, 1); }, 1, {}, {S}},
        {"use with stock 0 does nothing", 0, [=] { UserData::UseBooster(S, 1); }, 0, {}, {}},
        {"use 2 of 1 goes below zero", 1, [=] { UserData::UseBooster(S, 2); }, -1, {}, {S}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        SecurePrefs::SetInt("user_boosters_Shuffle", c.stock);
        // Comes after the stock is written and before the action, because changes made to unloaded
        // stocks are ignored.
        UserData::Initialize();
        c.act();
        EXPECT_EQ(UserData::Booster(S), c.expected);
        EXPECT_EQ(SecurePrefs::GetInt("user_boosters_Shuffle"), c.expected);
        EXPECT_EQ(boostersAdded, c.added);
        EXPECT_EQ(boostersUsed, c.used);
        // Other stocks are untouched.
        EXPECT_EQ(UserData::Booster(BoosterType::Undo), 0);
        // Neither loading nor changing another stock creates an entry for a booster that was never
        // stored.
        EXPECT_FALSE(SecurePrefs::HasKey("user_boosters_Undo"));
    }
}

TEST_F(UserDataTest, BoostersAreIgnoredUntilLoaded) {
    UserData::AddBooster(BoosterType::TempTray, 3);
    UserData::UseBooster(BoosterType::TempTray, 1);
    EXPECT_FALSE(SecurePrefs::HasKey("user_boosters_TempTray"));
    EXPECT_TRUE(boostersAdded.empty());
    EXPECT_TRUE(boostersUsed.empty());
    // The ignored gain is not gathered for analytics either, so reports cannot name boosters the
    // player never got.
    EXPECT_FALSE(UserData::GetAccumulatedProducts().items.has_value());
}

TEST_F(UserDataTest, IntroducedFlagsArePerBoosterAndKeyedWithoutSeparator) {
    for (BoosterType t : Mintfall::AllBoosterTypes) EXPECT_FALSE(UserData::IsBoosterIntroduced(t));
    UserData::SetBoosterIntroduced(BoosterType::MagicWand);
    // The type name follows the prefix directly, with no underscore as in the stock keys. Saved
    // profiles depend on the exact key; a changed one would make boosters count as not introduced
    // again.
    EXPECT_TRUE(SecurePrefs::GetBool("user_boosters_introducedMagicWand"));
    EXPECT_TRUE(UserData::IsBoosterIntroduced(BoosterType::MagicWand));
    EXPECT_FALSE(UserData::IsBoosterIntroduced(BoosterType::TempTray));
    EXPECT_FALSE(UserData::IsBoosterIntroduced(BoosterType::Shuffle));
    EXPECT_FALSE(UserData::IsBoosterIntroduced(BoosterType::Undo));
}

TEST_F(UserDataTest, EconomyProductsGatherUntilReportedAndThenStartAgain) {
    UserData::Initialize();
    // Nothing spent still reports one coin entry of 0.
    auto spent = UserData::GetAccumulatedConsumedCoins();
    EXPECT_THAT(*spent.virtualCurrencies, testing::ElementsAre(AnalyticsProduct{"coin", "currency", 0}));
    EXPECT_FALSE(spent.items.has_value());
    auto none = UserData::GetAccumulatedProducts();
    EXPECT_FALSE(none.virtualCurrencies.has_value());
    EXPECT_FALSE(none.items.has_value());

    UserData::AddBooster(BoosterType::Undo, 1);
    UserData::AddBooster(BoosterType::TempTray, 1);
    UserData::AddBooster(BoosterType::Undo, 1);
    UserData::AddBooster(BoosterType::MagicWand, 0);  // not a gain
    UserData::AddCoins(25);
    // Silent gains still count towards the report: 25 + 5 = 30.
    UserData::AddCoins(5, true);
    UserData::ConsumeCoins(12);
    // Collecting the reward empties the gathered gains but not the spending, so the 12 coins
    // consumed above are still there for the next call.
    auto reward = UserData::GetAccumulatedRewards("rv_booster_undo");
    EXPECT_EQ(reward.rewardName, "rv_booster_undo");
    EXPECT_THAT(*reward.products.virtualCurrencies, testing::ElementsAre(AnalyticsProduct{"coin", "currency", 30}));
    // Listed in the order first received.
    EXPECT_THAT(*reward.products.items, testing::ElementsAre(AnalyticsProduct{"booster_undo", "power_up", 2},
                                                             AnalyticsProduct{"booster_temptray", "power_up", 1}));
    EXPECT_THAT(*UserData::GetAccumulatedConsumedCoins().virtualCurrencies,
                testing::ElementsAre(AnalyticsProduct{"coin", "currency", 12}));

    // Both lists are absent again after the collection, so the same gain cannot be reported twice.
    auto after = UserData::GetAccumulatedProducts();
    EXPECT_FALSE(after.virtualCurrencies.has_value());
    EXPECT_FALSE(after.items.has_value());
    EXPECT_EQ(UserData::GetAccumulatedConsumedCoins().virtualCurrencies->front().amount, 0);

    // Gathering starts afresh: only this gain is listed, with none of the earlier boosters.
    UserData::AddBooster(BoosterType::MagicWand, 4);
    EXPECT_THAT(*UserData::GetAccumulatedProducts().items,
                testing::ElementsAre(AnalyticsProduct{"booster_magicwand", "power_up", 4}));
}

// The expected JSON for the main mode. The name is passed in and not built from the id, so the
// test spells out the form main_12 itself.
nlohmann::json Mission(const char* name, int id, int attempt) {
    return {{"mission_data",
             {{"mission_type", "main"}, {"mission_name", name}, {"mission_id", id}, {"mission_attempt", attempt}}}};
}

TEST_F(UserDataTest, MissionDataComesFromTheRunningLevelOrElseFromTheStoredProgress) {
    // A fresh profile outside the puzzle scene.
    EXPECT_EQ(UserData::GetMissionDataAsAdditionalData(), Mission("main_0", 0, 1));
    UserData::SetUserCurrentLevel("main", 12);
    UserData::SetUserLevelAttempt("main", 3);
    EXPECT_EQ(UserData::GetMissionDataAsAdditionalData(), Mission("main_12", 12, 3));

    std::optional<UserData::RunningLevel> running;
    // The source captures a local by reference, so it must be removed before the case ends. While
    // it returns an empty optional the stored progress is used, just as without a source.
    UserData::SetRunningLevelSource([&] { return running; });
    EXPECT_EQ(UserData::GetMissionDataAsAdditionalData(), Mission("main_12", 12, 3));  // no level loaded yet
    running = UserData::RunningLevel{41, 7};
    // The running level wins over the stored one for both id and attempt; the stored 12 and 3 are
    // not changed by it.
    EXPECT_EQ(UserData::GetMissionDataAsAdditionalData(), Mission("main_41", 41, 7));
    UserData::SetRunningLevelSource(nullptr);
    EXPECT_EQ(UserData::GetMissionDataAsAdditionalData(), Mission("main_12", 12, 3));
}

}  // namespace
