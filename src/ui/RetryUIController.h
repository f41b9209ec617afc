#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "services/SceneSingleton.h"

#include <functional>

namespace Engine::UI {
class Image;
class RectTransform;
}  // namespace Engine::UI
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall {

/// The popup that asks whether to restart the level.
class RetryUIController : public Oriel::SceneSingleton<RetryUIController> {
public:
    static constexpr float OverlayOpacity = 0.95f;

    Engine::Ref<Engine::UI::Image> imageOverlay;
    Engine::Ref<Engine::UI::RectTransform> rectPopup;
    Engine::Ref<Oriel::UI::ButtonEx> buttonRetry;
    Engine::Ref<Oriel::UI::ButtonEx> buttonCancel;
    /// Replaces GameController::Retry (tools and tests).
    std::function<void()> retryAction;

    bool IsShowing() const { return isShowing; }
    /// Nothing when already showing. The retry button works once the popup is fully in.
    void Show();
    /// Nothing when not showing.
    void Hide();
    /// Restarts once: the button is switched off before the restart is asked for.
    void ButtonRetry_OnClicked();

    void Start() override;
    void OnDestroy() override;

private:
    bool isShowing = false;
    Engine::Sequence sequenceShow;
    Engine::Sequence sequenceHide;
    Engine::Subscription retryClick;
    Engine::Subscription cancelClick;
};

}  // namespace Mintfall
