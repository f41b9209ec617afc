#include "ui/ButtonOnTrayLine.h"

#include "core/GameController.h"
#include "core/StackController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Mintfall::UI {

void ButtonOnTrayLine::LateUpdate() {
    Engine::UI::RectTransform* p = popup.get();
    Engine::UI::RectTransform* b = button.get();
    const Engine::Camera* camera = GameController::GameCamera();
    const StackController* tray = StackController::Instance();
    if (!p || !b || !camera || !tray) return;
    const Engine::Transform* up = p->transform().parent();
    const Engine::UI::RectTransform* parent = up ? up->gameObject().GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!parent) return;
    if (!authoredY_) authoredY_ = p->anchoredPosition().y;

    const Engine::Vector3 at = camera->WorldToScreenPoint(tray->transform().position());
    Engine::Vector2 line;
    if (!parent->ScreenPointToLocalPoint({at.x, at.y}, line)) return;

    // All in the parent's space, at the popup's full size: the scale-in must not move it.
    const Engine::Rect room = parent->rect();
    const Engine::Rect own = p->rect();
    const float anchorY = room.y + p->anchorMin().y * room.height;
    const Engine::Rect buttonRect = b->rect();
    const float buttonY = own.y + b->anchorMin().y * own.height + b->anchoredPosition().y + buttonRect.y +
                          buttonRect.height / 2;
    float pivotY = std::min(anchorY + *authoredY_, line.y - buttonY);
    const float lowest = room.y + margin - own.y;
    const float highest = room.y + room.height - margin - (own.y + own.height);
    // A screen too short for the popup keeps it where it was authored.
    pivotY = lowest <= highest ? std::clamp(pivotY, lowest, highest) : anchorY + *authoredY_;
    const float y = pivotY - anchorY;
    // Only a change is written: the layout redoes what changed.
    if (std::abs(p->anchoredPosition().y - y) > 0.5f) p->SetAnchoredPosition({p->anchoredPosition().x, y});
}

}  // namespace Mintfall::UI
