// Cost of one software-rendered portrait frame (1080 x 1920) of a full board:
// 400 coins and 20 lines of text, the way a headless run or a phone-class CPU
// without a GPU draws it.
#include "engine/Camera.h"
#include "engine/Display.h"
#include "engine/MeshRenderer.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

using namespace Engine;

namespace {

// Renders the text to a surface, converts that to the pixel format of Image and copies it over.
// Both surfaces are freed here, so the returned image depends on neither them nor the font.
// Returns null when the text cannot be rendered.
std::shared_ptr<Image> TextImage(TTF_Font* font, const std::string& text) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, Image::SdlFormat(), 0);
    SDL_FreeSurface(s);
    auto img = std::make_shared<Image>(rgba->w, rgba->h);
    // Copied row by row because a surface's pitch may be larger than its width times 4 bytes.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&img->At(0, y), static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4);
    SDL_FreeSurface(rgba);
    return img;
}

// Member order matters: the renderer is built from both display and rt, so they must be declared
// before it. Destruction runs in reverse, so the runtime goes before the display it draws to.
struct Board {
    std::unique_ptr<Display> display = Display::Open({.headless = true});
    Runtime rt;
    Renderer& renderer = rt.AddSystem<Renderer>(*display);
    std::vector<std::shared_ptr<Image>> texts;
    // Registered by address, and its callback captures this, so the board must stay where it was
    // built until the destructor has run.
    ScreenPass hud;

    std::vector<Transform*> tumbling;

    // tiltedShare: fraction of coins held turned away from face-on (in the
    // tray, or a tilted look); tumblingShare: fraction turning every frame.
    explicit Board(float tiltedShare, float tumblingShare = 0) {
        auto* cam = GameObject::Create("camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->orthographicSize = 8.889f;

        std::vector<std::shared_ptr<Mesh>> meshes;
        const uint32_t colours[10] = {0xe53935, 0x43a047, 0x1e88e5, 0xfdd835, 0x8e24aa,
                                      0xfb8c00, 0x1b5e20, 0x6d4c41, 0x4fc3f7, 0xf06292};
        // Ten meshes are shared by the 400 coins, 40 coins to each, so no coin has a face image of
        // its own.
        for (uint32_t c : colours) {
            auto face = std::make_shared<Image>(96, 96);
            Painter(*face).FillShadedDisc({48, 48}, 48, Color::Hex(c));
            Color side = Color::Hex(c);
            side = side * Color{0.7f, 0.7f, 0.7f, 1};
            meshes.push_back(Mesh::Cylinder(0.3f, 0.08f, 24, face, side));
        }
        // The fixed seed repeats the same layout for the same shares, which keeps repetitions
        // comparable.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> ux(-4.2f, 4.2f), uy(-3.5f, 6.5f), u01(0, 1);
        for (int i = 0; i < 400; ++i) {
            auto* go = GameObject::Create("coin");
            const float x = ux(rng), y = uy(rng);
            // One draw decides both roles: low values are tilted, high values tumble. While the
            // two shares add up to no more than 1, no coin gets both.
            const float t = u01(rng);
            // Each coin sits 0.001 nearer the camera than the one before, down to z = -0.399 for
            // the last, so overlapping coins have distinct depths.
            go->transform().SetPosition({x, y, -0.001f * i});
            // Tilts run from 35 to 85 degrees. The extra draw shifts the random sequence, so coins
            // after the first tilted one land elsewhere than on a board without tilts.
            if (t < tiltedShare) go->transform().SetEulerAngles({35 + 50 * u01(rng), 0, 0});
            if (t >= 1 - tumblingShare) tumbling.push_back(&go->transform());
            auto* mr = go->AddComponent<MeshRenderer>();
            mr->mesh = meshes[i % 10];
        }

        TTF_Init();
        TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 44);
        for (int i = 0; i < 20; ++i)
            if (font) texts.push_back(TextImage(font, "Level " + std::to_string(i + 1) + "  Coins 1,234"));
        // The images hold their own pixels, so the font is no longer needed once they are made.
        if (font) TTF_CloseFont(font);
        hud = ScreenPass{nullptr, 0, [this](Graphics& g) {
                             float y = 20;
                             for (auto& t : texts) {
                                 g.DrawImage(t, {}, {40, y, static_cast<float>(t->width), static_cast<float>(t->height)});
                                 // Lines start at y = 20 and step by 60, which puts the twentieth
                                 // at 1160.
                                 y += 60;
                             }
                         },
                         {}};  // no digest: drawn on every step, which is what is measured
        Renderer::AddScreenPass(&hud);
        // Settled: textures uploaded and repeated looks baked, as after the
        // first frames of a level.
        for (int i = 0; i < 3; ++i) rt.Step();
    }
    // The destructor body runs before the members are destroyed, so the pass is unregistered while
    // hud is still alive.
    ~Board() { Renderer::RemoveScreenPass(&hud); }
    // Turns the tumbling coins before drawing, so each frame shows them at a new angle; the timing
    // includes these rotations.
    void Frame() {
        for (Transform* t : tumbling) t->Rotate({7, 3, 0});
        renderer.Render();
    }
};

void BM_SoftwareFrame400CoinsAnd20Texts(benchmark::State& state) {
    Board board(0);
    // Calls the renderer directly instead of rt.Step(), so the rest of the runtime's frame is not
    // timed.
    for (auto _ : state) board.renderer.Render();
    state.SetLabel("1080x1920, coins face-on in piles");
}
BENCHMARK(BM_SoftwareFrame400CoinsAnd20Texts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SoftwareFrame400CoinsTenthTilted(benchmark::State& state) {
    Board board(0.1f);
    for (auto _ : state) board.renderer.Render();
    state.SetLabel("1080x1920, one coin in ten held tilted");
}
BENCHMARK(BM_SoftwareFrame400CoinsTenthTilted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SoftwareFrame400CoinsAllTilted(benchmark::State& state) {
    // A share of 1 sends every coin through the tilt branch, each with its own random angle.
    Board board(1);
    for (auto _ : state) board.renderer.Render();
    state.SetLabel("1080x1920, every coin held at its own tilt");
}
BENCHMARK(BM_SoftwareFrame400CoinsAllTilted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SoftwareFrame400CoinsTenthTumbling(benchmark::State& state) {
    // With no tilted coins there are no extra draws, so the positions match the face-on board and
    // only the turning differs.
    Board board(0, 0.1f);
    for (auto _ : state) board.Frame();
    state.SetLabel("1080x1920, one coin in ten turning every frame (triangles)");
}
BENCHMARK(BM_SoftwareFrame400CoinsTenthTumbling)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
