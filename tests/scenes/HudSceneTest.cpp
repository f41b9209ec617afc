/*
 * Builds the complete HUD inside a Runtime, presses its buttons by invoking their click events and
 * checks which panels are up. The fixture prepares layers, screen size, event system and tween
 * system before the build and then runs one frame. After that, time passes only when a test steps
 * the runtime, so a popup can be examined in the middle of its opening or closing.
 */
#include "core/Layers.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/HudScene.h"
#include "services/ui/ButtonEx.h"
#include "ui/CheatPopupUIController.h"
#include "ui/InGameUIController.h"
#include "ui/InputBlockerUIController.h"
#include "ui/OverlayUI.h"
#include "ui/PanelLoseUIController.h"
#include "ui/PanelWinUIController.h"
#include "ui/RetryUIController.h"
#include "ui/ReviveUIController.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace Mintfall;

namespace {

class HudSceneTest : public ::testing::Test {
protected:
    Runtime rt;
    HudScene::Hud hud;
    void SetUp() override {
        Layers::Register();
        Screen::SetSize(1080, 1920);
        Engine::UI::EventSystem::Ensure();
        // The popups open and close over several frames, and the tests that run frames rely on
        // this system to move them along.
        rt.AddSystem<TweenSystem>();
        hud = HudScene::BuildHud(nullptr);
        rt.Step();
    }
    // The screen size is global, so it would otherwise carry over into later tests.
    void TearDown() override { Screen::Reset(); }

    // Visits the object itself, then its children in order, at any depth. There is no check for
    // the active state here.
    static void ForEachObject(Transform& t, const std::function<void(GameObject&)>& visit) {
        visit(t.gameObject());
        for (int i = 0; i < t.childCount(); ++i) ForEachObject(*t.GetChild(i), visit);
    }
};

TEST_F(HudSceneTest, EverythingStartsHiddenOnTheUiLayerOverAPortraitReference) {
    EXPECT_EQ(InGameUIController::ShowingPanel(), Mintfall::HudPanel::None);
    EXPECT_FALSE(hud.retry->rectPopup->gameObject().activeSelf());
    EXPECT_FALSE(hud.retry->imageOverlay->gameObject().activeSelf());
    EXPECT_FALSE(hud.panelWin->rectPopup->gameObject().activeSelf());
    EXPECT_FALSE(hud.panelWin->imageOverlay->gameObject().activeSelf());
    EXPECT_FALSE(hud.panelLose->rectWindow->gameObject().activeSelf());
    EXPECT_FALSE(hud.revive->canvas->gameObject().activeSelf());
    EXPECT_FALSE(hud.cheatPopup->popup->gameObject().activeSelf());
    EXPECT_FALSE(hud.inputBlocker->IsBlocking());
    EXPECT_TRUE(hud.inGameUI->topElementContainer->gameObject().activeSelf());

    for (Engine::UI::Canvas* canvas : {hud.hudCanvas, hud.popupCanvas}) {
        EXPECT_EQ(canvas->GetComponent<Engine::UI::CanvasScaler>()->referenceResolution, Vector2(1080, 1920));
        ForEachObject(canvas->transform(), [](GameObject& go) { EXPECT_EQ(go.layer(), Layers::UI) << go.name; });
    }
    // With nothing open, only the top bar stands between the finger and the board.
    auto& events = *Engine::UI::EventSystem::current();
    // The centre of the 1080 by 1920 screen; the next point lies on the same vertical line.
    EXPECT_FALSE(events.IsPointerOverGameObject({540, 960}));
    EXPECT_FALSE(events.IsPointerOverGameObject({540, 300}));
}

TEST_F(HudSceneTest, EveryPanelButtonIsWiredToItsController) {
    int retries = 0;
    // Set after the HUD was built, so the button must look the action up when clicked instead of
    // copying it during the build.
    hud.retry->retryAction = [&] { ++retries; };
    hud.inGameUI->buttonRetry->onClick.Invoke();
    EXPECT_TRUE(hud.retry->IsShowing());
    hud.retry->buttonCancel->onClick.Invoke();
    EXPECT_FALSE(hud.retry->IsShowing());
    // The popup was closed just above. Invoke calls the handler directly, without a hit test, so
    // the wiring can be tried on a hidden panel.
    hud.retry->buttonRetry->onClick.Invoke();
    EXPECT_EQ(retries, 1);

    int nextLevels = 0;
    hud.panelWin->nextLevelAction = [&] { ++nextLevels; };
    hud.panelWin->buttonNextLevel->onClick.Invoke();
    EXPECT_EQ(nextLevels, 1);

    std::string placement;
    // The reward callback is ignored: this checks only that the button asks for the right
    // placement, not what a finished ad does.
    hud.revive->showRewardedAd = [&](const std::string& p, std::function<void()>) { placement = p; };
    hud.revive->buttonRevive->onClick.Invoke();
    EXPECT_EQ(placement, "rv_revive");
    hud.revive->retryAction = [&] { ++retries; };
    hud.revive->buttonClose->onClick.Invoke();
    // The counter is shared with the retry popup, which already raised it to 1.
    EXPECT_EQ(retries, 2);

    hud.inGameUI->buttonCheats->onClick.Invoke();
    EXPECT_TRUE(hud.cheatPopup->IsShowing());
}

TEST_F(HudSceneTest, DebugPopupCloseWorksOnceItIsInAndClosesIt) {
    hud.cheatPopup->Show();
    rt.Step();
    EXPECT_TRUE(hud.cheatPopup->popup->gameObject().activeSelf());
    // The popup is visible after one frame, but its close button stays locked until the opening
    // has finished; 16 more frames are enough for that.
    EXPECT_FALSE(hud.cheatPopup->buttonClose->interactable);
    rt.RunFrames(16);
    EXPECT_TRUE(hud.cheatPopup->buttonClose->interactable);
    hud.cheatPopup->buttonClose->onClick.Invoke();
    // The logical state changes with the click, while the objects are checked only after the
    // closing has had its frames.
    EXPECT_FALSE(hud.cheatPopup->IsShowing());
    rt.Step();
    EXPECT_FALSE(hud.cheatPopup->buttonClose->interactable);
    rt.RunFrames(16);
    EXPECT_FALSE(hud.cheatPopup->popup->gameObject().activeSelf());
    // The dark overlay has to go as well, not just the popup.
    EXPECT_FALSE(hud.cheatPopup->overlay->imageOverlay->gameObject().activeSelf());
}

}  // namespace
