#pragma once
#include "engine/Object.h"
#include "ui/TutorialBooster.h"

namespace Engine::UI {
class RectTransform;
}

namespace Mintfall {

/// Undo, on the level that introduces it: the gift first, then, after the
/// player's first move, the hand on the button until it is used.
class TutorialBoosterUndo : public TutorialBooster {
public:
    /// Authored: the instruction to use undo; hidden when created.
    Engine::Ref<Engine::UI::RectTransform> textDescription;

    BoosterType Kind() const override { return BoosterType::Undo; }
    /// Waiting for the player's first move, or pointing at the button.
    bool IsInProcess() const { return isInProcess; }

    void Awake() override;

protected:
    void OnSecurePrefsInitialized() override;

private:
    void GameController_OnLevelReady();
    void BoosterPopUp_OnCollected();
    void TriggerForceUndo();
    void Booster_OnActivated();

    bool isInProcess = false;
    Engine::Subscription groupCollected;
};

}  // namespace Mintfall
