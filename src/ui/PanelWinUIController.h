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
class CoinShowerUI;
}

namespace Mintfall::UI {

/// The win panel: a dimmer, the congratulation window with a coin shower, and
/// the next-level button, which can be pressed about 1.1 s after it opens.
class PanelWinUIController : public Oriel::SceneSingleton<PanelWinUIController> {
public:
    static constexpr float OverlayOpacity = 0.95f;

    Engine::Ref<Engine::UI::Image> imageOverlay;
    Engine::Ref<Engine::UI::RectTransform> rectPopup;
    Engine::Ref<Oriel::UI::ButtonEx> buttonNextLevel;
    Engine::Ref<CoinShowerUI> particleCoinFly;

    /// Replaces GameController::NextLevel (tools and tests).
    std::function<void()> nextLevelAction;

    bool IsShowing() const { return isShowing; }
    /// Nothing when already showing.
    void Show();
    /// Leads on once: the button is switched off before the next level is asked for.
    void ButtonNextLevel_OnClicked();

    void Start() override;
    void OnDestroy() override;

private:
    bool isShowing = false;
    Engine::Sequence sequenceWin;
    Engine::Subscription nextClick;
};

}  // namespace Mintfall::UI
