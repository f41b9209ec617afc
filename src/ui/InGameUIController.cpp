/*
 * Sets up the puzzle scene's HUD canvas, slides its top bar in and out, and passes requests on to
 * the result and retry panels. Initialize picks the camera and starts a task that measures the bar
 * one frame later. Both slides aim at the places that task records, so they need it to have run;
 * until then the recorded places hold their defaults. Most references are tested before use, so a
 * scene without one of these elements skips that step.
 */
#include "ui/InGameUIController.h"

#include "core/CameraController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ui/ButtonEx.h"
#include "ui/PanelLoseUIController.h"
#include "ui/PanelWinUIController.h"
#include "ui/RetryUIController.h"
#include "ui/ReviveUIController.h"

#include <spdlog/fmt/fmt.h>

namespace Mintfall {

using namespace Engine;

void InGameUIController::Start() {
    if (auto* b = buttonRetry.get()) retryClick = Engine::Subscribe(b->onClick, [this] { ButtonRetry_OnClick(); });
}

void InGameUIController::OnDestroy() {
    // A slide still running on the bar is stopped here, before the base class does its own
    // teardown.
    if (auto* bar = topElementContainer.get()) Tweens::Kill(bar->transform());
    SceneSingleton::OnDestroy();
}

void InGameUIController::InitLevelText(int64_t level) {
    // fmt rather than a stream: the store's locale may group digits.
    if (auto* t = levelText.get()) t->text = fmt::format(LevelTextFormat, level);
}

void InGameUIController::Initialize() {
    if (auto* c = canvas.get()) {
        // The authored camera comes first, then the board controller's, and the main camera only
        // when there is no board controller. If none is found, the canvas keeps its own settings.
        Camera* cam = targetCamera.get();
        if (!cam) {
            auto* board = CameraController::Instance();
            cam = board ? board->Camera() : Camera::main();
        }
        if (cam) {
            c->renderMode = Engine::UI::RenderMode::ScreenSpaceCamera;
            c->worldCamera = cam;
            c->planeDistance = CanvasPlaneDistance;
        }
    }
    // The bar is measured only if this component is active and enabled at this moment.
    if (isActiveAndEnabled()) StartTask(RecordTopBarPlaces());
    if (auto* cheats = rectCheats.get()) cheats->gameObject().SetActive(false);
}

Task InGameUIController::RecordTopBarPlaces() {
    co_await NextFrame();
    if (auto* bar = topElementContainer.get()) {
        const Vector3 p = bar->transform().localPosition();
        topElementContainerDefaultLocalPosition = {p.x, p.y};
        // A bar 100 high shown at y 400 is hidden at y 600.
        topElementHideLocalPositionY = p.y + 2 * bar->rect().height;
    }
}

void InGameUIController::ShowWin() {
    if (auto* p = panelWin.get()) p->Show();
}

void InGameUIController::ShowLose() {
    if (auto* p = panelLose.get()) p->Show();
}

void InGameUIController::HideInGameUI(float duration) {
    // The flag flips when the slide begins, not when it ends, and also when there is no bar.
    isShowing = false;
    auto* bar = topElementContainer.get();
    if (!bar) return;
    Transform& t = bar->transform();
    Tweens::Kill(t);
    Ref<GameObject> go(&bar->gameObject());
    Tweens::LocalMoveY(t, topElementHideLocalPositionY, duration).SetEase(Ease::InBack, 1).OnComplete([go] {
        if (go) go->SetActive(false);
    });
}

void InGameUIController::ShowInGameUI(float duration) {
    isShowing = true;
    auto* bar = topElementContainer.get();
    if (!bar) return;
    Transform& t = bar->transform();
    // A hide still in progress has to be killed, or it would go on pulling the bar up and then
    // deactivate it.
    Tweens::Kill(t);
    Vector3 p = t.localPosition();
    // The slide starts from the hidden place even if a hide was cut short halfway. The position is
    // set before the bar is activated, so it does not appear in its old place first.
    p.y = topElementHideLocalPositionY;
    t.SetLocalPosition(p);
    Ref<GameObject> go(&bar->gameObject());
    Tweens::LocalMoveY(t, topElementContainerDefaultLocalPosition.y, duration)
        .SetEase(Ease::OutBack, 1)
        .OnStart([go] {
            if (go) go->SetActive(true);
        });
}

void InGameUIController::ButtonRetry_OnClick() {
    if (auto* retry = RetryUIController::Instance()) retry->Show();
}

// The checks run in order of precedence and the first panel showing wins. A panel with no instance
// counts as not showing.
HudPanel InGameUIController::ShowingPanel() {
    auto* win = UI::PanelWinUIController::Instance();
    if (win && win->IsShowing()) return HudPanel::Win;
    auto* lose = UI::PanelLoseUIController::Instance();
    if (lose && lose->IsShowing()) return HudPanel::Lose;
    auto* revive = UI::ReviveUIController::Instance();
    if (revive && revive->IsShowing()) return HudPanel::Revive;
    auto* retry = RetryUIController::Instance();
    if (retry && retry->IsShowing()) return HudPanel::Retry;
    return HudPanel::None;
}

}  // namespace Mintfall
