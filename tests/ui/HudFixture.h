/*
 * Builds cameras, canvas and panels in one call and lets a test drive them with taps and frames. A
 * tap goes through the event system to a button, its controller reacts, and what it asks of the
 * play flow ends up in Calls as a count, a placement name or a held callback. Hud only points at
 * the parts and deletes none of them. The actions capture Calls by reference, so it must stay in
 * place while the HUD is in use. HudTest does the building and the first frame; a test that needs
 * to act before that frame calls Build itself.
 */
#pragma once
// A bare puzzle-scene HUD for the screen controllers' tests: every panel
// wired as the game wires it, with plain rectangles instead of art, and
// recorders in place of the play flow.
#include "core/InGameCameraController.h"
#include "core/Layers.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ui/ButtonEx.h"
#include "ui/InGameUIController.h"
#include "ui/InputBlockerUIController.h"
#include "ui/OverlayUI.h"
#include "ui/PanelLoseUIController.h"
#include "ui/PanelWinUIController.h"
#include "ui/RetryUIController.h"
#include "ui/ReviveUIController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace HudFixture {

using namespace Engine;
using Engine::UI::RectTransform;
using Oriel::UI::ButtonEx;

// Both anchors are the same point, so the size delta is the size itself and the position is an
// offset from that point, by default the parent's centre.
inline RectTransform* Rect(Transform& parent, const char* name, Vector2 position, Vector2 size,
                           Vector2 anchor = {0.5f, 0.5f}) {
    auto* go = GameObject::Create(name, &parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

/// An empty element stretched over the whole parent.
inline RectTransform* Stretched(Transform& parent, const char* name) {
    RectTransform* rt = Rect(parent, name, {}, {});
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return rt;
}

inline Engine::UI::Image* FullScreenImage(Transform& parent, const char* name, float alpha) {
    RectTransform* rt = Stretched(parent, name);
    auto* img = rt->gameObject().AddComponent<Engine::UI::Image>();
    img->color = Color(0, 0, 0, alpha);
    return img;
}

// The fixed size of 300 × 120 limits where buttons can go. Retry and Cancel in the popup, at x =
// 150 and -150, span 0 to 300 and -300 to 0: they touch without overlapping.
inline ButtonEx* Button(Transform& parent, const char* name, Vector2 position) {
    RectTransform* rt = Rect(parent, name, position, {300, 120});
    rt->gameObject().AddComponent<Engine::UI::Image>();
    return rt->gameObject().AddComponent<ButtonEx>();
}

/// What the screens asked of the play flow.
struct Calls {
    // The retry popup, the lose panel and the revive popup all add to the same retry count, so the
    // number alone does not tell which of them asked.
    int retry = 0, nextLevel = 0, revive = 0;
    std::vector<std::string> adPlacements;
    // Empty until an advert is asked for, and replaced by the next request. Calling it grants the
    // reward; leaving it uncalled stands for an advert closed early.
    std::function<void()> pendingReward;
};

struct Hud {
    Mintfall::InGameUIController* inGame = nullptr;
    Mintfall::RetryUIController* retry = nullptr;
    Mintfall::UI::PanelWinUIController* win = nullptr;
    Mintfall::UI::PanelLoseUIController* lose = nullptr;
    Mintfall::UI::ReviveUIController* revive = nullptr;
    Mintfall::UI::InputBlockerUIController* blocker = nullptr;
    ButtonEx* topRetry = nullptr;
    ButtonEx* popupRetry = nullptr;
    ButtonEx* popupCancel = nullptr;
    ButtonEx* nextLevel = nullptr;
    ButtonEx* reviveButton = nullptr;
    ButtonEx* reviveClose = nullptr;
    // No controller is given this button. It is there for a test to add its own click handler and
    // see whether taps get through the blocker.
    ButtonEx* underBlocker = nullptr;
    Camera* boardCamera = nullptr;
    Camera* collectCamera = nullptr;
};

// Turns the layer's number into its bit in a culling mask. The complement is what the board camera
// draws.
constexpr uint32_t CollectMask = 1u << Mintfall::Layers::Collect;

/// Builds the HUD on a 1080 × 1920 overlay canvas. Ads are answered by the
/// test: the reward callback is kept in `calls.pendingReward`.
inline Hud Build(Runtime& rt, Calls& calls) {
    Screen::SetSize(1080, 1920);
    Engine::UI::EventSystem::Ensure();
    Hud h;
    // Open until Build returns. Components get their fields after AddComponent, so the scope has
    // to outlast the last assignment.
    Runtime::ConstructionScope scope(rt);

    // The board camera draws all but the collect layer, which a camera above draws.
    h.boardCamera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    h.boardCamera->cullingMask = ~CollectMask;
    h.collectCamera = GameObject::Create("Collect Camera")->AddComponent<Camera>();
    h.collectCamera->cullingMask = CollectMask;
    h.collectCamera->depth = 2;
    auto* cameras = h.boardCamera->gameObject().AddComponent<Mintfall::InGameCameraController>();
    cameras->mainCamera = h.boardCamera;
    cameras->collectCamera = h.collectCamera;
    // Takes the mask and not the layer number. The controller needs it to hand the layer from one
    // camera to the other, as the win panel test checks.
    cameras->layerCollect = CollectMask;

    auto* canvasGo = GameObject::Create("HUD");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Engine::UI::CanvasScaler>();
    auto* canvas = canvasGo->AddComponent<Engine::UI::Canvas>();
    Transform& root = canvasGo->transform();

    // Anchored to the middle of the top edge. With its centre 100 below that edge and a height of
    // 200, the bar fills the top 200 units of the canvas.
    RectTransform* bar = Rect(root, "TopBar", {0, -100}, {1080, 200}, {0.5f, 1});
    auto* levelText = Rect(bar->transform(), "LevelText", {}, {600, 100})->gameObject().AddComponent<Engine::UI::Text>();
    h.topRetry = Button(bar->transform(), "ButtonRetry", {400, 0});
    RectTransform* cheats = Rect(root, "Cheats", {-400, 0}, {200, 200});

    // Retry popup.
    auto* retryGo = &Stretched(root, "RetryPopup")->gameObject();
    Engine::UI::Image* retryOverlay = FullScreenImage(retryGo->transform(), "Overlay", 0);
    retryOverlay->gameObject().SetActive(false);
    RectTransform* retryPopup = Rect(retryGo->transform(), "Popup", {}, {800, 600});
    retryPopup->gameObject().SetActive(false);
    h.popupRetry = Button(retryPopup->transform(), "Retry", {150, -150});
    h.popupCancel = Button(retryPopup->transform(), "Cancel", {-150, -150});
    h.retry = retryGo->AddComponent<Mintfall::RetryUIController>();
    h.retry->imageOverlay = retryOverlay;
    h.retry->rectPopup = retryPopup;
    h.retry->buttonRetry = h.popupRetry;
    h.retry->buttonCancel = h.popupCancel;
    h.retry->retryAction = [&calls] { ++calls.retry; };

    // Win panel.
    auto* winGo = &Stretched(root, "PanelWin")->gameObject();
    Engine::UI::Image* winOverlay = FullScreenImage(winGo->transform(), "Overlay", 0);
    winOverlay->gameObject().SetActive(false);
    RectTransform* winPopup = Rect(winGo->transform(), "Popup", {}, {800, 900});
    winPopup->gameObject().SetActive(false);
    h.nextLevel = Button(winPopup->transform(), "NextLevel", {0, -300});
    h.win = winGo->AddComponent<Mintfall::UI::PanelWinUIController>();
    h.win->imageOverlay = winOverlay;
    h.win->rectPopup = winPopup;
    h.win->buttonNextLevel = h.nextLevel;
    h.win->nextLevelAction = [&calls] { ++calls.nextLevel; };

    // Lose banner.
    auto* loseGo = &Stretched(root, "PanelLose")->gameObject();
    RectTransform* window = Rect(loseGo->transform(), "Window", {}, {1080, 1920});
    window->gameObject().SetActive(false);
    // The 200 above the centre is the resting place the lose test expects: 960 + 200 on a screen
    // 1920 high.
    RectTransform* banner = Rect(window->transform(), "Banner", {0, 200}, {1080, 300});
    ButtonEx* loseRetry = Button(window->transform(), "Retry", {0, -400});
    h.lose = loseGo->AddComponent<Mintfall::UI::PanelLoseUIController>();
    h.lose->rectWindow = window;
    h.lose->rectBanner = banner;
    h.lose->buttonRetry = loseRetry;
    h.lose->retryAction = [&calls] { ++calls.retry; };

    // Revive popup on a canvas of its own.
    auto* reviveGo = &Stretched(root, "Revive")->gameObject();
    // The controller goes on the parent and not on this canvas object, so the canvas can be
    // switched off while the controller stays active. Nothing is switched off here, unlike in the
    // other panels.
    auto* reviveCanvasGo = &Stretched(reviveGo->transform(), "Canvas")->gameObject();
    auto* reviveCanvas = reviveCanvasGo->AddComponent<Engine::UI::Canvas>();
    // Lets the nested canvas sort by its own order of 5 instead of following the canvas it sits
    // in.
    reviveCanvas->overrideSorting = true;
    reviveCanvas->sortingOrder = 5;
    // Starts at 0.8 where the other overlays start at 0, because OverlayUI takes the authored
    // alpha as the opacity to fade to.
    Engine::UI::Image* reviveDim = FullScreenImage(reviveCanvasGo->transform(), "Overlay", 0.8f);
    auto* overlayUI = reviveDim->gameObject().AddComponent<Mintfall::OverlayUI>();
    overlayUI->imageOverlay = reviveDim;
    RectTransform* revivePopup = Rect(reviveCanvasGo->transform(), "Popup", {}, {800, 900});
    h.reviveButton = Button(revivePopup->transform(), "Revive", {0, -200});
    h.reviveClose = Button(revivePopup->transform(), "Close", {350, 400});
    h.revive = reviveGo->AddComponent<Mintfall::UI::ReviveUIController>();
    h.revive->canvas = reviveCanvas;
    h.revive->rectPopup = revivePopup;
    h.revive->buttonRevive = h.reviveButton;
    h.revive->buttonClose = h.reviveClose;
    h.revive->overlayUI = overlayUI;
    h.revive->reviveAction = [&calls] { ++calls.revive; };
    h.revive->retryAction = [&calls] { ++calls.retry; };
    h.revive->showRewardedAd = [&calls](const std::string& placement, std::function<void()> onReward) {
        // Records the request and returns without calling onReward, so the popup is left waiting
        // until the test decides.
        calls.adPlacements.push_back(placement);
        calls.pendingReward = std::move(onReward);
    };

    // Input blocker over everything.
    h.underBlocker = Button(root, "UnderBlocker", {0, 600});
    // Created after UnderBlocker and so later among the root's children, which puts it on top. The
    // cover has alpha 0: it takes taps without being seen.
    auto* blockerGo = &Stretched(root, "InputBlocker")->gameObject();
    Engine::UI::Image* cover = FullScreenImage(blockerGo->transform(), "Cover", 0);
    h.blocker = blockerGo->AddComponent<Mintfall::UI::InputBlockerUIController>();
    h.blocker->goInputBlocker = &cover->gameObject();

    h.inGame = canvasGo->AddComponent<Mintfall::InGameUIController>();
    h.inGame->topElementContainer = bar;
    h.inGame->levelText = levelText;
    h.inGame->canvas = canvas;
    h.inGame->rectCheats = cheats;
    h.inGame->buttonRetry = h.topRetry;
    h.inGame->panelWin = h.win;
    h.inGame->panelLose = h.lose;
    return h;
}

/// Presses and releases over the middle of a button, as a finger would.
inline void Tap(Runtime& rt, Component& target) {
    auto* rect = target.GetComponent<RectTransform>();
    // Brings the layout up to date from the parents down to this rectangle; without it the corners
    // could be those of an earlier layout.
    rect->ApplyLayoutUpwards();
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre. On an overlay
    // canvas it is already in screen pixels.
    const Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    auto& events = Engine::UI::EventSystem::Ensure();
    // Press and release are separate calls at the same point, as a click needs both on one target.
    // Whether the button is covered or disabled is not checked here, so tests can tap such buttons
    // and expect nothing.
    events.Process(true, false, centre);
    events.Process(false, true, centre);
    rt.Step();
}

/// Frames for `seconds` of the test clock (1/60 s each), rounded up.
inline int FramesFor(float seconds) { return static_cast<int>(seconds * 60 + 0.999f); }

/// A test on a freshly built HUD, one frame in.
class HudTest : public ::testing::Test {
protected:
    Engine::Runtime rt;
    Calls calls;
    Hud hud;
    void SetUp() override {
        hud = Build(rt, calls);
        rt.Step();
    }
    // Build changed the screen size through a static call, so it is undone after each test.
    void TearDown() override { Engine::Screen::Reset(); }
};

}  // namespace HudFixture
