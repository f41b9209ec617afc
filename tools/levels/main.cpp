// mintfall-levels: authoring checks for the level files.
//
//   mintfall-levels check [FILES...]   check the given files, or every shipped level
//
// Each subcommand is one function below; add new ones beside `check`.
#include "core/ColorType.h"
#include "core/LevelData.h"
#include "core/LevelFault.h"
#include "core/LevelLoader.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"

#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Mintfall::LevelData;
using Mintfall::LevelFault;

std::string Summary(const LevelData& level) {
    int colours = 0;
    for (int c = 0; c < Mintfall::PlayableColorCount; ++c)
        if (level.PlannedCount(static_cast<Mintfall::ColorType>(c)) > 0) ++colours;
    std::string s = fmt::format("{} colours, {} coins, {} eights, {} predefined groups", colours,
                                level.PlannedCoinCount(), level.PlannedEights(), level.predefinedData.size());
    for (const auto& o : level.obstacleData) s += fmt::format(", {} {}", Mintfall::ObstacleTypeName(o.type), o.count);
    if (!level.placedObstacles.empty()) s += fmt::format(", {} placed obstacles", level.placedObstacles.size());
    return s;
}

// Prints one line per file: "ok ..." or every fault; returns the number of faults.
int CheckFiles(const std::vector<std::string>& files) {
    int faults = 0;
    for (const std::string& file : files) {
        LevelData level;
        std::vector<LevelFault> found = Mintfall::LevelLoader::CheckFile(file, &level);
        if (found.empty()) {
            std::printf("ok %s: %s\n", file.c_str(), Summary(level).c_str());
            continue;
        }
        for (const LevelFault& f : found)
            std::printf("%s: %s\n", f.severity == LevelFault::Severity::Error ? "error" : "warning",
                        f.Describe(file).c_str());
        faults += static_cast<int>(found.size());
    }
    std::printf("%zu level files checked, %d faults\n", files.size(), faults);
    return faults;
}

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> files;
    for (int n = 1; n <= Mintfall::LevelLoader::ResourceCount; ++n)
        files.push_back(Engine::Resources::PathOf(Mintfall::LevelLoader::ResourceName(n)));
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    // The tool prints its own report; log lines would only repeat it.
    Engine::Log::SetConsoleEnabled(false);

    CLI::App app{"Authoring checks for Mintfall level files"};
    app.require_subcommand(1);
    std::string assets;
    app.add_option("--assets", assets, "asset directory (default: the build's assets/)")->check(CLI::ExistingDirectory);

    std::vector<std::string> files;
    CLI::App* check = app.add_subcommand("check", "check level files; with none, every shipped level");
    check->add_option("files", files, "level files (JSON)");

    CLI11_PARSE(app, argc, argv);
    if (!assets.empty()) Engine::Paths::SetAssetDirectory(assets);

    if (check->parsed()) return CheckFiles(files.empty() ? ShippedLevels() : files) == 0 ? 0 : 1;
    return 0;
}
