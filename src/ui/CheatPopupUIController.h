#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "services/SceneSingleton.h"

namespace Engine::UI {
class RectTransform;
class Text;
}  // namespace Engine::UI
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall {
class OverlayUI;
}

namespace Mintfall::UI {

/// The debug popup. Its controls other than close are bound by the scene
/// that builds it; here they only exist.
class CheatPopupUIController : public Oriel::SceneSingleton<CheatPopupUIController> {
public:
    Engine::Ref<OverlayUI> overlay;
    Engine::Ref<Engine::UI::RectTransform> popup;
    Engine::Ref<Oriel::UI::ButtonEx> buttonClose;
    /// Shows the level to start from; the engine has no text input field.
    Engine::Ref<Engine::UI::Text> inputFieldStartFromLevel;
    Engine::Ref<Oriel::UI::ButtonEx> buttonJumpToStartFromLevel;
    Engine::Ref<Oriel::UI::ButtonEx> buttonAddUndo;
    Engine::Ref<Oriel::UI::ButtonEx> buttonAddTempTray;
    Engine::Ref<Oriel::UI::ButtonEx> buttonAddShuffle;
    Engine::Ref<Oriel::UI::ButtonEx> buttonMaxDebugger;

    bool IsShowing() const { return isShowing; }
    /// Nothing when showing; close works once the popup is fully in.
    void Show();
    /// Nothing when not showing.
    void Hide();
    void ButtonClose_OnClick() { Hide(); }

    void Start() override;
    void OnDestroy() override;

private:
    bool isShowing = false;
    Engine::Subscription closeClick;
};

}  // namespace Mintfall::UI
