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
    if (auto* b = buttonRetry.get()) retryClick = b->onClick.Add([this] { ButtonRetry_OnClicked(); });
    if (auto* b = buttonCancel.get()) cancelClick = b->onClick.Add([this] { Hide(); });
}

void RetryUIController::OnDestroy() {
    if (auto* b = buttonRetry.get()) b->onClick.Remove(retryClick);
    if (auto* b = buttonCancel.get()) b->onClick.Remove(cancelClick);
    TweenHelper::Clear(sequenceShow);
    TweenHelper::Clear(sequenceHide);
    SceneSingleton::OnDestroy();
}

void RetryUIController::Show() {
    if (isShowing) return;
    isShowing = true;
    if (auto* b = buttonRetry.get()) b->interactable = false;
    // A hide still running would switch the popup off under the new show.
    TweenHelper::Clear(sequenceHide);
    TweenHelper::Initialize(sequenceShow);
    if (auto* popup = rectPopup.get()) {
        popup->transform().SetLocalScale(Vector3::Zero());
        sequenceShow.Insert(0, UIActions::ScaleFromTo(popup->transform(), 0, 1, 0.25f, Ease::OutBack, 2)
                              .OnStart(UIActions::SetActive(popup->gameObject(), true))
                              .OnComplete(UIActions::SetInteractable(buttonRetry.get(), true)));
    }
    if (auto* overlay = imageOverlay.get())
        sequenceShow.Insert(0, UIActions::FadeAlpha(*overlay, OverlayOpacity, 0.15f)
                              .OnStart(UIActions::SetActive(overlay->gameObject(), true)));
}

void RetryUIController::Hide() {
    if (!isShowing) return;
    isShowing = false;
    TweenHelper::Clear(sequenceShow);
    TweenHelper::Initialize(sequenceHide);
    if (auto* overlay = imageOverlay.get())
        sequenceHide.Insert(0, UIActions::FadeAlpha(*overlay, 0, 0.25f)
                              .OnComplete(UIActions::SetActive(overlay->gameObject(), false)));
    if (auto* popup = rectPopup.get())
        sequenceHide.Insert(0, UIActions::ScaleFromTo(popup->transform(), 1, 0, 0.25f, Ease::InBack, 2)
                              .OnComplete(UIActions::SetActive(popup->gameObject(), false)));
}

void RetryUIController::ButtonRetry_OnClicked() {
    if (auto* b = buttonRetry.get()) b->interactable = false;
    UIActions::Retry(retryAction);
}

}  // namespace Mintfall
