// Paints the application icon into a hicolor icon theme tree at build time:
// mintfall-icons <output directory> <icon name> <size>...
// writes <output directory>/<size>x<size>/apps/<icon name>.png for each size.
#include "engine/Files.h"
#include "scenes/art/IconArt.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: mintfall-icons <output directory> <icon name> <size>...\n");
        return 2;
    }
    const std::string out = argv[1], name = argv[2];
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (!end || *end || size < 1 || size > 512) {
            std::fprintf(stderr, "mintfall-icons: bad size '%s' (1 to 512)\n", argv[i]);
            return 2;
        }
        const std::string dir = Engine::Files::Join(out, std::to_string(size) + "x" + std::to_string(size) + "/apps");
        if (!Engine::Files::CreateDirectories(dir)) return 1;
        const std::string file = Engine::Files::Join(dir, name + ".png");
        if (!Mintfall::IconArt::AppIcon(static_cast<int>(size)).SavePng(file)) return 1;
    }
    return 0;
}
