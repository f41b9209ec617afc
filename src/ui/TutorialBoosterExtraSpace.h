#pragma once
#include "engine/Object.h"
#include "ui/TutorialBooster.h"

namespace Engine::UI {
class RectTransform;
}

namespace Mintfall {

class GameController;

/// The extra tray, on the level that introduces it: the lesson waits for the
/// tray to fill up, then explains, hands out the gift and points at the
/// button; later, once per player, it explains what happens when the extra
/// room closes.
class TutorialBoosterExtraSpace : public TutorialBooster {
public:
    static constexpr const char* PrefsIsTrayAboutToBeDisabledShown = "is_tray_about_to_be_disabled_shown";
    /// Free main-tray slots at or below which the player is stuck.
    static constexpr int StuckFreeSlots = 4;

    // Authored ------------------------------------------------------------
    Engine::Ref<Engine::UI::RectTransform> rectInstructionStuck;
    Engine::Ref<Engine::UI::RectTransform> rectInstructionExtraSpaceDisabled;

    BoosterType Kind() const override { return BoosterType::TempTray; }
    static bool IsTrayAboutToBeDisabledShown();
    static void SetIsTrayAboutToBeDisabledShown(bool value);

    bool IsWaitingForStuck() const { return isWaitingForStuck; }
    bool IsStuckReached() const { return isStuckReached; }
    bool IsAboutToBeDisabled() const { return isAboutToBeDisabled; }
    bool IsWaitingForTap() const override;
    Engine::GameObject* ShownInstruction() const override;
    bool ShowsModalMessage() const override { return isStuckReached || isAboutToBeDisabled; }
    bool DismissMessage() override;

    void Awake() override;

protected:
    void OnSecurePrefsInitialized() override;

private:
    void GameController_OnLevelReady();
    void OnGroupCollected();
    void GameController_OnTap();
    void OnStuckReached();
    void BoosterPopUp_OnCollected();
    void PopUp_OnHideComplete();
    void Booster_OnActivated();
    void OnAdditionalStackAboutToBeDisabled();
    void ArmClosingMessage();
    void ListenForTap(GameController& gc);
    void StopListeningForTap();
    void HideMessages();
    void SetBoosterRunning(bool running);
    void SetTrayLifted(bool lifted);
    /// Runs `fn` after `seconds` of real time, unless the lesson has gone.
    void After(float seconds, std::function<void()> fn);

    bool isWaitingForStuck = false;
    bool isStuckReached = false;
    bool isLastGroup = false;
    bool isAboutToBeDisabled = false;
    bool tapListening = false;
    Engine::Subscription tap;
    Engine::Subscription groupCollected;
    Engine::Subscription levelComplete;
};

}  // namespace Mintfall
