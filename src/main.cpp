#include "engine/Log.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"Mintfall: tap a pile, fill the tray, match eight of a colour."};
    app.set_version_flag("--version", std::string("mintfall ") + MINTFALL_VERSION);
    bool headless = false;
    bool fullscreen = false;
    long long seed = -1;
    std::string dataDir;
    app.add_flag("--headless", headless, "Run without a window on the simulated clock");
    app.add_flag("--fullscreen", fullscreen, "Start in full-screen mode");
    app.add_option("--seed", seed, "Seed of the random source")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", dataDir, "Directory for the player's data");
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
    Engine::Log::Info("The game shell is not built yet; nothing to show.");
    return 0;
}
