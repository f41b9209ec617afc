/*
 * Paints the launcher icon once at 512 pixels: a shadowed sky-blue tile with three coin faces from
 * CoinArt. Smaller sizes are that same picture drawn into a smaller image, and the master is
 * repainted on every call.
 */
#include "scenes/art/IconArt.h"

#include "scenes/art/ArtKit.h"
#include "scenes/art/CoinArt.h"
#include "scenes/art/GameArt.h"

#include <algorithm>

namespace Mintfall {

using namespace ArtNames;

namespace {
constexpr int MasterSize = 512;

Image Master() {
    constexpr float S = MasterSize;
    Image img(MasterSize, MasterSize);
    Painter p(img);
    // Desktop launchers leave a margin round the tile; 1/16 reads as native on
    // the common themes.
    const Rect tile{S / 16, S / 16, S * 7 / 8, S * 7 / 8};
    ArtKit::SoftRect(p, {tile.x, tile.y + S / 64, tile.width, tile.height}, S / 6, S / 32, Color(0, 0, 0, 0.35f));
    p.FillRoundedRect(tile, S / 6,
                      Paint::Linear({0, tile.y}, {0, tile.y + tile.height},
                                    {{0, Color::Hex(0x7FB6F2)}, {0.6f, Color::Hex(0x9AD0F5)}, {1, Color::Hex(0x6A8FD6)}}));
    p.StrokeRoundedRect(tile, S / 6, S / 64, Color(1, 1, 1, 0.35f));

    // Three coins on a heap, the front one of the match colour the game opens with.
    struct Placed {
        int colour;
        Vector2 centre;
        float radius;
    };
    // Array order is paint order: the two lower coins go down first and the larger one last, so it
    // overlaps both.
    const Placed coins[] = {{2, {S * 0.34f, S * 0.60f}, S * 0.19f},
                            {3, {S * 0.66f, S * 0.60f}, S * 0.19f},
                            {0, {S * 0.50f, S * 0.40f}, S * 0.22f}};
    for (const Placed& c : coins) {
        ArtKit::SoftCircle(p, c.centre + Vector2{0, c.radius * 0.18f}, c.radius, c.radius * 0.25f, Color(0, 0, 0, 0.35f));
        const Image face = CoinArt::Face(c.colour);
        p.DrawImage(face, {c.centre.x - c.radius, c.centre.y - c.radius, c.radius * 2, c.radius * 2});
    }
    return img;
}
}  // namespace

Image IconArt::AppIcon(int size) {
    // Requests are held to 1 to 512, so 0 gives a one-pixel image and 1024 gives 512; a caller
    // that needs the real size must read it from the result.
    size = std::clamp(size, 1, MasterSize);
    Image master = Master();
    if (size == MasterSize) return master;
    Image out(size, size);
    Painter(out).DrawImage(master, {0, 0, static_cast<float>(size), static_cast<float>(size)});
    return out;
}

}  // namespace Mintfall
