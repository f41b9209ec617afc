/*
 * Opens and closes a popup with a scale tween and lets three of its buttons add boosters to the
 * user's data. The showing flag flips as soon as Show or Hide begins, so a repeated call returns
 * early while the opposite one may cut in midway. Each then kills the popup's running tween before
 * it starts its own, whose start and end callbacks switch the popup object and the close button.
 */
#include "ui/CheatPopupUIController.h"

#include "app/UserData.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "services/ui/ButtonEx.h"
#include "ui/OverlayUI.h"
#include "ui/UIActions.h"

#include <utility>

namespace Mintfall::UI {

using namespace Engine;

void CheatPopupUIController::Start() {
    if (auto* b = buttonClose.get()) closeClick = Engine::Subscribe(b->onClick, [this] { ButtonClose_OnClick(); });
    // The buttons live and die with this popup, so their handlers need no removal.
    const std::pair<Oriel::UI::ButtonEx*, BoosterType> gifts[] = {{buttonAddUndo.get(), BoosterType::Undo},
                                                                 {buttonAddTempTray.get(), BoosterType::TempTray},
                                                                 {buttonAddShuffle.get(), BoosterType::Shuffle}};
    // The type is copied into the handler, which outlives the local array.
    for (const auto& [button, type] : gifts)
        if (button) button->onClick.Add([type = type] { UserData::AddBooster(type, 1); });
}

void CheatPopupUIController::OnDestroy() {
    if (auto* p = popup.get()) Tweens::Kill(p->transform());
    SceneSingleton::OnDestroy();
}

void CheatPopupUIController::Show() {
    if (isShowing) return;
    isShowing = true;
    if (auto* o = overlay.get()) o->Show(0.15f);
    Transform* p = popup ? &popup->transform() : nullptr;
    // Without a popup the flag and the overlay have still changed; only the animation is skipped.
    if (!p) return;
    // Left running, an unfinished hide would deactivate the popup in its OnComplete after it had
    // been shown again.
    Tweens::Kill(*p);
    auto starting = UIActions::SetActive(p->gameObject(), true);
    auto closeOff = UIActions::SetInteractable(buttonClose.get(), false);
    UIActions::ScaleFromTo(*p, 0, 1, 0.25f, Ease::OutBack, 2)
        .OnStart([starting, closeOff] {
            starting();
            closeOff();
        })
        .OnComplete(UIActions::SetInteractable(buttonClose.get(), true));
}

void CheatPopupUIController::Hide() {
    if (!isShowing) return;
    isShowing = false;
    if (auto* o = overlay.get()) o->Hide(0.15f);
    Transform* p = popup ? &popup->transform() : nullptr;
    if (!p) return;
    Tweens::Kill(*p);
    UIActions::ScaleFromTo(*p, 1, 0, 0.25f, Ease::InBack, 2)
        .OnStart(UIActions::SetInteractable(buttonClose.get(), false))
        .OnComplete(UIActions::SetActive(p->gameObject(), false));
}

}  // namespace Mintfall::UI
