#include "engine/Log.h"
#include "GameApp.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"Mintfall: tap a pile, fill the tray, match eight of a colour."};
    app.set_version_flag("--version", std::string("mintfall ") + MINTFALL_VERSION);
    Mintfall::LaunchOptions o;
    app.add_flag("--headless", o.headless, "Run without a window on the simulated clock");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full-screen mode");
    app.add_option("--seed", o.seed, "Seed of the random source (default: from the clock, logged)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", o.dataDir, "Directory for the player's data (default: XDG data home)");
    app.add_option("--frames", o.frames, "End the run after N frames")->check(CLI::PositiveNumber);
    app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG to FILE at exit");
    app.add_option("--dump-state", o.dumpState, "Write the game's state as JSON to FILE at exit");
    app.add_option("--level", o.level, "Play level N (stored as the current level first)")
        ->check(CLI::PositiveNumber);
    app.add_option("--size", [&o](const CLI::results_t& r) {
           return std::sscanf(r[0].c_str(), "%dx%d", &o.width, &o.height) == 2 && o.width > 0 && o.height > 0;
       }, "Headless output size in pixels, WIDTHxHEIGHT (default 1080x1920)");
    app.add_option("--record", o.record, "Write every input with its frame and the seed to FILE");
    auto* replay = app.add_option("--replay", o.replay, "Play a recording back on the simulated clock")->excludes("--record");
    app.add_option("--autoplay", o.autoplay,
                   "Let the autoplay player play, of strength S from 0 to 1 (default 1 when given alone)")
        ->expected(0, 1)
        ->default_str("1")
        ->check(CLI::Range(0.0, 1.0))
        ->excludes(replay);
    app.add_option("--attempts", o.attempts, "With --autoplay: end the run after N results (win or loss panels)")
        ->check(CLI::PositiveNumber);
    app.add_flag("!--no-render", o.render, "Draw nothing (measuring runs); no screenshot");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "mintfall: %s\nRun 'mintfall --help' for the options.\n", e.what());
        return 2;
    }
    Mintfall::GameApp game(o);
    std::string error;
    if (!game.Boot(&error)) {
        std::fprintf(stderr, "mintfall: %s\n", error.c_str());
        return 1;
    }
    return game.Run();
}
