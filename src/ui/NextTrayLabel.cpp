#include "ui/NextTrayLabel.h"

#include "core/GameController.h"
#include "core/MatchTrayLook.h"
#include "core/StackCamera.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "util/CameraUtils.h"

namespace Mintfall::UI {

MatchTrayLook* NextTrayLabel::Waiting() const {
    MatchTrayLook* best = nullptr;
    for (const auto& ref : trays) {
        MatchTrayLook* t = ref.get();
        if (t && t->gameObject().activeInHierarchy() && t->Parkedness() > 0 && (!best || t->Parkedness() > best->Parkedness()))
            best = t;
    }
    return best;
}

void NextTrayLabel::LateUpdate() {
    Engine::UI::Text* text = label.get();
    if (!text) return;
    MatchTrayLook* tray = Waiting();
    const Engine::Camera* camera = GameController::GameCamera();
    auto* canvas = text->GetComponentInParent<Engine::UI::Canvas>();
    float alpha = tray ? tray->Parkedness() : 0.0f;
    // The trays are drawn by the stack camera alone, which the shuffle's preview switches off.
    if (StackCamera* stackCamera = StackCamera::Instance();
        stackCamera && stackCamera->targetCamera && !stackCamera->targetCamera->gameObject().activeInHierarchy())
        alpha = 0;
    // The text is switched, not its object: this component lives there too.
    if (!tray || !camera || !canvas || alpha <= 0.01f) {
        if (text->enabled()) text->SetEnabled(false);
        return;
    }
    if (!text->enabled()) text->SetEnabled(true);
    // Over the tray's picture, which is drawn nearer than the tray stands.
    const Engine::Transform& t = tray->transform();
    Engine::Vector3 at = t.parent() ? t.parent()->TransformPoint({tray->DrawnX(), t.localPosition().y, 0}) : t.position();
    at.y += Above;
    text->rectTransform().SetAnchoredPosition(CameraUtils::ConvertToScreenPoint(*camera, at, canvas->rootCanvas()));
    text->color.a = alpha;
    text->outlineColor.a = alpha;
}

}  // namespace Mintfall::UI
