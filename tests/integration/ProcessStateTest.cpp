// Games booted one after another in one process (the measuring runs, these
// tests) depend on one reset of everything the process keeps: a piece of
// process state left out of it makes the second game differ from the first.
#include "GameHarness.h"

#include "autoplay/Autoplay.h"
#include "engine/FrameErrors.h"
#include "engine/ParticleSystem.h"
#include "engine/ProcessState.h"
#include "platform/Analytics.h"
#include "platform/NativeDialog.h"
#include "services/Level.h"
#include "services/RemoteVars.h"
#include "services/Vibration.h"
#include "support/FakeMobileHaptics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using Engine::ProcessState;

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

class ProcessStateTest : public TestSupport::GameHarness {
protected:
    struct Played {
        nlohmann::json state;    // the game's own dump at the end
        nlohmann::json process;  // every registered piece, while the game still runs
        std::vector<std::string> analytics;
    };

    // Every kind of ad on, a booster lesson and the bar in use, a won level
    // saved and the next one started, haptics on a phone: most pieces of the
    // process get something to remember.
    Played PlayBusyGame() {
        TestSupport::TempDir data;
        Mintfall::LaunchOptions o = WithSettings(Options(), {{"AdManager",
                                                               {{"androidAdUnits",
                                                                 {{"bannerAdId", "mintfall-banner"},
                                                                  {"interstitialAdId", "mintfall-interstitial"},
                                                                  {"rewardedAdId", "mintfall-rewarded"},
                                                                  {"interOpenAdId", "mintfall-app-open"}}}}}});
        o.dataDir = data.Path();
        o.level = 3;
        o.autoplay = 1.0;
        o.autoplayBoosters = true;
        o.boosterStock = 2;
        o.attempts = 1;
        o.render = false;
        Boot(o);
        EXPECT_GT(StepUntil([this] { return game->autoplay()->Stopped(); }, 20000), 0);
        for (int i = 0; i < 120; ++i) game->Step();
        Played p;
        // Each game has a data folder of its own.
        p.process = nlohmann::json::parse(Replaced(ProcessState::Dump().dump(), data.Path(), "DATA"));
        game->Shutdown();
        p.state = game->DumpState();
        for (const auto& e : Platform::Analytics::Events()) p.analytics.push_back(e.ToJson().dump());
        game.reset();
        return p;
    }
};

TEST_F(ProcessStateTest, EveryPieceAGameChangesIsBackToAFreshProcessAfterAReset) {
    ProcessState::Reset();
    const nlohmann::json fresh = ProcessState::Dump();
    ASSERT_EQ(fresh.size(), ProcessState::Names().size());

    const Played played = PlayBusyGame();
    // What no game on this desktop changes, changed by hand so that its reset is seen to work too.
    TestSupport::FakeMobileHaptics phone;
    EXPECT_TRUE(Oriel::Vibration::IsAvailable());
    Platform::NativeDialog::SetHeadless(false);
    Oriel::Level::SetSelectedType("daily");
    Oriel::RemoteVars::Add("booster_offer_price", 150);
    Oriel::RemoteVars::SetHasBeenLoaded(true);
    Engine::ParticleSystem::SetDensity(0.25f);
    Engine::FrameErrors::Report("stepping a test", "a fault nobody took", true);
    nlohmann::json touched = played.process;
    for (const char* name :
         {"HapticPlatform", "Vibration", "NativeDialog", "Level", "RemoteVars", "ParticleDensity", "FrameErrors"})
        touched[name] = ProcessState::Dump()[name];

    for (const auto& [name, value] : fresh.items())
        EXPECT_NE(touched[name], value) << name << " holds the same after a game: this test cannot see its reset";

    ProcessState::Reset();
    const nlohmann::json after = ProcessState::Dump();
    for (const auto& [name, value] : fresh.items()) EXPECT_EQ(after[name].dump(2), value.dump(2)) << name;
}

TEST_F(ProcessStateTest, ASecondGameInTheProcessPlaysLikeTheFirst) {
    const Played first = PlayBusyGame();
    ASSERT_FALSE(first.analytics.empty());
    const Played second = PlayBusyGame();
    EXPECT_EQ(second.state.dump(2), first.state.dump(2));
    EXPECT_EQ(second.process.dump(2), first.process.dump(2));
    EXPECT_EQ(second.analytics, first.analytics);
}

}  // namespace
