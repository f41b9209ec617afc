/*
 * Builds the message box once, hidden and without text, and gives its parts to a
 * DialogUIController on the holder object. The tree comes first, then the controller's fields,
 * then the layer for the finished tree. The popup keys are bound last: one action closes the
 * dialog directly, the other presses its button.
 */
#include "scenes/DialogSetup.h"

#include "core/Layers.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/AppScene.h"
#include "scenes/PanelKit.h"
#include "services/ui/ButtonEx.h"
#include "ui/DialogUIController.h"
#include "ui/KeyboardUIController.h"
#include "ui/PopupKeys.h"
#include "util/Utils.h"

namespace Mintfall {

// A cream panel under a red ribbon, the message in brown, one green button.
void DialogSetup::Build(Engine::Scene& scene) {
    using namespace PanelKit;
    auto* holder = Engine::GameObject::Create(scene, "Dialog");
    Engine::UI::Canvas* canvas = RootCanvas(&holder->transform(), "DialogCanvas", AppScene::DialogSortingOrder);
    Engine::Transform& root = canvas->transform();
    Engine::UI::Image* overlay = Dim(root, "ImageOverlay", 0);
    // The dimmer and the panel are hidden separately; the holder and the canvas stay active.
    overlay->gameObject().SetActive(false);

    Engine::UI::RectTransform* popup = Placed(root, "RectPopup", {0, 0}, {860, 700});
    popup->gameObject().SetActive(false);
    Engine::Transform& p = popup->transform();
    PanelBody(p, {0, -30}, {860, 640});
    Engine::UI::Text* title = RibbonTitle(p, "", false, {0, 285}, 860);
    Engine::UI::Text* message = Label(p, "Message", "", 46, {0, 20}, {700, 260}, PanelInk);
    message->resizeTextMinSize = 30;
    Oriel::UI::ButtonEx* button = PillButton(p, "Button", "", Tone::Green, {0, -220}, 380);

    auto* c = holder->AddComponent<UI::DialogUIController>();
    c->imageOverlay = overlay;
    c->rectPopup = popup;
    c->titleText = title;
    c->messageText = message;
    c->button = button;
    // PillButton returns just the button, so the caption it made is looked up among the children.
    c->buttonText = button->GetComponentInChildren<Engine::UI::Text>(true);
    Utils::SetLayerRecursively(canvas->gameObject(), Layers::UI);
    // Closing a message is harmless, so Esc does it even while the panel scales in.
    UI::PopupKeys& keys = UI::PopupKeys::Declare<UI::DialogUIController>(
        *c, [](UI::DialogUIController& d) { return d.IsShowing(); },
        [](UI::DialogUIController& d) {
            d.Close();
            return true;
        },
        [](UI::DialogUIController& d) { return UI::KeyboardUIController::Press(d.button.get()); });
    // Names the canvas root, which stays active, and not the panel. The Ref is asked at each call
    // instead of keeping a raw pointer.
    keys.shown = [at = Engine::Ref<Engine::Transform>(&root)] { return at.get(); };
}

}  // namespace Mintfall
