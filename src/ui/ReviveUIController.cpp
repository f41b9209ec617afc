/*
 * Runs the popup that offers to go on after a loss. Revive asks for the advertisement, its reward
 * arrives in OnReviveRewarded, and that hides the popup and resumes play only when the closing is
 * done; Retry restarts the level instead. isShowing stays true until the closing has finished, and
 * isHiding marks that last stretch, so together they tell whether a reward may still be taken.
 */
#include "ui/ReviveUIController.h"

#include "app/AppController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/ui/ButtonEx.h"
#include "ui/OverlayUI.h"
#include "ui/UIActions.h"
#include "util/TweenExtension.h"

namespace Mintfall::UI {

using namespace Engine;

void ReviveUIController::Awake() {
    SceneSingleton::Awake();
    if (auto* c = canvas.get()) c->gameObject().SetActive(false);
}

void ReviveUIController::Start() {
    if (auto* b = buttonRevive.get()) reviveClick = Engine::Subscribe(b->onClick, [this] { Revive(); });
    if (auto* b = buttonClose.get()) closeClick = Engine::Subscribe(b->onClick, [this] { Retry(); });
}

void ReviveUIController::OnDestroy() {
    // The scale tweens are not kept in a member, so they are reached through the transform they
    // run on.
    if (auto* p = rectPopup.get()) Tweens::Kill(p->transform());
    SceneSingleton::OnDestroy();
}

void ReviveUIController::Show() {
    if (isShowing) return;
    isShowing = true;
    isHiding = false;
    if (auto* c = canvas.get()) c->gameObject().SetActive(true);
    if (auto* o = overlayUI.get()) o->gameObject().SetActive(true);
    if (auto* b = buttonRevive.get()) b->interactable = false;
    // Retry switches this button off, so each opening has to switch it on again.
    if (auto* b = buttonClose.get()) b->interactable = true;
    if (auto* o = overlayUI.get()) o->Show(0.15f);
    if (auto* p = rectPopup.get())
        TweenExtension::ScaleIn(p->transform(), 0.25f, 0).OnComplete(UIActions::SetInteractable(buttonRevive.get(), true));
}

// With no popup rect there is nothing to animate and the closing finishes at once, so `onComplete`
// runs in that case too.
void ReviveUIController::Hide(std::function<void()> onComplete) {
    // Set before the tween starts: a second reward during the 0.25 s of closing is then refused.
    isHiding = true;
    if (auto* o = overlayUI.get()) o->Hide(0.15f);
    if (auto* b = buttonRevive.get()) b->interactable = false;
    // Runs after the tween, when the controller may be gone, hence the Ref checked first. The
    // flags are reset before `onComplete`, so that it finds the popup fully closed and could show
    // it again. The dimmer needs only 0.15 s, so it has faded before the canvas goes off at 0.25
    // s.
    auto finish = [this, alive = Ref<ReviveUIController>(this), onComplete = std::move(onComplete)] {
        if (!alive) return;
        if (auto* c = canvas.get()) c->gameObject().SetActive(false);
        isShowing = false;
        isHiding = false;
        if (onComplete) onComplete();
    };
    if (auto* p = rectPopup.get())
        TweenExtension::ScaleOut(p->transform(), 0.25f).OnComplete(std::move(finish));
    else
        finish();
}

void ReviveUIController::Revive() {
    // The advertisement can answer long after it was asked for, so the callback holds a Ref and
    // does nothing once the controller is destroyed.
    Ref<ReviveUIController> self(this);
    auto onReward = [self] {
        if (auto* me = self.get()) me->OnReviveRewarded();
    };
    // The replacement wins even when an application is running.
    if (showRewardedAd) {
        showRewardedAd(RewardedPlacement, onReward);
    } else if (AppController* app = AppController::Instance()) {
        // The revive is the reward itself: nothing to report to ad analytics.
        app->ShowRewardedAd(RewardedPlacement, [onReward]() -> std::optional<Oriel::AnalyticsReward> {
            onReward();
            return std::nullopt;
        });
    } else {
        Log::Warning("UI: revive asked for with no application running");
    }
}

void ReviveUIController::OnReviveRewarded() {
    // A reward reported twice, or after the popup was closed, must not
    // revive twice: each revive drops groups back onto the board.
    if (!isShowing || isHiding) return;
    // Capturing `this` is enough here, because Hide checks that the controller is alive before it
    // calls back.
    Hide([this] { UIActions::Revive(reviveAction); });
}

void ReviveUIController::Retry() {
    if (auto* b = buttonRevive.get()) b->interactable = false;
    // Both buttons go off: a double tap on close must not load the level twice.
    if (auto* b = buttonClose.get()) b->interactable = false;
    UIActions::Retry(retryAction);
}

}  // namespace Mintfall::UI
