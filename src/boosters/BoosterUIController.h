#pragma once
#include "engine/Graphics.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Task.h"
#include "engine/Tween.h"
#include "engine/Sequence.h"
#include "services/SceneSingleton.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class GameObject;
namespace UI {
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace UI
}  // namespace Engine
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall {

class BoosterUI;
class OverlayUI;

/// The booster bar at the bottom of the puzzle screen: makes the buttons,
/// slides the bar in and out, shows the shuffle's preview panel and confirm
/// button, lifts one button above a dimmer, and owns a tap-catching image.
class BoosterUIController : public Oriel::SceneSingleton<BoosterUIController> {
public:
    static constexpr float CanvasPlaneDistance = 10;
    static constexpr float OverlayPlaneDistance = 7;
    static constexpr int OverlaySortingOrder = 3;
    static constexpr float HighlightFade = 0.15f;

    // Authored ------------------------------------------------------------
    Engine::Ref<Engine::UI::Canvas> canvas;
    Engine::Ref<Engine::UI::Canvas> canvasOverlay;
    /// A small panel whose first text child shows a remaining time.
    Engine::Ref<Engine::UI::RectTransform> boosterDuration;
    /// The bar; parent of the buttons.
    Engine::Ref<Engine::UI::RectTransform> bottomElementContainer;
    Engine::Ref<Engine::UI::Image> imageInputBlocker;
    Engine::Ref<OverlayUI> overlayUI;
    Engine::Prefab buttonTemplate;
    Engine::Ref<Engine::UI::RectTransform> rectPreviewBooster;
    Engine::Ref<Engine::UI::Image> iconTitlePreviewBooster;
    Engine::Ref<Engine::UI::Text> textInformationPreviewBooster;
    Engine::Ref<Engine::GameObject> goButtonConfirmBooster;
    Engine::Ref<Oriel::UI::ButtonEx> buttonConfirmBooster;
    Engine::Ref<Engine::UI::Text> textBoosterTitle;
    /// The camera the bar is drawn through; the board camera when not set.
    Engine::Ref<Engine::Camera> targetCamera;

    bool IsBoostersShowed() const { return isBoostersShowed; }
    bool IsPreviewBoosterShowed() const { return isPreviewBoosterShowed; }
    bool IsHighlightShowed() const { return isHighlightShowed; }
    /// Buttons lifted above the dimmer right now.
    size_t HighlightedCount() const { return highlightedCanvases.size(); }

    /// A new button at the end of the bar.
    BoosterUI* AddButtonBooster();

    void FlyIn(float duration);
    void FlyOut(float duration);

    void SetPreviewBooster(const Engine::Sprite& iconTitle, const std::string& textInformation);
    void ShowPreviewBooster(float duration);
    void HidePreviewBooster(float duration);
    void ShowPreviewBoosterAndHideInGameUI(float duration);
    void HidePreviewBoosterAndShowInGameUI(float duration);

    void ShowButtonConfirmBooster(const std::string& text, std::function<void()> onClicked);
    void HideButtonConfirmBooster();
    void OnButtonConfirmBooster_Clicked(const std::function<void()>& onClicked);

    /// Lifts the button above the dimmer (which fades in unless immediate).
    void Highlight(BoosterUI* boosterUI, bool immediate);
    void HideHighlight(bool immediate, std::function<void()> onHideComplete);

    void SetBoosterDurationText(int duration);
    void SetBoosterDurationTextPosition(Engine::Vector3 position);
    void ShowBoosterDuration(Engine::Vector3 position);
    void HideBoosterDuration();

    void EnableInputBlocker();
    void DisableInputBlocker();

    void Awake() override;
    void Start() override;

private:
    Engine::Task StartRoutine();
    Engine::Task HideHighlightRoutine(std::function<void()> onHideComplete);
    void ClearHighlight(const std::function<void()>& onHideComplete);
    void MovePreview(bool in, float duration);

    bool isHighlightShowed = false;
    bool isBoostersShowed = true;
    bool isPreviewBoosterShowed = false;
    float bottomElementHidePositionY = 0;
    float previewBoosterHidePositionY = 0;
    Engine::Vector2 bottomElementContainerDefaultPosition{};
    Engine::Vector2 previewBoosterDefaultPosition{};
    Engine::Ref<Engine::UI::Text> durationLabel;
    std::vector<Engine::Ref<Engine::UI::Canvas>> highlightedCanvases;
    Engine::Sequence previewBoosterSequence;
    Engine::TaskHandle hideHighlightTask;
    Engine::Tween overlayFade;
    bool placesRecorded = false;
};

}  // namespace Mintfall
