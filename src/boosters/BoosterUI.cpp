/*
 * Draws one booster button and turns taps into a request that the booster has to answer. Awake
 * wires the taps and hides most parts; Setup then copies the configuration, subscribes to the
 * booster's events and the stock events, and picks the locked or unlocked look. From there control
 * arrives through handlers: booster events change glow, greying and interactability, while stock
 * events refresh the amount badge. The handlers share the flags for lock, cooldown, free use and
 * forced disable, so changing one can alter what another does later. Setup must follow Awake,
 * which hides the icon that Setup shows.
 */
#include "boosters/BoosterUI.h"

#include "app/UserData.h"
#include "boosters/Booster.h"
#include "boosters/BoosterController.h"
#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/ui/ButtonEx.h"
#include "util/TimeUtils.h"
#include "util/TweenExtension.h"

#include <algorithm>
#include <cmath>

namespace Mintfall {

namespace {

// Also used as the delay before the opposite badge grows, so the second starts as the first ends.
constexpr float BadgeDuration = 0.25f;

// A missing part counts as not visible, so a caller that acts on the part when this is false must
// test the pointer as well.
bool Visible(const Engine::Component* part) { return part && part->gameObject().activeSelf(); }

}  // namespace

// A null part is skipped, which lets callers pass `get()` results unchecked.
void BoosterUI::Show(Engine::Component* part, bool value) {
    if (part) part->gameObject().SetActive(value);
}

// The button beside the icon wins; the search through the children is the fallback when the icon
// is unset or carries no button. The result can be null, so callers test it.
Oriel::UI::ButtonEx* BoosterUI::Button() const {
    if (Engine::UI::Image* image = icon.get())
        if (auto* b = image->GetComponent<Oriel::UI::ButtonEx>()) return b;
    return GetComponentInChildren<Oriel::UI::ButtonEx>(true);
}

bool BoosterUI::Interactable() const {
    Oriel::UI::ButtonEx* b = Button();
    return b && b->interactable;
}

void BoosterUI::SetInteractable(bool value) {
    if (Oriel::UI::ButtonEx* b = Button()) b->interactable = value;
}

// Read from UserData on each call, so there is no copy here to keep in step with the stock.
int BoosterUI::Stock() const { return UserData::Booster(boosterType); }

void BoosterUI::Awake() {
    // The click handlers hold a Ref and test it, so a click that arrives after this component is
    // gone does nothing.
    Engine::Ref<BoosterUI> self(this);
    if (Oriel::UI::ButtonEx* b = Button())
        clickListener = b->onClick.Add([self] {
            if (self) self->Button_OnClick();
        });
    // Cancel raises the same request as the button, so whoever listens to onTryActivate must tell
    // from the booster's own state whether a tap means start or stop.
    if (Oriel::UI::ButtonEx* cancel = buttonCancel.get())
        cancelListener = cancel->onClick.Add([self] {
            if (self) self->Button_OnClick();
        });
    Show(icon.get(), false);
    if (Engine::GameObject* glow = iconGlow.get()) glow->SetActive(false);
    Show(iconDuration.get(), false);
    Show(iconAdd.get(), false);
    Show(iconLocked.get(), false);
    Show(textUnlockLvl.get(), false);
}

void BoosterUI::OnDestroy() {
    // The UserData events do not belong to this button, so its handlers are removed by id. An id
    // of 0 means not subscribed.
    if (addedListener != 0) UserData::onBoosterAdded().Remove(addedListener);
    if (usedListener != 0) UserData::onBoosterUsed().Remove(usedListener);
    addedListener = usedListener = 0;
}

void BoosterUI::Setup(const BoosterConfig& config, Engine::Event<>& onActivated, Engine::Event<>& onDeactivated,
                      Engine::Event<bool>& onEffectStarted, Engine::Event<>& onCooldownCompleted,
                      Engine::Event<BoosterActivationFailedReason>& onActivationFailed) {
    boosterConfig = config;
    boosterType = config.boosterType;
    spriteEnabled = config.boosterSpriteEnabled;
    spriteDisabled = config.boosterSpriteDisabled;
    cooldownDuration = static_cast<float>(config.cooldownDuration);

    // The booster's notifications die with it, in the same scene as this
    // button; a handler that outlives the button does nothing.
    Engine::Ref<BoosterUI> self(this);
    onActivated.Add([self] {
        if (self) self->OnActivated();
    });
    onDeactivated.Add([self] {
        if (self) self->OnDeactivated();
    });
    onEffectStarted.Add([self](bool cooldown) {
        if (self) self->OnEffectStarted(cooldown);
    });
    onCooldownCompleted.Add([self] {
        if (self) self->OnCooldownCompleted();
    });
    onActivationFailed.Add([self](BoosterActivationFailedReason reason) {
        if (self) self->OnActivationFailed(reason);
    });
    // The id check keeps a repeated Setup from adding a second stock handler. The booster events
    // above have no such check, so Setup must run once per button.
    if (addedListener == 0)
        addedListener = UserData::onBoosterAdded().Add([self](BoosterType type) {
            if (self) self->OnBoosterAmountAdded(type);
        });
    if (usedListener == 0)
        usedListener = UserData::onBoosterUsed().Add([self](BoosterType type) {
            if (self) self->OnBoosterAmountReduced(type);
        });

    // A booster already introduced is unlocked at any level. Otherwise the level decides: with
    // introducedAtLevel 5, level 4 is locked and level 5 is not. Without a GameController the
    // level counts as 0.
    if (UserData::IsBoosterIntroduced(boosterType)) {
        IsLocked = false;
    } else {
        const GameController* game = GameController::Instance();
        IsLocked = (game ? game->CurrentLevel : 0) < config.introductedAtLevel;
    }
    // The locked look ends Setup early, but the subscriptions are already in place, which is why
    // the stock handlers test IsLocked themselves.
    if (IsLocked) {
        SetInteractable(false);
        if (Engine::UI::Text* t = textUnlockLvl.get()) t->text = "Lv " + std::to_string(config.introductedAtLevel);
        if (Engine::UI::Image* i = icon.get()) i->sprite = spriteDisabled;
        Show(icon.get(), true);
        Show(iconLocked.get(), true);
        Show(textUnlockLvl.get(), true);
        Show(iconAdd.get(), false);
        Show(panelAmount.get(), false);
        return;
    }
    // Cooldown mode starts with a free use; OnEffectStarted spends it and OnCooldownCompleted
    // gives it back.
    hasFreeUseFromCooldown = config.onEmptyAction == BoosterOnEmptyAction::Cooldown;
    // Zero stock turns the button off only in None mode. With the other empty actions a tap still
    // has a meaning, so the button stays on.
    SetEnabled(Stock() > 0 || config.onEmptyAction != BoosterOnEmptyAction::None);
    if (Engine::UI::Image* dial = iconDuration.get()) dial->sprite = spriteDisabled;
    UpdateBoosterAmount();
}

void BoosterUI::Button_OnClick() { TryActivate(); }

void BoosterUI::TryActivate() { onTryActivate.Invoke(); }

// Changes sprite and interactability together but leaves greying and isForceDisable alone; callers
// that need those set them separately.
void BoosterUI::SetEnabled(bool value) {
    Show(icon.get(), true);
    SetInteractable(value);
    if (Engine::UI::Image* i = icon.get()) i->sprite = value ? spriteEnabled : spriteDisabled;
}

void BoosterUI::UpdateBoosterAmount() {
    const int stock = Stock();
    if (Engine::UI::Text* t = textAmount.get()) t->text = std::to_string(stock);
    Engine::UI::Image* amount = panelAmount.get();
    Engine::UI::Image* add = iconAdd.get();
    // None mode switches at once, without tweens. isForceDisable follows the empty stock here, so
    // that under DisableSelf OnDeactivated does not turn an empty button back on.
    if (boosterConfig.onEmptyAction == BoosterOnEmptyAction::None) {
        if (stock > 0) {
            SetInteractable(true);
            isForceDisable = false;
            ApplyGreyscale(false);
            Show(amount, true);
        } else {
            SetInteractable(false);
            isForceDisable = true;
            ApplyGreyscale(true);
            Show(amount, false);
        }
        return;
    }
    const bool purchase = boosterConfig.onEmptyAction == BoosterOnEmptyAction::Purchase;
    // Testing visibility limits the tween to a real change: going from 3 to 2 only rewrites the
    // number, while 1 to 0 shrinks the panel for 0.25 and, in Purchase mode, grows the add badge
    // from 0.25 to 0.5.
    if (stock <= 0 && Visible(amount)) {
        TweenExtension::ScaleOutDeactivate(amount->transform(), BadgeDuration);
        if (purchase && add) TweenExtension::ScaleIn(add->transform(), BadgeDuration).SetDelay(BadgeDuration);
    } else if (stock > 0 && amount && !Visible(amount)) {
        if (purchase && add) TweenExtension::ScaleOutDeactivate(add->transform(), BadgeDuration);
        // Only Purchase mode has an add badge to wait for; otherwise the panel grows without
        // delay.
        if (purchase)
            TweenExtension::ScaleIn(amount->transform(), BadgeDuration).SetDelay(BadgeDuration);
        else
            TweenExtension::ScaleIn(amount->transform(), BadgeDuration);
    }
}

bool BoosterUI::IsGreyed() const { return greyed; }

void BoosterUI::ApplyGreyscale(bool apply) {
    // Returning before `greyed` is stored keeps IsGreyed false on buttons that cannot be drawn
    // grey.
    if (!greyscaleMaterial) return;
    greyed = apply;
    for (Engine::UI::Image* part : {icon.get(), iconAdd.get(), panelAmount.get()})
        if (part) part->greyscale = apply;
}

void BoosterUI::OnActivated() {
    const auto action = boosterConfig.onActivateAction;
    // DisableAll takes this branch and also the loop below; DisableOther takes the glowing branch
    // and the loop.
    if (action == BoosterOnActivateAction::DisableSelf || action == BoosterOnActivateAction::DisableAll) {
        ApplyGreyscale(true);
        SetInteractable(false);
    } else {
        if (Engine::GameObject* glow = iconGlow.get()) glow->SetActive(true);
        if (!isForceHideButtonCancel) Show(buttonCancel.get(), true);
        ApplyGreyscale(false);
    }
    if (action == BoosterOnActivateAction::DisableOther || action == BoosterOnActivateAction::DisableAll)
        if (BoosterController* controller = BoosterController::Instance())
            for (Booster* booster : Engine::Live(controller->Boosters()))
                if (booster->GetBoosterType() != boosterType)
                    if (BoosterUI* other = booster->GetBoosterUI()) {
                        other->ApplyGreyscale(true);
                        other->SetInteractable(false);
                    }
}

void BoosterUI::OnDeactivated() {
    if (Engine::GameObject* glow = iconGlow.get()) glow->SetActive(false);
    if (!isForceHideButtonCancel) Show(buttonCancel.get(), false);
    const auto action = boosterConfig.onActivateAction;
    // A forced disable outlasts the activation here, so the end of the effect does not undo it
    // under DisableSelf.
    if ((action == BoosterOnActivateAction::DisableSelf || action == BoosterOnActivateAction::DisableAll) &&
        !isForceDisable) {
        ApplyGreyscale(false);
        SetInteractable(true);
    }
    if (action == BoosterOnActivateAction::DisableOther || action == BoosterOnActivateAction::DisableAll)
        if (BoosterController* controller = BoosterController::Instance())
            for (Booster* booster : Engine::Live(controller->Boosters()))
                if (BoosterUI* ui = booster->GetBoosterUI()) {
                    // There is no type test as in OnActivated, so this button is covered too.
                    // Locked buttons lose the grey but stay off.
                    ui->ApplyGreyscale(false);
                    if (!ui->IsLocked) ui->SetInteractable(true);
                }
    // Must come last, because the steps above may have switched this button on although its stock
    // has run out.
    if (boosterConfig.onEmptyAction == BoosterOnEmptyAction::None && !hasFreeUseFromCooldown && Stock() <= 0)
        SetEnabled(false);
}

void BoosterUI::OnEffectStarted(bool shouldApplyCooldown) {
    if (shouldApplyCooldown) {
        Show(iconDuration.get(), true);
        Show(textCooldown.get(), true);
        // Cleared so that no old time shows before the first UpdateTimer call.
        if (Engine::UI::Text* t = textCooldown.get()) t->text.clear();
        SetInteractable(false);
        isInCooldown = true;
    }
    if (Engine::GameObject* glow = iconGlow.get()) glow->SetActive(false);
    hasFreeUseFromCooldown = false;
}

void BoosterUI::UpdateTimer(float value) {
    // The dial shows the share of time left: with a cooldown of 30 and a value of 7.5 the fill is
    // 0.25 and the text is made from 7 seconds. A zero cooldown gives an empty dial instead of a
    // division by zero, and a negative value is shown as 0.
    if (Engine::UI::Image* dial = iconDuration.get())
        dial->fillAmount = cooldownDuration > 0 ? std::clamp(value / cooldownDuration, 0.0f, 1.0f) : 0.0f;
    if (Engine::UI::Text* t = textCooldown.get())
        t->text = TimeUtils::FormatTime(static_cast<int>(std::max(0.0f, std::trunc(value))));
}

void BoosterUI::OnCooldownCompleted() {
    Show(iconDuration.get(), false);
    Show(textCooldown.get(), false);
    if (Engine::UI::Text* t = textCooldown.get()) t->text.clear();
    SetInteractable(true);
    isInCooldown = false;
    hasFreeUseFromCooldown = true;
}

void BoosterUI::OnActivationFailed(BoosterActivationFailedReason) {}

void BoosterUI::OnBoosterAmountAdded(BoosterType type) {
    if (IsLocked || type != boosterType) return;
    if (Stock() > 0) {
        SetEnabled(true);
        // New stock ends the cooldown look early. This resets only the button's own state and does
        // not set the free use.
        if (isInCooldown) {
            Show(iconDuration.get(), false);
            Show(textCooldown.get(), false);
            SetInteractable(true);
            isInCooldown = false;
        }
    }
    UpdateBoosterAmount();
}

void BoosterUI::OnBoosterAmountReduced(BoosterType type) {
    if (IsLocked || type != boosterType) return;
    // This swaps in the disabled sprite; UpdateBoosterAmount then adds the greying and sets
    // isForceDisable.
    if (boosterConfig.onEmptyAction == BoosterOnEmptyAction::None && Stock() <= 0) SetEnabled(false);
    UpdateBoosterAmount();
}

// Leaves the colours as they are, unlike CustomDisableInteractable, which also greys the button.
void BoosterUI::ForceDisableInteractable() {
    SetInteractable(false);
    isForceDisable = true;
}

void BoosterUI::ForceEnableInteractable() {
    SetInteractable(true);
    isForceDisable = false;
}

void BoosterUI::CustomDisableInteractable() {
    SetInteractable(false);
    isForceDisable = true;
    ApplyGreyscale(true);
}

void BoosterUI::CustomEnableInteractable() {
    SetInteractable(true);
    isForceDisable = false;
    ApplyGreyscale(false);
    // Lifting the hold must not revive a None-mode button with nothing to spend, so stock and free
    // use are checked again after enabling.
    if (boosterConfig.onEmptyAction == BoosterOnEmptyAction::None && !hasFreeUseFromCooldown && Stock() <= 0) {
        SetEnabled(false);
        ApplyGreyscale(true);
    }
}

// Only sets a flag: while it is set, OnActivated and OnDeactivated leave the cancel control's
// visibility alone.
void BoosterUI::ForceHideButtonCancel() { isForceHideButtonCancel = true; }

void BoosterUI::ResetForceHideButtonCancel() { isForceHideButtonCancel = false; }

}  // namespace Mintfall
