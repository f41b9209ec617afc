#pragma once
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "services/SceneSingleton.h"

#include <functional>
#include <optional>

namespace Engine::UI {
class RectTransform;
}
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall::UI {

/// The first step of a loss: a banner swoops down across the screen, then
/// the revive popup opens. Shown again on every loss, also after a revive.
class PanelLoseUIController : public Oriel::SceneSingleton<PanelLoseUIController> {
public:
    /// The banner's whole run: in, hold, out.
    static constexpr float SequenceDuration = 1.45f;

    Engine::Ref<Engine::UI::RectTransform> rectWindow;
    Engine::Ref<Engine::UI::RectTransform> rectBanner;
    Engine::Ref<Oriel::UI::ButtonEx> buttonRetry;
    /// World (x, y) of the retry button and the banner, taken at the first show.
    std::optional<Engine::Vector2> initPosButtonRetry;
    std::optional<Engine::Vector2> initPosRectBanner;

    /// Replaces GameController::Retry (tools and tests).
    std::function<void()> retryAction;

    bool IsShowing() const { return isShowing; }
    /// Nothing while the banner is running.
    void Show();
    void ButtonRetry_OnClicked();

    void Start() override;
    void OnDestroy() override;

private:
    bool isShowing = false;
    Engine::Sequence sequenceLose;
    Engine::Subscription retryClick;
};

}  // namespace Mintfall::UI
