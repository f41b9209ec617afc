/*
 * Opens and closes the restart popup, leaving the animation to UIActions and keeping only the
 * showing flag and the two sequences here. The buttons are wired in Start: cancel leads to Hide,
 * retry to the restart.
 */
#include "ui/RetryUIController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/ui/ButtonEx.h"
#include "util/TweenHelper.h"
#include "ui/UIActions.h"

namespace Mintfall {

using namespace Engine;

void RetryUIController::Start() {
    if (auto* b = buttonRetry.get()) retryClick = Engine::Subscribe(b->onClick, [this] { ButtonRetry_OnClicked(); });
    if (auto* b = buttonCancel.get()) cancelClick = Engine::Subscribe(b->onClick, [this] { Hide(); });
}

void RetryUIController::OnDestroy() {
    TweenHelper::Clear(sequenceShow);
    TweenHelper::Clear(sequenceHide);
    SceneSingleton::OnDestroy();
}

void RetryUIController::Show() {
    if (isShowing) return;
    isShowing = true;
    UIActions::PopIn(sequenceShow, sequenceHide, rectPopup.get(), imageOverlay.get(), OverlayOpacity, buttonRetry.get());
}

void RetryUIController::Hide() {
    if (!isShowing) return;
    // Cleared when the closing starts, not when it ends, so Show is accepted again while the popup
    // is still on its way out.
    isShowing = false;
    UIActions::PopOut(sequenceShow, sequenceHide, rectPopup.get(), imageOverlay.get(), 0.25f);
}

void RetryUIController::ButtonRetry_OnClicked() {
    // Only the button changes here: the popup is not hidden, and IsShowing still answers true
    // while the restart is asked for.
    if (auto* b = buttonRetry.get()) b->interactable = false;
    UIActions::Retry(retryAction);
}

}  // namespace Mintfall
