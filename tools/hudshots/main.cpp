// Opens each screen of the puzzle scene's HUD in turn over a stand-in board
// and writes what a player would see as PNG, so their looks can be reviewed
// without playing to a win or a loss:
//   mintfall-hudshots <output directory> [--width W --height H] [--only NAME]
#include "engine/Camera.h"
#include "engine/Display.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/DialogSetup.h"
#include "scenes/HudScene.h"
#include "scenes/art/GameArt.h"
#include "ui/CheatPopupUIController.h"
#include "ui/DialogUIController.h"
#include "ui/SettingsUIController.h"
#include "ui/InGameUIController.h"
#include "ui/PanelLoseUIController.h"
#include "ui/PanelWinUIController.h"
#include "ui/RetryUIController.h"
#include "ui/ReviveUIController.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using Mintfall::GameArt;
using Mintfall::HudScene;

namespace {

// Adds a picture under parent. Both anchors are the same point, so size is the full size and at is
// the offset from that point, by default the parent's middle.
UI::Image* Put(Transform& parent, std::shared_ptr<const Engine::Image> image, Vector2 at, Vector2 size,
               Vector2 anchor = {0.5f, 0.5f}) {
    auto* go = GameObject::Create("art", &parent);
    auto* rt = go->AddComponent<UI::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    auto* img = go->AddComponent<UI::Image>();
    img->sprite = Sprite::From(std::move(image));
    return img;
}

// A still of a board in play behind the HUD: a heap of coins and the tray.
void BuildBackdrop() {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->gameObject().SetTag("MainCamera");
    cam->backgroundColor = Color::Hex(0x7fb2ee);
    auto* go = GameObject::Create("Backdrop");
    go->AddComponent<UI::RectTransform>();
    go->AddComponent<UI::CanvasScaler>();
    // Drawn through the camera like the HUD's own canvas, and under it.
    auto* canvas = go->AddComponent<UI::Canvas>();
    canvas->renderMode = UI::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->sortingOrder = -50;
    Transform& root = go->transform();
    uint32_t s = 12345;
    // The seed is set anew on each call of BuildBackdrop, so every shot gets the same heap and two
    // shots differ only in the HUD.
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            // Positions count from the middle with y upwards: nine columns run from -420 to 420,
            // rows go down from 560 to -240, and the jitter moves a coin by up to 10 either way.
            const float x = -420 + col * 105 + (row % 2) * 50 + (next() - 0.5f) * 20;
            const float y = 560 - row * 100 + (next() - 0.5f) * 20;
            // next() stays below 1, so the product truncates to an index below the colour count,
            // and the modulo holds it there. With 10 colours, 0.37 gives index 3.
            const int colour = static_cast<int>(next() * GameArt::PlayableColorCount) % GameArt::PlayableColorCount;
            Put(root, GameArt::Get(GameArt::CoinFaceName(colour)), {x, y}, {110, 110});
        }
    Put(root, GameArt::Get("tray_main"), {0, -560}, {1040, 101});
    Put(root, GameArt::Get(GameArt::MatchTrayName(0)), {0, -690}, {560, 80});
    for (int i = 0; i < 3; ++i)
        Put(root, GameArt::Get(i == 0 ? "booster_extra_tray" : i == 1 ? "booster_undo" : "booster_shuffle"),
            {-250.0f + 250 * i, -840}, {170, 170});
}

// One picture to take: name serves as the file name and as the value --only is compared with, open
// brings up the screen, and seconds is how long it then runs before the shot.
struct Shot {
    std::string name;
    std::function<void(HudScene::Hud&)> open;
    float seconds;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Screenshots of the HUD's screens"};
    std::string out;
    int width = 1080, height = 1920;
    std::string only;
    app.add_option("output", out, "Directory for the PNG files")->required();
    app.add_option("--width", width, "Screen width in pixels");
    app.add_option("--height", height, "Screen height in pixels");
    app.add_option("--only", only, "Only the screen of this name");
    CLI11_PARSE(app, argc, argv);

    std::string error;
    // The display is opened once and shared by all shots. It is declared before the loop, so it
    // outlives each Runtime whose Renderer draws to it.
    auto display = Display::Open({.headless = true, .width = width, .height = height}, &error);
    if (!display) {
        std::fprintf(stderr, "%s\n", Display::FailureMessage(error).c_str());
        return 1;
    }

    using Hud = HudScene::Hud;
    // Some entries open the same panel and differ only in the wait: \"lose\" is taken after 36
    // frames and \"revive\" after 120, so each catches a different moment of panelLose.
    const std::vector<Shot> shots = {
        {"hud", [](Hud&) {}, 0.5f},
        {"retry", [](Hud& h) { h.inGameUI->ButtonRetry_OnClick(); }, 0.5f},
        {"win_shower", [](Hud& h) { h.panelWin->Show(); }, 0.6f},
        {"win", [](Hud& h) { h.panelWin->Show(); }, 1.5f},
        {"lose", [](Hud& h) { h.panelLose->Show(); }, 0.6f},
        {"revive", [](Hud& h) { h.panelLose->Show(); }, 2.0f},
        {"debug", [](Hud& h) { h.cheatPopup->Show(); }, 0.5f},
        {"settings", [](Hud& h) { h.settings->Show(); }, 0.5f},
        {"dialog",
         [](Hud&) { Mintfall::UI::DialogUIController::Instance()->Show("Oops", "No ads available, please try again later.", "Ok"); },
         0.5f},
    };
    // A failed screenshot sets this to 1 and the loop goes on, so one bad file does not cost the
    // others.
    int result = 0;
    for (const Shot& shot : shots) {
        if (!only.empty() && shot.name != only) continue;
        // Each shot gets a new Runtime, so a panel opened for one cannot show up in the next.
        Runtime rt;
        rt.AddSystem<InputSystem>(InputSystem::Options{.pumpSdlEvents = false});
        UI::EventSystem::Ensure();
        rt.AddSystem<TweenSystem>();
        auto& renderer = rt.AddSystem<Renderer>(*display);
        BuildBackdrop();
        Hud hud = HudScene::BuildHud(nullptr);
        // Has to come before shot.open, since the dialog shot reaches its window through
        // DialogUIController::Instance().
        Mintfall::DialogSetup::Build(rt.scenes().ApplicationScene());
        hud.inGameUI->InitLevelText(12);
        hud.inGameUI->Initialize();
        // Two frames run first, so the screen opens over a HUD that has already been updated.
        rt.RunFrames(2);
        shot.open(hud);
        // Converts seconds to frames at 60 per second: 1.5 s becomes 90 frames.
        rt.RunFrames(static_cast<int>(shot.seconds * 60));
        const std::string path = out + "/" + shot.name + ".png";
        if (!renderer.SaveScreenshot(path)) result = 1;
    }
    return result;
}
