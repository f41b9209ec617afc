#pragma once
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "services/SceneSingleton.h"
#include "ui/HudPanel.h"

#include <cstdint>

namespace Engine {
class Camera;
namespace UI {
class Canvas;
class RectTransform;
class Text;
}  // namespace UI
}  // namespace Engine
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall {

namespace UI {
class PanelWinUIController;
class PanelLoseUIController;
}  // namespace UI

/// The puzzle scene's top bar (level number, retry button) and the way the
/// play flow reaches the win and lose panels.
class InGameUIController : public Oriel::SceneSingleton<InGameUIController> {
public:
    static constexpr const char* LevelTextFormat = "LEVEL {0}";
    /// How far in front of the board camera the HUD is drawn.
    static constexpr float CanvasPlaneDistance = 10.5f;

    Engine::Ref<Engine::UI::RectTransform> topElementContainer;
    /// The bar's local position when shown, taken one frame after Initialize.
    Engine::Vector2 topElementContainerDefaultLocalPosition;
    /// Local y of the bar when hidden: shown y + 2 × the bar's height.
    float topElementHideLocalPositionY = 0;
    Engine::Ref<UI::PanelWinUIController> panelWin;
    Engine::Ref<UI::PanelLoseUIController> panelLose;
    Engine::Ref<Engine::UI::Text> levelText;
    Engine::Ref<Engine::UI::Canvas> canvas;
    Engine::Ref<Engine::UI::RectTransform> rectCheats;
    Engine::Ref<Oriel::UI::ButtonEx> buttonCheatComplete;
    Engine::Ref<Oriel::UI::ButtonEx> buttonCheats;
    /// The top bar's retry button, wired to ButtonRetry_OnClick.
    Engine::Ref<Oriel::UI::ButtonEx> buttonRetry;
    /// The camera the HUD is drawn through; the board camera when not set.
    Engine::Ref<Engine::Camera> targetCamera;

    bool IsShowing() const { return isShowing; }

    /// "LEVEL 12" for level 12: plain decimal, no grouping.
    void InitLevelText(int64_t level);
    /// Prepares the HUD at level start: drawn through the board camera, the
    /// bar's shown and hidden places recorded a frame later, debug controls hidden.
    void Initialize();
    void ShowWin();
    void ShowLose();
    /// Slides the top bar up out of view (game time), then deactivates it.
    void HideInGameUI(float duration);
    /// Activates the top bar and slides it down from its hidden place.
    void ShowInGameUI(float duration);
    /// Opens the retry popup.
    void ButtonRetry_OnClick();

    /// The result panel first: a loss keeps its revive popup up over it.
    static HudPanel ShowingPanel();

    void Start() override;
    void OnDestroy() override;

private:
    bool isShowing = true;
    Engine::Subscription retryClick;
    Engine::Task RecordTopBarPlaces();
};

}  // namespace Mintfall
