/*
 * Boots the whole game in a temporary data folder, steps it frame by frame and checks what a
 * player would meet from the splash to an open level. Waiting is done with StepUntil, whose
 * positive result is the number of frames taken, so durations are checked as frame counts at 60
 * frames a second. Tests about saving boot a second time on the same folder, and what the first
 * run left on disk is then read back. Tests about failures put a throwing component into the
 * running scene and read the status that Run returns. The last two fixtures cover the change to
 * the next level and the window settings of a headless run.
 */
#include "GameHarness.h"

#include "app/AppController.h"
#include "app/FadeController.h"
#include "app/LoadingController.h"
#include "app/UserData.h"
#include "core/GameController.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Slider.h"
#include "platform/AdMediation.h"
#include "platform/Analytics.h"
#include "platform/NativeDialog.h"
#include "platform/SdkHost.h"
#include "services/Level.h"
#include "services/SessionManager.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using Mintfall::AppController;
using Mintfall::LoadingController;
using Mintfall::UserData;

namespace {

class StartUpTest : public TestSupport::GameHarness {
protected:
    // Answers false while the controller or its fade does not exist yet, so it can be polled from
    // the first frame after Boot.
    static bool FadeShown() {
        auto* app = AppController::Instance();
        return app && app->fade && app->fade->gameObject().activeSelf();
    }
    // Also false before the loading screen exists. A wait for its end must therefore come after
    // the screen has been seen or the puzzle scene has loaded.
    static bool Loading() { return LoadingController::Instance() && LoadingController::Instance()->IsLoading(); }
};

TEST_F(StartUpTest, AFreshProfileReachesThePuzzleSceneWithLevelOneStoredAndSelected) {
    // The capture has to exist before Boot, because the module lines checked below are logged
    // during start-up.
    Engine::LogCapture log;
    Boot();
    ASSERT_GT(StepUntil(GameSceneLoaded), 0);

    EXPECT_EQ(UserData::GetUserCurrentLevel("main"), 1);
    EXPECT_EQ(Oriel::Level::GetSelected("main"), 1);
    EXPECT_EQ(Oriel::Level::SelectedType(), "main");
    ASSERT_NE(AppController::Instance(), nullptr);
    EXPECT_TRUE(AppController::Instance()->IsAppInitialized());
    EXPECT_EQ(Platform::Analytics::EventsNamed("game_started").size(), 1u);
    EXPECT_EQ(Engine::Time::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), 1.0f / 60.0f);
    // The loading screen goes under the black cover, which stays until the level lifts it.
    EXPECT_GT(StepUntil([] { return !Loading(); }, 20), 0);
    EXPECT_TRUE(FadeShown());

    // The service modules start in the host's order, before anything else of the game runs.
    std::vector<std::string> moduleLines;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test. The
    // lines keep their logged order, which ElementsAre then compares.
    for (const std::string& t : log.Texts())
        if (t.rfind("[Oriel] ", 0) == 0) moduleLines.push_back(t);
    EXPECT_THAT(moduleLines, ::testing::ElementsAre("[Oriel] SecurePrefs has been initialized.",
                                                    "[Oriel] SessionManager has been initialized. SessionCount: 1",
                                                    "[Oriel] AdManager has been initialized.",
                                                    "[Oriel] AudioManager has been initialized.",
                                                    "[Oriel] LocalNotification has been initialized.",
                                                    "[Oriel] Vibration has been initialized."));
    EXPECT_TRUE(log.Contains("[SdkHost] Modules started: 6"));
    // The dump names them in the same order, and shows haptics as the desktop has them.
    const nlohmann::json services = game->DumpState()["services"];
    // A braced list of plain strings becomes a JSON array, so the order of the names counts in
    // this comparison.
    EXPECT_EQ(services["modules"],
              (nlohmann::json{"SecurePrefs", "SessionManager", "AdManager", "AudioManager", "LocalNotification",
                              "Vibration"}));
    // Here each inner pair starts with a string, so the braces build a JSON object with two keys
    // instead of an array.
    EXPECT_EQ(services["haptics"], (nlohmann::json{{"enabled", true}, {"available", false}}));
}

TEST_F(StartUpTest, WithTheHostAndTheAdSdkReadyAtOnceTheLoadingScreenStillShowsThreeSecondsAndTheFill) {
    Boot();
    ASSERT_TRUE(Platform::SdkHost::Default().IsInitialized());
    // The ad SDK's start-up delay is far shorter than the first phase.
    ASSERT_LT(Platform::AdMediation::Settings().initDelay, 1.0);

    // Counts the frames of the splash. The next count starts from the frame where the loading
    // screen was first seen, so the two phases are measured apart.
    const int splash = StepUntil(Loading);
    ASSERT_GT(splash, 0);
    EXPECT_GT(splash, 30) << "the splash shows first";
    EXPECT_FALSE(AppController::Instance()->IsAppInitialized());

    const int toFade = StepUntil(FadeShown);
    ASSERT_GT(toFade, 0);
    // 3 s of first phase, one frame for the host's extra answer, 1 s of fill.
    EXPECT_GE(toFade, 180 + 60);
    // The window is 240 to 244 frames: 180 for the first phase, 60 for the fill and up to 4 for
    // hand-overs between steps.
    EXPECT_LE(toFade, 180 + 60 + 4);
    EXPECT_TRUE(AppController::Instance()->IsAppInitialized());
    EXPECT_FLOAT_EQ(LoadingController::Instance()->loadingProgressBar->value(), 1.0f);

    // The fade takes 1/6 s; the puzzle scene loads the frame after it is black.
    const int toScene = StepUntil(GameSceneLoaded);
    // 1/6 s is 10 frames at 60 a second. The upper bound of 13 leaves room for the scene load that
    // follows the black frame.
    EXPECT_GE(toScene, 10);
    EXPECT_LE(toScene, 13);
}

TEST_F(StartUpTest, AnAdSdkThatNeverReportsReadyIsWaitedForTenSecondsThenTheGameStartsAnyway) {
    Boot();
    // Done after Boot and before the first step, so the loading screen finds an ad SDK that is not
    // ready and has to run into its time limit.
    Platform::AdMediation::Reset();
    ASSERT_GT(StepUntil(Loading), 0);
    const int toFade = StepUntil(FadeShown);
    ASSERT_GT(toFade, 0);
    // 10 s counted from the loading screen's first frame, then 1 s of fill.
    EXPECT_GE(toFade, 600 + 60 - 2);
    // With the lower bound this allows 658 to 664 frames. The two frames below 660 are there
    // because the ten seconds already run when StepUntil starts to count.
    EXPECT_LE(toFade, 600 + 60 + 4);
    EXPECT_TRUE(AppController::Instance()->IsAppInitialized());
    EXPECT_GT(StepUntil(GameSceneLoaded), 0);
}

TEST_F(StartUpTest, TheLevelOptionIsStoredAndSelectedForThePreloader) {
    auto o = Options();
    o.level = 7;
    Boot(o);
    // Read before a single frame is stepped, so Boot itself must have stored the option. The same
    // check after the scene load shows that start-up does not put level 1 back.
    EXPECT_EQ(UserData::GetUserCurrentLevel("main"), 7);
    ASSERT_GT(StepUntil(GameSceneLoaded), 0);
    EXPECT_EQ(UserData::GetUserCurrentLevel("main"), 7);
    EXPECT_EQ(Oriel::Level::GetSelected("main"), 7);
}

TEST_F(StartUpTest, AFrameLimitedRunSavesAtExitAndTheNextStartReadsTheSave) {
    auto o = Options();
    o.frames = 400;
    Boot(o);
    EXPECT_EQ(game->Run(), 0);
    EXPECT_TRUE(Engine::Files::Exists(dir.File("save.dat")));
    EXPECT_TRUE(Engine::Files::Exists(dir.File("backup.dat")));

    Engine::LogCapture log;
    Boot(Options());
    // A fresh profile would count 1 here, so 2 shows that the second start read the first run's
    // save.
    EXPECT_EQ(Oriel::SessionManager::SessionCount(), 2);
    EXPECT_TRUE(log.Contains("[Oriel] SessionManager has been initialized. SessionCount: 2"));
    EXPECT_EQ(UserData::GetUserCurrentLevel("main"), 1) << "the first run's progress was read back";
}

TEST_F(StartUpTest, ASaveThatCannotBeWrittenIsToldOnceAndFailsAHeadlessRun) {
    // A folder where the save goes: no save of the session can succeed.
    Engine::Files::CreateDirectories(dir.File("save.dat"));
    auto o = Options();
    o.frames = 400;
    Boot(o);
    ASSERT_GT(StepUntil([] { return AppController::Instance() && AppController::Instance()->IsAppInitialized(); }), 0);
    // Two failing saves in a row, with the one at the end of the run still to come, must together
    // bring up a single message.
    Oriel::SecurePrefs::SaveToDisk();
    Oriel::SecurePrefs::SaveToDisk();
    EXPECT_EQ(game->Run(), 1) << "a headless run whose progress is not on disk fails";
    // Boxes are counted by title, so another message shown in the session does not disturb the
    // count.
    int told = 0;
    for (const auto& shown : Platform::NativeDialog::History())
        if (shown.title == "Progress cannot be saved") {
            ++told;
            EXPECT_THAT(shown.message, ::testing::HasSubstr("it is a folder"));
        }
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("save.dat")));
}

// A component whose update fails, and one whose timed task fails, as a fault in the game would.
struct ThrowingUpdate : Engine::Component {
    // Throws on each update, so a run that went on after the first failure would log the error
    // again.
    void Update() override { throw std::runtime_error("update broke"); }
};
struct ThrowingTask : Engine::Component {
    void Start() override { StartTask(Fail()); }
    static Engine::Task Fail() {
        // Suspends first, so the exception leaves a resumed task in a later frame and not the
        // Start call that launched it.
        co_await Engine::NextFrame();
        throw std::runtime_error("task broke");
    }
};

TEST_F(StartUpTest, AFrameThatThrowsIsLoggedOnceAndEndsAHeadlessRunWithStatusOne) {
    for (const char* what : {"update broke", "task broke"}) {
        SCOPED_TRACE(what);
        auto o = Options();
        o.frames = 600;
        Boot(o);
        ASSERT_GT(StepUntil(GameSceneLoaded), 0);
        Engine::LogCapture log;
        // A scale other than 1 is set so that the check at the end can tell that the failure put
        // it back to normal.
        Engine::Time::SetTimeScale(30);  // as during a level start
        auto* broken = Engine::GameObject::Create("Broken");
        // Compared as std::string because two char pointers would be compared by address, not by
        // text.
        if (std::string(what) == "update broke")
            broken->AddComponent<ThrowingUpdate>();
        else
            broken->AddComponent<ThrowingTask>();
        EXPECT_EQ(game->Run(), 1);
        EXPECT_LT(Engine::Time::frameCount(), 600) << "the run ended at the failure";
        int lines = 0;
        for (const std::string& t : log.Texts(Engine::LogLevel::Error))
            if (t.find(what) != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
        EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
    }
}

struct ThrowingOnce : Engine::Component {
    // Number of updates that still throw, shared by all instances. A test sets it before it adds
    // the component.
    static inline int left = 0;
    void Update() override {
        if (left > 0) {
            // Counted down before the throw, since nothing after the throw runs. With left at 1
            // the first update fails and later ones pass, which lets a retried level go on.
            --left;
            throw std::runtime_error("update broke once");
        }
    }
};

// The stop box answered as a player would: Retry starts the level again and
// play goes on; Quit, or closing the box, ends the game with status 1.
TEST_F(StartUpTest, TheStopBoxRetriesTheLevelOrEndsTheGameAsThePlayerAnswers) {
    struct Case {
        const char* answer;
        int pressed;
        int status;
        bool retried;
    };
    // The pressed value is the position of the button in the box: 0 for Retry, 1 for Quit. A
    // closed box gives -1 and must end the game just as Quit does.
    const Case cases[] = {{"Retry", 0, 0, true}, {"Quit", 1, 1, false}, {"the box closed", -1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto o = Options();
        o.frames = 2400;
        Boot(o);
        ASSERT_GT(StepUntil(PlayIsOpen, 3000), 0);
        std::vector<Platform::NativeDialog::Shown> asked;
        // Stands in for the player: it records the box and returns the answer at once, so the
        // frame that failed can carry on without a real dialog.
        Platform::NativeDialog::SetSystemAnswer([&](const Platform::NativeDialog::Shown& box) {
            asked.push_back(box);
            return c.pressed;
        });
        Engine::Time::SetTimeScale(30);
        ThrowingOnce::left = 1;
        Engine::GameObject::Create("Broken")->AddComponent<ThrowingOnce>();
        StepUntil([&] { return !asked.empty(); }, 10);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, "Mintfall has stopped");
        EXPECT_EQ(asked[0].button, "Retry/Quit");
        EXPECT_THAT(asked[0].message, testing::HasSubstr("update broke once"));
        EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
        if (c.retried) {
            // The puzzle scene goes and comes back with a level open to taps.
            EXPECT_GT(StepUntil([] { return !GameSceneLoaded(); }, 120), 0);
            // The wait for the old scene to go comes first. Otherwise the level that was open
            // before the failure could satisfy this one.
            EXPECT_GT(StepUntil(PlayIsOpen, 3000), 0);
        }
        // After Quit the game has already ended, so Run must return without adding a frame to this
        // number. After Retry the frames stepped so far count toward the limit of 2400.
        const int framesBefore = Engine::Time::frameCount();
        EXPECT_EQ(game->Run(), c.status);
        if (c.retried)
            EXPECT_EQ(Engine::Time::frameCount(), 2400) << "play went on to the end of the run";
        else
            EXPECT_EQ(Engine::Time::frameCount(), framesBefore) << "the game ended at the answer";
        // Checked again after Run, so a second box during the rest of the run would show.
        EXPECT_EQ(asked.size(), 1u);
    }
}

TEST_F(StartUpTest, ClosingTheGameDeliversTheFocusLossSoTheStoreSaves) {
    Boot();
    ASSERT_GT(StepUntil(GameSceneLoaded), 0);
    // The test makes no save call of its own, so 12 can reach the next start only through what
    // closing the game does.
    UserData::SetUserCurrentLevel("main", 12);
    game->runtime().RequestQuit();
    EXPECT_EQ(game->Run(), 0);

    Boot(Options());
    EXPECT_EQ(UserData::GetUserCurrentLevel("main"), 12);
}

}  // namespace

namespace {

class LevelChangeTest : public TestSupport::GameHarness {};

TEST_F(LevelChangeTest, TheNextLevelReloadsThePuzzleSceneUnderTheLoadingScreen) {
    Boot();
    // True when the level has started, the loading screen is done and the black cover is lifted.
    // It is used for both levels, so the two waits end at the same point.
    auto ready = [] {
        auto* gc = Mintfall::GameController::Instance();
        auto* loading = LoadingController::Instance();
        auto* app = AppController::Instance();
        return gc && gc->IsGameStarted() && loading && !loading->IsLoading() && app &&
               !app->fade->gameObject().activeSelf();
    };
    ASSERT_GT(StepUntil(ready), 0);
    auto* first = Mintfall::GameController::Instance();
    ASSERT_EQ(first->CurrentLevel, 1);
    // A Ref turns false when its object is destroyed, which the raw pointer cannot show. After the
    // reload first must not be used.
    Engine::Ref<Mintfall::GameController> old(first);

    first->NextLevel();
    // The loading screen is up as soon as NextLevel returns, so the wait below cannot be met by
    // the state of the old level.
    EXPECT_TRUE(LoadingController::Instance()->IsLoading());
    const int frames = StepUntil(ready);
    ASSERT_GT(frames, 0);
    // At least 1 s of loading screen and 1 s of fill, with a new puzzle scene behind it.
    EXPECT_GE(frames, 120);
    EXPECT_FALSE(old) << "the old puzzle scene is gone";
    EXPECT_EQ(Mintfall::GameController::Instance()->CurrentLevel, 2);
    EXPECT_EQ(Oriel::Level::GetSelected("main"), 2);
}

}  // namespace

namespace {

class HeadlessWindowSettingsTest : public TestSupport::GameHarness {};

TEST_F(HeadlessWindowSettingsTest, AHeadlessRunNeitherReadsNorWritesTheWindowSettings) {
    // Damaged on purpose: reading it would log a warning.
    const std::string path = dir.File("window.json");
    Boot();
    ASSERT_EQ(Mintfall::GameApp::WindowSettingsPath(), path) << "a named data folder holds the window settings";
    // Destroying the game runs its shutdown too, so a write made on exit would be found by the
    // next check.
    game.reset();
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing written";

    ASSERT_TRUE(Engine::Files::WriteTextAtomic(path, "{ damaged"));
    Engine::LogCapture log;
    Boot();
    for (int i = 0; i < 10; ++i) game->Step();
    game.reset();
    // The damaged text must come back unchanged: a run that wrote its settings would have replaced
    // it.
    EXPECT_EQ(*Engine::Files::ReadText(path), "{ damaged");
    for (const std::string& line : log.Texts(Engine::LogLevel::Warning))
        EXPECT_EQ(line.find("Window settings"), std::string::npos) << line;
}

}  // namespace
