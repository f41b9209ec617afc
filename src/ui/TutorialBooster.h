#pragma once
#include "boosters/BoosterType.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "ui/Tutorial.h"

#include <functional>

namespace Mintfall {

class Booster;
class BoosterUI;
class BoosterUnlockedPopUpUI;
class IconHandUI;

/// What the booster lessons share: the level of the kind's introduction, the
/// unlock popup filled from the kind's configuration, the first-time gift
/// flying into the button, and the hand tapping on the button.
class TutorialBooster : public Tutorial {
public:
    /// Seconds between two gift icons leaving the popup.
    static constexpr float GiftInterval = 0.15f;
    /// The hand's round on the button.
    static constexpr float HandApproach = 1;

    // Authored ------------------------------------------------------------
    Engine::Ref<IconHandUI> iconHand;
    Engine::Ref<BoosterUnlockedPopUpUI> boosterUnlockedPopUp;

    /// The kind this lesson introduces.
    virtual BoosterType Kind() const = 0;
    /// The main track's level of the kind's introduction is being played.
    bool IsTutorialLevel() const override;
    /// The kind's booster, found when the store was loaded; null for a kind
    /// the level does not configure.
    Booster* TargetBooster() const;
    BoosterUI* Button() const;
    /// The booster's button while the hand points at it.
    Engine::Component* ButtonToPress() const override;

protected:
    /// Finds the booster and the scene's unlock popup.
    void PreparePopup();
    /// Fills the popup from the booster's configuration. Done as it opens:
    /// every booster lesson shares the one popup.
    void FillPopup();
    /// On a level that is not the lesson's: the button is given back and the
    /// lesson leaves the scene.
    void LeaveOtherLevel();
    /// The start of the popup lessons: a completed lesson leaves; otherwise
    /// the popup is filled in, the button held and `onLevelReady` awaited.
    bool StartHoldingButton(std::function<void()> onLevelReady);
    /// On the lesson's level, opens the popup with its overlay, its collect
    /// button wired to `onCollected`; elsewhere leaves (false).
    bool OpenPopupOnItsLevel(std::function<void()> onCollected);
    /// The popup's collect action: the gift is booked and the lesson
    /// completed at once, then one icon flies to the button every
    /// GiftInterval, each calling `onFlight`, and the popup hides after the
    /// last, calling `onHidden` when it has gone.
    void GiveGift(bool withOverlay, std::function<void()> onFlight, std::function<void()> onHidden);
    /// Puts the hand on the button, tapping, until StopPointing.
    void PointAtButton();
    /// Fades the hand out.
    void StopPointing();
    /// Raises the button above the bar's dimmer without its cancel control,
    /// points at it, makes it tappable and listens for its use.
    void AskForTheButton(std::function<void()> onActivated);
    void SetButtonInteractable(bool value);

    Engine::Ref<Booster> targetBooster;
    Engine::Subscription activated;
    Engine::Sequence giftSequence;
    bool isPointing = false;
};

}  // namespace Mintfall
