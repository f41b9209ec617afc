#pragma once
#include "ui/TutorialBooster.h"

namespace Mintfall {

/// The shuffle, on the level that introduces it: the gift, then the hand on
/// the button until the player has used it and confirmed the shuffle.
class TutorialBoosterShuffle : public TutorialBooster {
public:
    BoosterType Kind() const override { return BoosterType::Shuffle; }
    /// The booster's button while pointed at, then the shuffle's confirm button.
    Engine::Component* ButtonToPress() const override;

protected:
    void OnSecurePrefsInitialized() override;

private:
    void GameController_OnLevelReady();
    void BoosterPopUp_OnCollected();
    void PopUp_OnHideComplete();
    void Booster_OnActivated();
    void Booster_OnShuffleConfirmed();

    Engine::Subscription shuffleConfirmed;
    Engine::Subscription shuffleEnded;
    bool isWaitingForConfirm = false;
};

}  // namespace Mintfall
