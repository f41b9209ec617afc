// Games booted one after another in one process (the measuring runs, these
// tests) depend on one reset of everything the process keeps: a piece of
// process state left out of it makes the second game differ from the first.
#include "GameHarness.h"

#include "app/UserData.h"
#include "autoplay/Autoplay.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "engine/Files.h"
#include "engine/StateDump.h"
#include "platform/AdMediation.h"
#include "platform/Analytics.h"
#include "platform/NativeDialog.h"
#include "services/AdManager.h"
#include "services/Level.h"
#include "services/RewardedAdProvider.h"
#include "services/SecurePrefs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// What a reset must bring back, read without starting anything.
nlohmann::json Observable() {
    nlohmann::json coins = nlohmann::json::array();
    for (int c = 0; c <= static_cast<int>(Mintfall::ColorType::Fake); ++c)
        coins.push_back(Mintfall::Coin::GetCount(static_cast<Mintfall::ColorType>(c)));
    nlohmann::json sections = nlohmann::json::object();
    Engine::StateDump::WriteSections(sections);
    nlohmann::json ads = nlohmann::json::object();
    Oriel::AdManager::WriteState(ads);
    return {{"liveCoins", coins},
            {"attemptNum", Mintfall::GameController::AttemptNum},
            {"runningLevel", Mintfall::UserData::GetRunningLevel().has_value()},
            {"storeStarted", Oriel::SecurePrefs::IsInitialized()},
            {"selectedLevelType", Oriel::Level::SelectedType()},
            {"rewardedProvider", Oriel::RewardedAdProvider::Current() != nullptr},
            {"adSdkStarted", Platform::AdMediation::IsInitialized()},
            {"ads", ads},
            {"analyticsEvents", Platform::Analytics::Events().size()},
            {"dialogs", Platform::NativeDialog::History().size()},
            {"stateSections", sections.size()},
            {"dataDir", Engine::Paths::PersistentDataDirectory()}};
}

class ProcessStateTest : public TestSupport::GameHarness {
protected:
    struct Played {
        nlohmann::json state;
        std::vector<std::string> analytics;
    };
    // A won level, its result saved, the next one started: most services have
    // something to remember by then.
    Played PlayLevelOne() {
        TestSupport::TempDir data;
        Mintfall::LaunchOptions o = Options();
        o.dataDir = data.Path();
        o.level = 1;
        o.autoplay = 1.0;
        o.attempts = 1;
        o.render = false;
        Boot(o);
        EXPECT_GT(StepUntil([this] { return game->autoplay()->Stopped(); }, 20000), 0);
        for (int i = 0; i < 120; ++i) game->Step();
        game->Shutdown();
        Played p;
        p.state = game->DumpState();
        for (const auto& e : Platform::Analytics::Events()) p.analytics.push_back(e.ToJson().dump());
        game.reset();
        return p;
    }
};

TEST_F(ProcessStateTest, AResetAfterAGameLeavesWhatAFreshProcessHas) {
    Oriel::ProcessState::Reset();
    const nlohmann::json fresh = Observable();
    PlayLevelOne();
    Oriel::ProcessState::Reset();
    EXPECT_EQ(Observable().dump(2), fresh.dump(2));
}

TEST_F(ProcessStateTest, ASecondGameInTheProcessPlaysLikeTheFirst) {
    const Played first = PlayLevelOne();
    ASSERT_FALSE(first.analytics.empty());
    const Played second = PlayLevelOne();
    EXPECT_EQ(second.state.dump(2), first.state.dump(2));
    EXPECT_EQ(second.analytics, first.analytics);
}

}  // namespace
