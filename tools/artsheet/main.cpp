// Writes every generated picture onto one contact sheet (plus each on its own)
// and every synthesised sound as a WAV file, so art and sound can be reviewed
// without starting the game: mintfall-artsheet <output directory>
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "scenes/art/GameArt.h"
#include "scenes/art/GameSounds.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace Engine;
using Mintfall::GameArt;
using Mintfall::GameSounds;

namespace {

constexpr const char* FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Draws one line of text into an Image of its own. Without a font, or when SDL fails at either
// step, the result is empty and the caller leaves the label out.
std::optional<Image> RenderLabel(TTF_Font* font, const std::string& text) {
    if (!font) return std::nullopt;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{20, 24, 40, 255});
    if (!s) return std::nullopt;
    // Brings the text into the pixel layout Image uses, so that whole rows can be copied as bytes
    // below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, Engine::Image::SdlFormat(), 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    Image img(rgba->w, rgba->h);
    // Copied row by row, because an SDL surface may pad its rows: pitch can be larger than width *
    // 4, while the target row holds just width * 4 bytes.
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.At(0, y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(img.width) * 4);
    SDL_FreeSurface(rgba);
    return img;
}

// One picture's place on the contact sheet, in sheet pixels. Places are collected first and drawn
// later, since the sheet's height is known only after the last one.
struct Placed {
    std::string name;
    std::shared_ptr<const Image> image;
    Rect at;
};

// Draws a picture centred on a point at the given width; the height follows from its proportions.
// A 200 x 100 picture put at width 50 becomes 50 x 25.
void Put(Painter& p, const std::string& name, Vector2 centre, float width) {
    const auto img = GameArt::Get(name);
    const float h = width * img->height / img->width;
    p.DrawImage(*img, {centre.x - width / 2, centre.y - h / 2, width, h});
}

// A made-up moment of play at the portrait reference size, to judge the pieces
// together rather than one by one.
Image MockScene() {
    constexpr float W = 1080, H = 1920;
    Image img(static_cast<int>(W), static_cast<int>(H));
    Painter p(img);
    p.FillRoundedRect({0, 0, W, H}, 0,
                      Paint::Linear({0, 0}, {0, H}, {{0, Color::Hex(0x7FB6F2)}, {0.6f, Color::Hex(0x9AD0F5)},
                                                     {1, Color::Hex(0x6A8FD6)}}));
    // Funnel floor.
    p.FillPolygon(std::vector<Vector2>{{0, 1150}, {W, 1150}, {W, 1350}, {0, 1350}}, Color(1, 1, 1, 0.15f));
    // A heap of coins.
    uint32_t seed = 7;
    // A small generator with a fixed seed, so the heap looks the same on every run. The product
    // wraps at 32 bits; the upper 24 bits divided by 2^24 give a value from 0 up to, but not
    // including, 1.
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<std::pair<Vector2, int>> heap;
    for (int row = 0; row < 9; ++row) {
        // Odd rows hold 8 coins instead of 9 and start 52 further right, about half the spacing of
        // 105, so they sit over the gaps of the row below.
        for (int i = 0; i < 9 - (row % 2); ++i) {
            const float x = 120 + i * 105 + (row % 2) * 52 + rnd() * 16;
            const float y = 1120 - row * 82 - rnd() * 14;
            heap.push_back({{x, y}, static_cast<int>(rnd() * 10)});
        }
    }
    // Drawn from the bottom row up, each shadow just before its coin, so a shadow falls on the
    // coins already placed and not on its own.
    for (const auto& [at, colour] : heap) {
        Put(p, "coin_shadow", {at.x + 4, at.y + 8}, 118);
        Put(p, GameArt::CoinFaceName(colour), at, 112);
    }
    Put(p, "grass_big", {330, 1090}, 150);
    Put(p, "grass_small", {540, 860}, 110);
    Put(p, "crate", {760, 700}, 190);
    Put(p, "coin_fake", {200, 560}, 112);
    Put(p, "cage", {430, 520}, 240);
    Put(p, "cage_gate", {430, 540}, 120);
    // Trays.
    Put(p, "tray_main", {W / 2, 1470}, 1040);
    for (int i = 0; i < 9; ++i) {
        // Offsets are given at a tray width of 1068 and scaled to the 1040 drawn here. The first
        // coin lands at 20 + 54 * 1040 / 1068, about 72.6, and the ninth at 540, the middle of the
        // tray.
        const float x = W / 2 - 1040 / 2.0f + (24 + 60 * (i + 0.5f)) * 1040 / 1068.0f;
        Put(p, GameArt::CoinFaceName(i < 3 ? 4 : (i < 7 ? 8 : 10)), {x, 1466}, 56);
    }
    Put(p, GameArt::MatchTrayName(0), {W / 2, 1600}, 540);
    for (int i = 0; i < 5; ++i) Put(p, "coin_red", {W / 2 - 540 / 2.0f + (24 + 60 * (i + 0.5f)) * 540 / 528.0f, 1590}, 58);
    // Drawn after the five coins so that it covers part of them; drawn earlier it would lie
    // behind.
    Put(p, GameArt::MatchTrayFrontName(0), {W / 2, 1600 + 52 - 24 * 540 / 528.0f}, 540);
    // Booster bar and a few interface pieces.
    Put(p, "booster_extra_tray", {300, 1780}, 170);
    Put(p, "booster_undo", {540, 1780}, 170);
    Put(p, "booster_shuffle_disabled", {780, 1780}, 170);
    Put(p, "icon_lock", {840, 1730}, 70);
    Put(p, "icon_add", {360, 1720}, 64);
    Put(p, "hand", {640, 1000}, 150);
    Put(p, "button_close", {990, 90}, 100);
    Put(p, "icon_coin", {90, 90}, 90);
    return img;
}

// Small pieces at twice their size, where their details can be judged.
Image Details() {
    const char* names[] = {"hand", "cage", "cage_gate", "crate_cracked", "grass_big", "grass_small", "booster_extra_tray",
                           "booster_undo", "booster_shuffle", "icon_lock", "icon_add", "icon_coin", "button_close",
                           "particle_sparkle", "coin_shadow", "tray_slot"};
    constexpr float Width = 1600, Gap = 20;
    float x = Gap, y = Gap, shelf = 0;
    // Rectangles are gathered before anything is painted, because the sheet can be created only
    // once the rows have settled its height.
    std::vector<std::pair<std::shared_ptr<const Image>, Rect>> placed;
    for (const char* name : names) {
        const auto img = GameArt::Get(name);
        const float w = img->width * 2.0f, h = img->height * 2.0f;
        // A picture that would cross the right margin opens a new row, below the tallest picture
        // of the row it leaves. shelf holds that height and starts again from 0.
        if (x + w > Width - Gap) {
            x = Gap;
            y += shelf + Gap;
            shelf = 0;
        }
        placed.push_back({img, {x, y, w, h}});
        x += w + Gap;
        shelf = std::max(shelf, h);
    }
    Image sheet(static_cast<int>(Width), static_cast<int>(y + shelf + Gap));
    Painter p(sheet);
    p.Clear(Color::Hex(0x8FB4E8));
    for (const auto& [img, at] : placed) p.DrawImage(*img, at);
    return sheet;
}

}  // namespace

// Exit status 2 means a wrong command line, 1 a folder or file that could not be written, and 0
// success or a request for help.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    // An option is never a folder to fill: "--help" once became a folder of sounds.
    if (out == "-h" || out == "--help") {
        std::printf("usage: %s <output directory>\nWrites every generated image and sound into the folder.\n", argv[0]);
        return 0;
    }
    if (out.empty() || out[0] == '-') {
        std::fprintf(stderr, "%s: unknown option %s\nusage: %s <output directory>\n", argv[0], out.c_str(), argv[0]);
        return 2;
    }
    if (!Files::CreateDirectories(out) || !Files::CreateDirectories(Files::Join(out, "images")) ||
        !Files::CreateDirectories(Files::Join(out, "sounds"))) {
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    // Filled in the order of GameArt::Names(), which the layout below relies on when it pairs
    // images[i] with Names()[i].
    std::vector<std::shared_ptr<const Image>> images;
    // The time comes first in the pair, so that sorting compares times before names.
    std::vector<std::pair<double, std::string>> slowest;
    for (const std::string& name : GameArt::Names()) {
        const auto start = Clock::now();
        images.push_back(GameArt::Get(name));
        slowest.emplace_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count(), name);
    }
    const auto t1 = Clock::now();
    GameSounds::GenerateAll();
    const auto t2 = Clock::now();
    std::printf("art: %zu images in %.1f ms; sounds: %zu clips in %.1f ms\n", images.size(),
                std::chrono::duration<double, std::milli>(t1 - t0).count(), GameSounds::Names().size(),
                std::chrono::duration<double, std::milli>(t2 - t1).count());

    // Sorting through reverse iterators puts the largest first: times of 3, 9 and 5 ms end up as
    // 9, 5, 3.
    std::sort(slowest.rbegin(), slowest.rend());
    for (size_t i = 0; i < std::min<size_t>(80, slowest.size()); ++i)
        std::printf("  %-26s %6.2f ms\n", slowest[i].second.c_str(), slowest[i].first);

    // Shelf layout: pictures at their own size, wide ones shrunk to the sheet.
    constexpr int SheetWidth = 2200, Gap = 16, LabelHeight = 20;
    std::vector<Placed> placed;
    float x = Gap, y = Gap, shelf = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        const Image& img = *images[i];
        // The usable width is 2200 - 2 * 16 = 2168, so a picture 4336 wide is halved. The cap of 1
        // keeps small pictures from being enlarged.
        float scale = std::min(1.0f, (SheetWidth - 2.0f * Gap) / img.width);
        const float w = img.width * scale, h = img.height * scale;
        if (x + w > SheetWidth - Gap) {
            x = Gap;
            y += shelf + LabelHeight + Gap;
            shelf = 0;
        }
        placed.push_back({GameArt::Names()[i], images[i], {x, y, w, h}});
        // A narrow picture still takes up 120 pixels, which leaves room for its name below: after
        // one 40 wide the next starts 136 further on, not 56.
        x += std::max(w, 120.0f) + Gap;
        shelf = std::max(shelf, h);
    }
    const int sheetHeight = static_cast<int>(y + shelf + LabelHeight + Gap);
    Image sheet(SheetWidth, sheetHeight);
    Painter p(sheet);
    p.FillRoundedRect({0, 0, static_cast<float>(SheetWidth), static_cast<float>(sheetHeight)}, 0,
                      Paint::Linear({0, 0}, {0, static_cast<float>(sheetHeight)},
                                    {{0, Color::Hex(0x9CC3F0)}, {1, Color::Hex(0x6E8FD8)}}));

    TTF_Init();
    // If the font cannot be opened the pointer is null, RenderLabel returns nothing, and the sheet
    // is drawn without names.
    TTF_Font* font = TTF_OpenFont(FontPath, 13);
    for (const Placed& item : placed) {
        p.DrawImage(*item.image, item.at);
        if (auto label = RenderLabel(font, item.name)) {
            p.DrawImage(*label, {item.at.x, item.at.y + item.at.height + 2, static_cast<float>(label->width),
                                 static_cast<float>(label->height)});
        }
        // Saves the picture at its own size, even where the sheet shows it shrunk.
        item.image->SavePng(Files::Join(Files::Join(out, "images"), item.name + ".png"));
    }
    // The font has to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    if (font) TTF_CloseFont(font);
    TTF_Quit();

    // Coins again, large for detail and at about their size in play.
    constexpr int Big = 256, Small = 60, Columns = 6;
    // One row is 256 + 60 + 3 * 16 = 364 high: the large coin, a gap, the small coin, and two gaps
    // before the next row.
    constexpr int Cell = Big + Small + 3 * Gap;
    Image coins(Columns * (Big + Gap) + Gap, 2 * Cell);
    Painter cp(coins);
    cp.Clear(Color::Hex(0x86A8E6));
    // The fake coin's index is included. Two rows of six have room for indices 0 to 11, so a
    // higher FakeColorIndex would need a taller sheet.
    for (int i = 0; i <= GameArt::FakeColorIndex; ++i) {
        const auto face = GameArt::Get(GameArt::CoinFaceName(i));
        const float cx = Gap + (i % Columns) * (Big + Gap);
        // The integer division picks the row: coin 7 goes to column 1 of row 1, at x = 16 + 272 =
        // 288 and y = 16 + 364 = 380.
        const float cy = Gap + (i / Columns) * Cell;
        cp.DrawImage(*face, {cx, cy, Big, Big});
        cp.DrawImage(*face, {cx + (Big - Small) / 2.0f, cy + Gap + Big, Small, Small});
    }

    // The chain stops at the first picture that fails to save and leaves out the rest, but the
    // sounds below are written all the same.
    bool ok = sheet.SavePng(Files::Join(out, "artsheet.png")) && coins.SavePng(Files::Join(out, "coins.png")) &&
              MockScene().SavePng(Files::Join(out, "scene.png")) && Details().SavePng(Files::Join(out, "details.png"));
    for (const std::string& name : GameSounds::Names()) {
        const auto clip = GameSounds::Get(name);
        // ok stands last on purpose: in front, one failure would short-circuit the saving of every
        // later clip.
        ok = clip && clip->SaveWav(Files::Join(Files::Join(out, "sounds"), name + ".wav")) && ok;
        if (clip) std::printf("  %-22s %.2f s  peak %.2f\n", name.c_str(), clip->Duration(), clip->Peak());
    }
    std::printf("wrote %s\n", Files::Join(out, "artsheet.png").c_str());
    return ok ? 0 : 1;
}
