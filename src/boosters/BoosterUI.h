#pragma once
#include "boosters/BoosterConfig.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace Engine {
class GameObject;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall {

/// One button of the booster bar. It never acts on a tap by itself: it
/// raises onTryActivate and follows its booster and the player's stock
/// through their notifications.
class BoosterUI : public Engine::Component {
public:
    // Authored parts ------------------------------------------------------
    Engine::Ref<Engine::UI::Image> icon;
    /// Cooldown dial (a radial fill).
    Engine::Ref<Engine::UI::Image> iconDuration;
    Engine::Ref<Engine::UI::Image> iconAdd;
    Engine::Ref<Engine::UI::Image> iconLocked;
    Engine::Ref<Engine::UI::Image> panelAmount;
    /// Shown while the booster is active.
    Engine::Ref<Engine::GameObject> iconGlow;
    Engine::Ref<Engine::UI::Text> textCooldown;
    Engine::Ref<Engine::UI::Text> textAmount;
    Engine::Ref<Engine::UI::Text> textUnlockLvl;
    Engine::Ref<Oriel::UI::ButtonEx> buttonCancel;
    /// Whether greying does anything (the grey material is authored).
    bool greyscaleMaterial = true;

    /// A tap on the button or on its cancel control.
    Engine::Event<> onTryActivate;

    // State ---------------------------------------------------------------
    BoosterType GetBoosterType() const { return boosterType; }
    const BoosterConfig& GetBoosterConfig() const { return boosterConfig; }
    bool IsForceDisable() const { return isForceDisable; }
    bool IsInCooldown() const { return isInCooldown; }
    bool HasFreeUseFromCooldown() const { return hasFreeUseFromCooldown; }
    bool IsLocked = false;
    bool Interactable() const;
    void SetInteractable(bool value);
    /// The button on `icon`.
    Oriel::UI::ButtonEx* Button() const;

    /// Called once by the booster's Init: takes the configuration, follows
    /// the booster's notifications and the stock, and shows the first state.
    void Setup(const BoosterConfig& config, Engine::Event<>& onActivated, Engine::Event<>& onDeactivated,
               Engine::Event<bool>& onEffectStarted, Engine::Event<>& onCooldownCompleted,
               Engine::Event<BoosterActivationFailedReason>& onActivationFailed);

    void Button_OnClick();
    void TryActivate();

    void OnActivated();
    void OnDeactivated();
    void OnEffectStarted(bool shouldApplyCooldown);
    void OnCooldownCompleted();
    void OnActivationFailed(BoosterActivationFailedReason reason);
    void OnBoosterAmountAdded(BoosterType type);
    void OnBoosterAmountReduced(BoosterType type);
    /// One frame of a cooldown: the dial and the minutes:seconds left.
    void UpdateTimer(float value);

    void SetEnabled(bool value);
    void UpdateBoosterAmount();
    void ApplyGreyscale(bool apply);
    /// Whether the button is drawn grey right now.
    bool IsGreyed() const;

    void ForceDisableInteractable();
    void ForceEnableInteractable();
    /// The hold of the end of play and of the per-frame refreshes: off and grey.
    void CustomDisableInteractable();
    void CustomEnableInteractable();
    void ForceHideButtonCancel();
    void ResetForceHideButtonCancel();
    bool IsForceHideButtonCancel() const { return isForceHideButtonCancel; }

    void Awake() override;
    void OnDestroy() override;

private:
    void Show(Engine::Component* part, bool value);
    int Stock() const;

    BoosterConfig boosterConfig;
    BoosterType boosterType = BoosterType::TempTray;
    Engine::Sprite spriteEnabled;
    Engine::Sprite spriteDisabled;
    float cooldownDuration = 0;
    bool isInCooldown = false;
    bool hasFreeUseFromCooldown = false;
    bool isForceDisable = false;
    bool isForceHideButtonCancel = false;
    bool greyed = false;
    Engine::ListenerId addedListener = 0;
    Engine::ListenerId usedListener = 0;
    Engine::ListenerId clickListener = 0;
    Engine::ListenerId cancelListener = 0;
};

}  // namespace Mintfall
