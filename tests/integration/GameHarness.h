#pragma once
#include "app/UserData.h"
#include "core/GameController.h"
#include "engine/Files.h"
#include "engine/KeyValueStore.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/AdMediation.h"
#include "platform/Analytics.h"
#include "platform/NativeDialog.h"
#include "platform/SdkHost.h"
#include "GameApp.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "services/Level.h"
#include "services/ProcessState.h"
#include "services/RewardedAdProvider.h"
#include "services/SecurePrefs.h"
#include "support/TempDir.h"
#include "TapTargets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace TestSupport {

/// Boots the whole game headless in-process on a fresh data directory, as the
/// executable does, and steps it frame by frame. Process-wide services are
/// put back to their start-up state around every game, so one test's launch
/// never leaks into the next.
class GameHarness : public ::testing::Test {
protected:
    void TearDown() override {
        game.reset();
        ResetProcess();
    }

    /// A small output keeps software rendering cheap; the layout scales to it.
    Mintfall::LaunchOptions Options() const {
        Mintfall::LaunchOptions o;
        o.headless = true;
        o.seed = 1;
        o.dataDir = dir.Path();
        o.width = 270;
        o.height = 480;
        return o;
    }

    /// `o` with settings records that replace the shipped ones, by name
    /// ("AdMediation" -> its JSON record).
    Mintfall::LaunchOptions WithSettings(Mintfall::LaunchOptions o, const std::map<std::string, nlohmann::json>& records) {
        for (const auto& [name, record] : records) std::ofstream(settings.File(name + ".json")) << record.dump();
        o.settingsDir = settings.Path();
        return o;
    }
    /// `o` with an ad SDK that never has a rewarded video to show.
    Mintfall::LaunchOptions WithoutRewardedAds(Mintfall::LaunchOptions o) {
        return WithSettings(std::move(o), {{"AdMediation", {{"rewarded", {{"fill", 0}}}}}});
    }

    Mintfall::GameApp& Boot(Mintfall::LaunchOptions o) {
        game.reset();
        ResetProcess();
        game = std::make_unique<Mintfall::GameApp>(o);
        std::string error;
        EXPECT_TRUE(game->Boot(&error)) << error;
        return *game;
    }
    Mintfall::GameApp& Boot() { return Boot(Options()); }

    /// Steps until `done` holds, at most `limit` frames; the frames it took, or -1.
    int StepUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 1; i <= limit; ++i) {
            game->Step();
            if (done()) return i;
        }
        return -1;
    }

    /// The level is in play and nothing (loading screen, fade, lesson panel)
    /// covers the middle of the screen, so a tap there reaches the board.
    static bool PlayIsOpen() {
        auto* g = Mintfall::GameController::Instance();
        return g && g->IsGameStarted() &&
               !Engine::UI::EventSystem::current()->IsPointerOverGameObject(
                   {Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f});
    }

    static bool GameSceneLoaded() {
        auto* s = Engine::Runtime::Instance().scenes().GetSceneByName("game");
        return s && s->isLoaded();
    }

    /// Every boot starts from a fresh process's state.
    static void ResetProcess() { Oriel::ProcessState::Reset(); }

    TempDir dir;
    TempDir settings;
    std::unique_ptr<Mintfall::GameApp> game;
};

}  // namespace TestSupport
