#pragma once
#include "engine/FrameErrors.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine {
class Display;
class Renderer;
class Runtime;
class InputRecorder;
class InputReplay;
}  // namespace Engine

namespace Mintfall {
class Autoplay;
struct AutoplayOptions;
}  // namespace Mintfall

namespace Mintfall {

/// How the game was asked to run (the command line, or a test harness).
struct LaunchOptions {
    bool headless = false;
    bool fullscreen = false;
    /// Seed of the random source; negative picks one from the clock (logged).
    int64_t seed = -1;
    std::string dataDir;
    /// Settings records here replace the shipped ones of the same name (empty: none).
    std::string settingsDir;
    /// Ends the run after this many frames (headless runs; 0 = no limit).
    int frames = 0;
    /// Output size in pixels when headless (0 = the display's default).
    int width = 0;
    int height = 0;
    std::string screenshot;
    std::string dumpState;
    /// Level to play; it is stored as the player's current level first (0 = as saved).
    int64_t level = 0;
    /// Writes every input with its frame (and the seed) to this file. In a
    /// window the run then steps whole 1/60 s frames at the pace of real time,
    /// as its replay will.
    std::string record;
    /// Plays a recording back on the simulated clock instead of live input
    /// (at the pace of real time in a window).
    std::string replay;
    /// Strength (0..1) of the autoplay player that plays the game through taps;
    /// negative leaves the game to the person at the screen.
    double autoplay = -1;
    /// With autoplay: results (win or loss panels) after which the run ends; 0 plays on.
    int attempts = 0;
    /// Every booster kind's stock at the start, replacing the saved one; negative keeps the save's.
    int boosterStock = -1;
    /// With autoplay: the player uses the booster bar.
    bool autoplayBoosters = false;
    /// Draws frames. Measuring runs turn it off: nothing is drawn, no screenshot.
    bool render = true;

    // Limits of what a run may be asked for, on the command line or by a
    // recording's header: a day of play at 60 frames a second, and an output
    // that the software renderer can hold.
    static constexpr int MaxFrames = 60 * 60 * 60 * 24;
    static constexpr int MaxSide = 8192;
};

/// The running game: engine, services, scenes and the frame loop. The
/// executable and the integration tests boot it the same way.
class GameApp {
public:
    explicit GameApp(LaunchOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    /// Opens the output, starts the engine systems, the service modules and
    /// the application scene. False with a message when the output cannot open.
    bool Boot(std::string* error);
    /// One frame.
    void Step();
    /// Frames until the player leaves (window closed) or the frame limit is
    /// reached, then Shutdown. Returns the process exit status: 1 when an
    /// output asked for could not be written.
    int Run();
    /// The player leaving: focus loss reaches the game (the store saves, as on
    /// a phone when the player switches away), then the screenshot and the
    /// state dump asked for are written. Runs once.
    void Shutdown();

    Engine::Runtime& runtime() { return *runtime_; }
    Engine::Display* display() { return display_.get(); }
    /// Null when the run draws nothing (LaunchOptions::render off).
    Engine::Renderer* renderer() { return renderer_; }
    /// The autoplay player, when the run has one.
    Autoplay* autoplay() { return autoplay_.get(); }
    /// Hands the game to an autoplay player (replacing the one the launch
    /// options made); it acts from the next Step.
    Autoplay& StartAutoplay(const AutoplayOptions& options);
    const LaunchOptions& options() const { return options_; }
    uint64_t seed() const { return seed_; }

    /// The game's state as the `--dump-state` JSON: every registered section
    /// writes its keys into one object.
    nlohmann::json DumpState() const;
    /// Where a windowed run keeps its window's size, place and full screen.
    static std::string WindowSettingsPath();

private:
    /// Tells the player (or, headless, the exit status) and offers Retry or Quit.
    void HandleFrameError(const Engine::FrameErrors::Error& failure);

    LaunchOptions options_;
    uint64_t seed_ = 0;
    std::unique_ptr<Engine::Runtime> runtime_;
    std::unique_ptr<Engine::Display> display_;
    Engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<Engine::InputRecorder> recorder_;
    std::unique_ptr<Engine::InputReplay> replay_;
    std::unique_ptr<Autoplay> autoplay_;
    bool shutDown_ = false;
    bool stopped_ = false;
    int exitStatus_ = 0;
};

}  // namespace Mintfall
