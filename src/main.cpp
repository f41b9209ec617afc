#include "engine/Log.h"
#include "GameApp.h"
#include "scenes/SettingsSetup.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// CLI11's own conversions clamp an integer beyond its type's range, and its
// range checks print the limits of a double; the game's options are checked
// from their text instead, against ranges a reader can take in.
template <class T>
CLI::Validator WholeNumber(T lowest, T highest) {
    const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
    return CLI::Validator(
        [lowest, highest, range](std::string& text) -> std::string {
            T value{};
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec == std::errc() && end == text.data() + text.size() && value >= lowest && value <= highest) return {};
            return text + " is not a whole number from " + range;
        },
        "INT in [" + range + "]");
}

bool ParseSide(std::string_view text, int& side) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), side);
    return ec == std::errc() && end == text.data() + text.size() && side >= 1 && side <= Mintfall::LaunchOptions::MaxSide;
}

CLI::Validator Fraction() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // NaN compares false with both ends, so it is refused by name.
            if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value >= 0 && value <= 1)
                return {};
            return text + " is not a number from 0 to 1";
        },
        "FLOAT in [0 to 1]");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Mintfall: tap a pile, fill the tray, match eight of a colour."};
    app.set_version_flag("--version", std::string("mintfall ") + MINTFALL_VERSION);
    app.footer(std::string("Keys in the game:\n") + Mintfall::SettingsSetup::KeysText());
    Mintfall::LaunchOptions o;
    app.add_flag("--headless", o.headless, "Run without a window on the simulated clock");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full-screen mode");
    app.add_option("--seed", o.seed, "Seed of the random source (default: from the clock, logged)")
        ->check(WholeNumber<int64_t>(0, std::numeric_limits<int64_t>::max()));
    app.add_option("--data-dir", o.dataDir, "Directory for the player's data (default: XDG data home)")
        ->check(CLI::Validator([](std::string& t) { return t.empty() ? std::string("the folder name is empty") : std::string(); },
                               "DIR"));
    app.add_option("--settings", o.settingsDir,
                   "Directory of settings records (such as AdManager.json) that replace the shipped ones")
        ->check(CLI::ExistingDirectory);
    app.add_option("--frames", o.frames, "End the run after N frames")
        ->check(WholeNumber<int>(1, Mintfall::LaunchOptions::MaxFrames));
    app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG to FILE at exit");
    app.add_option("--dump-state", o.dumpState, "Write the game's state as JSON to FILE at exit");
    app.add_option("--level", o.level, "Play level N (stored as the current level first)")
        ->check(WholeNumber<int64_t>(1, std::numeric_limits<int64_t>::max()));
    app.add_option("--size", [&o](const CLI::results_t& r) {
           const std::string& t = r[0];
           const size_t x = t.find('x');
           if (x == std::string::npos || !ParseSide(t.substr(0, x), o.width) ||
               !ParseSide(t.substr(x + 1), o.height))
               throw CLI::ValidationError("--size", t + " is not WIDTHxHEIGHT with each side a whole number from 1 to " +
                                                        std::to_string(Mintfall::LaunchOptions::MaxSide));
           return true;
       }, "Headless output size in pixels, WIDTHxHEIGHT (default 1080x1920)");
    app.add_option("--record", o.record, "Write every input with its frame and the seed to FILE");
    auto* replay = app.add_option("--replay", o.replay, "Play a recording back on the simulated clock")->excludes("--record");
    app.add_option("--autoplay", o.autoplay,
                   "Let the autoplay player play, of strength S from 0 to 1 (default 1 when given alone)")
        ->expected(0, 1)
        ->default_str("1")
        ->check(Fraction())
        ->excludes(replay);
    app.add_option("--attempts", o.attempts, "With --autoplay: end the run after N results (win or loss panels)")
        ->check(WholeNumber<int>(1, 1000000));
    app.add_option("--booster-stock", o.boosterStock, "Start with N of every booster (replacing the saved stocks)")
        ->check(WholeNumber<int>(0, 1000000));
    app.add_flag("--autoplay-boosters", o.autoplayBoosters, "With --autoplay: the player uses the booster bar");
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
