#include "ui/PanelLoseUIController.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "feedback/SoundController.h"
#include "services/ui/ButtonEx.h"
#include "ui/ReviveUIController.h"
#include "ui/UIActions.h"
#include "util/TweenExtension.h"
#include "util/TweenHelper.h"

namespace Mintfall::UI {

using namespace Engine;

namespace {

Vector2 WorldXY(const Engine::UI::RectTransform& rt) {
    rt.ApplyLayoutUpwards();
    const Vector3 p = rt.transform().position();
    return {p.x, p.y};
}

// Parks an element above the top edge of the screen, keeping its x. The
// anchored position is in canvas units: a screen smaller than the layout's
// reference, counted in pixels, would leave the element in sight (and the
// parked retry button tappable on the board after a revive).
void ParkAboveScreen(Engine::UI::RectTransform& rt) {
    Vector2 a = rt.anchoredPosition();
    const Engine::UI::Canvas* canvas = rt.canvas() ? rt.canvas()->rootCanvas() : nullptr;
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    a.y = static_cast<float>(Screen::height()) / scale + rt.rect().height;
    rt.SetAnchoredPosition(a);
}

}  // namespace

void PanelLoseUIController::Start() {
    if (auto* b = buttonRetry.get()) retryClick = Engine::Subscribe(b->onClick, [this] { ButtonRetry_OnClicked(); });
}

void PanelLoseUIController::OnDestroy() {
    TweenHelper::Clear(sequenceLose);
    SceneSingleton::OnDestroy();
}

void PanelLoseUIController::Show() {
    if (isShowing) return;
    if (auto* w = rectWindow.get()) w->gameObject().SetActive(true);
    auto* banner = rectBanner.get();
    auto* retry = buttonRetry.get();
    auto* retryRect = retry ? retry->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!initPosButtonRetry && retryRect) initPosButtonRetry = WorldXY(*retryRect);
    if (!initPosRectBanner && banner) initPosRectBanner = WorldXY(*banner);

    isShowing = true;
    // The retry choice is offered by the revive popup that follows, so the
    // button stays out of sight.
    if (retryRect) ParkAboveScreen(*retryRect);
    if (banner) ParkAboveScreen(*banner);

    TweenHelper::Initialize(sequenceLose);
    if (banner && initPosRectBanner) {
        sequenceLose.Append(TweenExtension::FlyIn(banner, *initPosRectBanner, TweenDirection::Down, 0.4f)
                                .SetEase(Ease::OutBack, 0.8f));
        sequenceLose.AppendInterval(0.65f);
        sequenceLose.Append(
            TweenExtension::FlyOut(banner, TweenDirection::Down, 0.4f).SetEase(Ease::InBack, 0.8f));
    } else {
        sequenceLose.AppendInterval(SequenceDuration);
    }
    sequenceLose.InsertCallback(0.2f, [] {
        if (auto* sound = SoundController::Instance()) sound->PlayLose();
    });
    sequenceLose.OnComplete(Engine::WhileAlive(this, [this] {
        if (auto* revive = ReviveUIController::Instance()) revive->Show();
        isShowing = false;
    }));
}

void PanelLoseUIController::ButtonRetry_OnClicked() {
    if (auto* b = buttonRetry.get()) b->interactable = false;
    UIActions::Retry(retryAction);
}

}  // namespace Mintfall::UI
