#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "services/SceneSingleton.h"

#include <functional>
#include <string>

namespace Engine::UI {
class Canvas;
class RectTransform;
}  // namespace Engine::UI
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall {
class OverlayUI;
}

namespace Mintfall::UI {

/// The second step of a loss: continue the same board for one rewarded
/// advertisement, or close the popup to restart the level.
class ReviveUIController : public Oriel::SceneSingleton<ReviveUIController> {
public:
    static constexpr const char* RewardedPlacement = "rv_revive";

    Engine::Ref<Engine::UI::Canvas> canvas;
    Engine::Ref<Engine::UI::RectTransform> rectPopup;
    Engine::Ref<Oriel::UI::ButtonEx> buttonRevive;
    Engine::Ref<Oriel::UI::ButtonEx> buttonClose;
    Engine::Ref<OverlayUI> overlayUI;

    // Replacements of the calls out, for tools and tests: the rewarded ad
    // (AppController::ShowRewardedAd, whose callback runs only when the reward
    // is granted), GameController::Revive and GameController::Retry.
    std::function<void(const std::string& placement, std::function<void()> onReward)> showRewardedAd;
    std::function<void()> reviveAction;
    std::function<void()> retryAction;

    bool IsShowing() const { return isShowing; }
    void SetIsShowing(bool value) { isShowing = value; }

    /// Nothing when showing. The revive button works once the popup is fully in.
    void Show();
    /// Closes the popup, then runs `onComplete` (when given).
    void Hide(std::function<void()> onComplete = nullptr);
    /// Asks for the advertisement; the popup stays open unless the reward comes.
    void Revive();
    /// The granted reward: the popup closes and play resumes once, however
    /// often the advertisement reports it.
    void OnReviveRewarded();
    /// The close button: restart the level.
    void Retry();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool isShowing = false;
    bool isHiding = false;
    Engine::Subscription reviveClick;
    Engine::Subscription closeClick;
};

}  // namespace Mintfall::UI
