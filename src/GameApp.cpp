#include "GameApp.h"

#include "autoplay/Autoplay.h"
#include "app/UserData.h"
#include "core/GameController.h"
#include "core/Layers.h"
#include "engine/AudioSystem.h"
#include "engine/Display.h"
#include "engine/WindowPlacement.h"
#include "engine/Files.h"
#include "engine/FrameErrors.h"
#include "engine/Input.h"
#include "engine/InputSystem.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/StateDump.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "platform/AdMediation.h"
#include "platform/NativeDialog.h"
#include "platform/SdkHost.h"
#include "services/Level.h"
#include "services/SecurePrefs.h"
#include "services/ServiceModules.h"
#include "engine/InputRecording.h"
#include "scenes/Scenes.h"
#include "scenes/art/IconArt.h"

#include <malloc.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace Mintfall {
namespace {
// A window whose picture has not changed for a few frames shows a still game:
// rather than stepping 60 times a second for nothing, the loop waits for the
// player (any window event wakes it at once) or for about a fifteenth of a
// second, so timers and waits still come due. Simulated clocks (recording,
// replay, headless) step exactly as ever, and so does the autoplay player,
// whose taps arrive without window events.
void WaitWhileIdle(Engine::Renderer* renderer, Engine::Runtime& runtime, bool autoplaying) {
    constexpr int IdleAfterFrames = 3;
    constexpr double IdleWaitSeconds = 0.05;
    if (!renderer || autoplaying || runtime.clock().IsSimulated()) return;
    if (renderer->FramesUnchanged() < IdleAfterFrames) return;
    if (auto* input = Engine::InputSystem::Current()) input->WaitForEvents(IdleWaitSeconds);
}
// Simulated frames at the pace of real time, for a recorded or replayed run in
// a window: every frame is exactly one 1/60 s step, as in the replay, so the
// board plays out the same whatever the machine's timing was; yet the player
// sees normal speed. A machine that falls behind (or a modal dialog that held
// the loop) slows the game down instead of rushing it to catch up.
class PacedClock : public Engine::Clock {
public:
    double Now() override { return now_; }
    void WaitUntil(double) override {}
    void EndFrame() override {
        using namespace std::chrono;
        now_ += FrameSeconds;
        const auto due = start_ + duration_cast<steady_clock::duration>(duration<double>(now_));
        const auto real = steady_clock::now();
        if (due > real)
            std::this_thread::sleep_until(due);
        else if (real - due > duration<double>(MaxLag))
            start_ = real - duration_cast<steady_clock::duration>(duration<double>(now_));
    }
    bool IsSimulated() const override { return true; }

private:
    static constexpr double FrameSeconds = 1.0 / 60.0;
    static constexpr double MaxLag = 0.25;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double now_ = 0;
};
}  // namespace

std::string GameApp::WindowSettingsPath() { return Engine::Paths::ConfigFile(Engine::WindowSettings::FileName); }

GameApp::GameApp(LaunchOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    Shutdown();
    // Scenes go before the systems they draw and sound through; the display last.
    runtime_.reset();
    display_.reset();
}

bool GameApp::Boot(std::string* error) {
    // Pictures (art, baked copies, text, frames) are large and come and go
    // with panels and levels. From mappings of their own they go back to the
    // system when freed; glibc's sliding threshold would serve them from the
    // heap once the first was freed, where they leave holes it cannot give back.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    Engine::FrameErrors::Reset();
    if (!options_.replay.empty()) {
        auto replay = Engine::InputReplay::Load(options_.replay, error);
        if (!replay) return false;
        // A damaged header must not start a run that never ends or cannot draw.
        const Engine::RecordingHeader& h = replay->header();
        auto side = [](int v) { return v >= 0 && v <= LaunchOptions::MaxSide; };
        std::string bad;
        if (replay->lastFrame() > LaunchOptions::MaxFrames)
            bad = "it ends at frame " + std::to_string(replay->lastFrame()) + ", beyond the longest run of " +
                  std::to_string(LaunchOptions::MaxFrames) + " frames";
        else if (h.level < 1)
            bad = "its level " + std::to_string(h.level) + " is not a level";
        else if (h.seed > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            bad = "its seed " + std::to_string(h.seed) + " is beyond 9223372036854775807";
        else if (!side(h.width) || !side(h.height))
            bad = "its size " + std::to_string(h.width) + "x" + std::to_string(h.height) + " is beyond " +
                  std::to_string(LaunchOptions::MaxSide) + " pixels a side";
        if (!bad.empty()) {
            if (error) *error = "replay " + options_.replay + ": " + bad;
            return false;
        }
        replay_ = std::make_unique<Engine::InputReplay>(std::move(*replay));
        // The recording decides everything that shapes the run.
        options_.seed = static_cast<int64_t>(replay_->header().seed);
        options_.level = replay_->header().level;
        options_.width = replay_->header().width;
        options_.height = replay_->header().height;
        options_.boosterStock = replay_->header().boosterStock;
    }
    if (!options_.dataDir.empty()) Engine::Paths::SetPersistentDataDirectory(options_.dataDir);
    Engine::KeyValueStore::Reload();

    seed_ = options_.seed >= 0 ? static_cast<uint64_t>(options_.seed)
                               : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Engine::Random::InitState(seed_);
    Engine::Log::Infof("Seed {}", seed_);

    Engine::DisplayOptions display;
    display.headless = options_.headless;
    display.fullscreen = options_.fullscreen;
    display.width = options_.width;
    display.height = options_.height;
    // Headless runs (tests, tools, measuring) never touch the player's window settings.
    if (!options_.headless && options_.width <= 0)
        display.remembered = Engine::WindowSettings::Load(WindowSettingsPath());
    std::string sdlError;
    display_ = Engine::Display::Open(display, &sdlError);
    if (!display_) {
        if (error) *error = Engine::Display::FailureMessage(sdlError);
        return false;
    }
    // The same picture the desktop entry's icons are painted from, so a window
    // manager that does not match windows to launchers still shows the coins.
    // 64 px is what title bars and switchers scale from without visible loss.
    if (!options_.headless) display_->SetIcon(Mintfall::IconArt::AppIcon(64));

    // A recording is replayed on simulated frames, so it is made on them too.
    std::unique_ptr<Engine::Clock> clock;
    if (options_.headless)
        clock = std::make_unique<Engine::SimulatedClock>();
    else if (replay_ || !options_.record.empty())
        clock = std::make_unique<PacedClock>();
    else
        clock = std::make_unique<Engine::RealClock>();
    runtime_ = std::make_unique<Engine::Runtime>(std::move(clock));

    // Input first: the screen UI reads it in the same phase.
    Engine::InputSystem::Options inputOptions;
    inputOptions.pumpSdlEvents = !options_.headless;
    auto& input = runtime_->AddSystem<Engine::InputSystem>(inputOptions);
    input.SetWindow(display_->window());
    if (replay_) input.SetLiveInputEnabled(false);
    // Screen UI reads this frame's input, so it comes right after; adding it
    // later from a canvas waking inside another system's phase is unsafe.
    runtime_->AddSystem<Engine::UI::EventSystem>();
    Engine::AudioSystem::Options audioOptions;
    audioOptions.silent = options_.headless;
    runtime_->AddSystem<Engine::AudioSystem>(audioOptions);
    Scenes::AddEngineSystems(*runtime_);
    if (options_.render) {
        renderer_ = &runtime_->AddSystem<Engine::Renderer>(*display_);
        // Headless frames are seen by no one; only a screenshot is drawn.
        if (options_.headless) renderer_->SetDrawEveryFrame(false);
    }

    Layers::Register();
    Platform::NativeDialog::SetHeadless(options_.headless);
    Oriel::ServiceModules::Register();
    Platform::SdkHost::Default().SetOverrideSettingsDirectory(options_.settingsDir);
    // The mediation SDK starts beside the host; the preloader waits for both.
    Platform::AdMediation::Initialize();
    Platform::SdkHost::Default().Start();
    if (options_.level > 0) {
        // The preloader selects the stored current level, so storing it is enough.
        if (Oriel::SecurePrefs::IsInitialized()) {
            UserData::SetUserCurrentLevel("main", options_.level);
            Oriel::Level::Select("main", options_.level);
        } else {
            Engine::Log::Warningf("Level {} not stored: the store has not started", options_.level);
        }
    }

    if (options_.boosterStock >= 0) {
        // Read by the application's start like any saved stock.
        if (Oriel::SecurePrefs::IsInitialized()) {
            for (BoosterType type : AllBoosterTypes)
                Oriel::SecurePrefs::SetInt(UserData::PrefsUserBoosters + std::string(ToString(type)), options_.boosterStock);
        } else {
            Engine::Log::Warningf("Booster stock {} not stored: the store has not started", options_.boosterStock);
        }
    }

    if (!options_.record.empty()) {
        // The level the run will play, so a replay does not depend on the
        // progress saved where it is played back.
        int64_t stored = Oriel::SecurePrefs::IsInitialized() ? UserData::GetUserCurrentLevel("main") : 0;
        int64_t level = options_.level > 0 ? options_.level : std::max<int64_t>(1, stored);
        Engine::RecordingHeader header{seed_, level, display_->pixelWidth(), display_->pixelHeight(),
                                       options_.boosterStock};
        recorder_ = std::make_unique<Engine::InputRecorder>(options_.record, header, input);
        if (!recorder_->ok()) {
            if (error) *error = recorder_->error();
            recorder_.reset();
            return false;
        }
    }

    Scenes::Register(*runtime_, options_);
    Scenes::BuildApplicationScene(*runtime_, options_);
    if (options_.autoplay >= 0 && !replay_) {
        AutoplayOptions play;
        play.strength = options_.autoplay;
        play.useBoosters = options_.autoplayBoosters;
        play.seed = seed_;
        play.resultsToPlay = options_.attempts;
        StartAutoplay(play);
    }
    return true;
}

Autoplay& GameApp::StartAutoplay(const AutoplayOptions& options) {
    autoplay_ = std::make_unique<Autoplay>(options);
    Engine::Log::Infof("Autoplay: strength {}", options.strength);
    return *autoplay_;
}

void GameApp::Step() {
    if (replay_) {
        if (auto* input = Engine::InputSystem::Current()) replay_->InjectFrame(Engine::Time::frameCount() + 1, *input);
    }
    // The one error boundary of the frame loop: nothing a frame's work throws
    // goes further than this, and a task that failed is handled here too.
    try {
        if (autoplay_) autoplay_->Update();
        runtime_->Step();
    } catch (const std::exception& e) {
        Engine::FrameErrors::Report("a frame update", e.what());
    } catch (...) {
        Engine::FrameErrors::Report("a frame update", "an unknown error");
    }
    if (auto failure = Engine::FrameErrors::Take()) HandleFrameError(*failure);
}

void GameApp::HandleFrameError(const Engine::FrameErrors::Error& failure) {
    if (!failure.logged) Engine::Log::Errorf("The game stopped while running {}: {}", failure.doing, failure.what);
    // A level start that failed leaves the clock sped up and the screen covered.
    Engine::Time::SetTimeScale(1);
    // The system box, not the game's own dialog: a frame loop that failed may not be able to draw.
    // What was running is in the log; the player is told what went wrong and what each button does.
    // Headless there is no box and so no answer (-1): the run ends as on Quit.
    const int pressed = Platform::NativeDialog::AskSystem(
        "Mintfall has stopped",
        "Something went wrong and the game cannot go on:\n" + failure.what +
            "\n\nRetry starts the level again; Quit closes the game.",
        {"Retry", "Quit"});
    if (pressed == 0) {
        // Without a level yet (the failure came before one) there is nothing to start again: play goes on.
        if (auto* gc = GameController::Instance()) gc->Retry();
        return;
    }
    exitStatus_ = 1;
    stopped_ = true;
}

int GameApp::Run() {
    // Once the autoplay player has stopped, the last panel is left a moment to come in.
    constexpr int AutoplayLingerFrames = 90;
    int linger = AutoplayLingerFrames;
    while (!stopped_ && !Engine::Input::quitRequested() && !runtime_->QuitRequested()) {
        Step();
        WaitWhileIdle(renderer_, *runtime_, autoplay_ && !autoplay_->Stopped());
        if (options_.frames > 0 && Engine::Time::frameCount() >= options_.frames) break;
        if (replay_ && replay_->Finished(Engine::Time::frameCount())) break;
        if (autoplay_ && autoplay_->Stopped() && --linger <= 0) break;
    }
    Shutdown();
    return exitStatus_;
}

void GameApp::Shutdown() {
    if (shutDown_ || !runtime_) return;
    shutDown_ = true;
    // An output asked for and not written is a failed run, said in the exit status.
    auto failed = [this](const std::string& reason) {
        Engine::Log::Error(reason);
        exitStatus_ = 1;
    };
    if (recorder_ && !recorder_->Finish(Engine::Time::frameCount())) failed(recorder_->error());
    runtime_->SetApplicationFocus(false);
    // Nobody reads a message box in a headless run: the exit status says the progress is not on disk.
    if (options_.headless && !Oriel::SecurePrefs::SaveFailure().empty())
        failed("Progress could not be saved: " + Oriel::SecurePrefs::SaveFailure());
    if (display_ && !display_->headless()) Engine::WindowSettings::Save(WindowSettingsPath(), display_->Placement());
    std::string error;
    if (!options_.screenshot.empty() && renderer_) {
        if (renderer_->SaveScreenshot(options_.screenshot, &error))
            Engine::Log::Infof("Screenshot written to {}", options_.screenshot);
        else
            failed(error);
    }
    if (!options_.dumpState.empty()) {
        if (Engine::Files::WriteOutput(options_.dumpState, DumpState().dump(2) + "\n", &error))
            Engine::Log::Infof("State written to {}", options_.dumpState);
        else
            failed(error);
    }
}

nlohmann::json GameApp::DumpState() const {
    nlohmann::json out = nlohmann::json::object();
    out["frame"] = Engine::Time::frameCount();
    out["seed"] = seed_;
    Engine::StateDump::WriteSections(out);
    if (autoplay_) {
        auto record = [](const AutoplayAttempt& a) {
            return nlohmann::json{{"level", a.level},       {"result", a.result},   {"taps", a.taps},
                                  {"randomTaps", a.randomTaps}, {"trayPeak", a.trayPeak}, {"matches", a.matches},
                                  {"obstaclesBroken", a.obstaclesBroken}, {"revives", a.revives},
                                  {"frames", a.frames}, {"boostersUsed", a.boostersUsed}};
        };
        nlohmann::json attempts = nlohmann::json::array();
        for (const AutoplayAttempt& a : autoplay_->Attempts()) attempts.push_back(record(a));
        out["autoplay"] = {{"strength", autoplay_->Options().strength},
                           {"attempts", attempts},
                           {"current", autoplay_->Current() ? record(*autoplay_->Current()) : nlohmann::json()}};
    }
    return out;
}

}  // namespace Mintfall
