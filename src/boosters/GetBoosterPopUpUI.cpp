/*
 * Runs the offer popup from opening to closing and ties its buttons to that timing. SetPayment
 * picks the button that the opening enables, Show resets the parts and animates them in, and Hide
 * animates them out and reports back. isShowing spans the whole cycle: it rises at the start of
 * Show and falls when the closing timer ends. Delayed steps go through a checked reference, as the
 * popup may be destroyed in between.
 */
#include "boosters/GetBoosterPopUpUI.h"

#include "app/UserData.h"
#include "util/Utils.h"

#include "boosters/BoosterPopupIcon.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/Extensions.h"
#include "services/ui/ButtonEx.h"
#include "ui/GrayscaleModifier.h"
#include "ui/OverlayUI.h"
#include "util/TweenExtension.h"

#include <algorithm>

namespace Mintfall {

namespace {

void SetObjectActive(Engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}


}  // namespace

void GetBoosterPopUpUI::Awake() {
    if (auto* coin = buttonBuyWithCoin.get())
        grayscaleModifierButtonBuyWithCoin = coin->GetComponent<GrayscaleModifier>();
    if (auto* close = buttonClose.get()) closeClick = Engine::Subscribe(close->onClick, [this] { ButtonClose_OnClicked(); });
}

void GetBoosterPopUpUI::OnDestroy() {
    for (Engine::GameObject* go : {goPopRibbon.get(), goPopUp.get()})
        if (go) Engine::Tweens::Kill(go->transform());
}

Engine::Transform* GetBoosterPopUpUI::IconBoosterTransform() const {
    auto* icon = iconBooster.get();
    return icon ? &icon->transform() : nullptr;
}

void GetBoosterPopUpUI::SetTappable(Oriel::UI::ButtonEx* button, bool tappable) {
    if (button) button->interactable = tappable;
}

void GetBoosterPopUpUI::SetPayment(PaymentMethod method) {
    // Hidden first, so the video button appears only when the chosen method asks for it.
    SetObjectActive(goButtonBuyRV.get(), false);
    switch (method) {
        case PaymentMethod::RewardedVideo:
            if (auto* grey = grayscaleModifierButtonBuyWithCoin.get()) grey->Apply();
            // Greyed, the coin button refuses taps: this offer is paid with a video.
            coinGreyed = true;
            SetTappable(buttonBuyWithCoin.get(), false);
            SetObjectActive(goButtonBuyRV.get(), true);
            // Show's completion handler enables the button stored here, so the payment has to be
            // set before the opening ends.
            buttonSelectedMethod = buttonBuyWithRv;
            break;
    }
}

void GetBoosterPopUpUI::ResetElements() {
    SetObjectActive(goPopRibbon.get(), false);
    SetObjectActive(goPopUp.get(), false);
    SetObjectActive(goParticleBooster.get(), false);
    if (auto* curve = iconBoosterCurve.get()) curve->gameObject().SetActive(false);
    if (auto* close = buttonClose.get()) close->gameObject().SetActive(false);
    SetTappable(buttonBuyWithRv.get(), false);
    SetTappable(buttonClose.get(), false);
    // An empty message also brings the balance line back for the new opening.
    SetMessage("");
}

void GetBoosterPopUpUI::Show() {
    // Still true while the closing animation plays, so a Show during that time is ignored and not
    // queued.
    if (isShowing) return;
    isShowing = true;
    gameObject().SetActive(true);
    ResetElements();
    if (auto* t = textCoinBalance.get()) {
        // A negative balance is shown as 0.
        t->text = "You have " + Oriel::Extensions::Format(std::max<int64_t>(0, UserData::Coins()));
    }
    if (auto* o = overlay.get()) o->Show(0.25f);

    Engine::Ref<GetBoosterPopUpUI> self(this);
    Engine::Tweens::DelayedCall(0.1f, [self] {
        if (self) SetObjectActive(self->goParticleBooster.get(), true);
    }, true);
    if (auto* ribbon = goPopRibbon.get()) TweenExtension::ScaleIn(ribbon->transform(), 0.25f).SetDelay(0.1f);
    // Starts after 0.1 s and takes 0.25 s, so the purchase button answers from about 0.35 s; the
    // close button below follows at 0.6 + 0.25 = 0.85 s.
    if (auto* body = goPopUp.get())
        TweenExtension::ScaleIn(body->transform(), 0.25f).SetDelay(0.1f).OnComplete([self] {
            // The popup may be closed or destroyed before the animation ends; enabling a button
            // then would leave it live on a closed popup.
            if (!self || !self->isShowing) return;
            self->SetTappable(self->buttonSelectedMethod.get(), true);
            self->SetTappable(self->buttonBuyWithRv.get(), true);
        });
    if (auto* close = buttonClose.get())
        TweenExtension::ScaleIn(close->transform(), 0.25f).SetDelay(0.6f).OnComplete([self] {
            if (self && self->isShowing) self->SetTappable(self->buttonClose.get(), true);
        });
}

void GetBoosterPopUpUI::Hide(std::function<void()> onComplete, float delay) {
    if (!isShowing) return;
    // Closing from here on: neither purchase nor close may fire again.
    SetTappable(buttonBuyWithRv.get(), false);
    SetTappable(buttonClose.get(), false);
    if (auto* selected = buttonSelectedMethod.get(); selected && selected != buttonBuyWithCoin.get())
        SetTappable(selected, false);
    Engine::Ref<GetBoosterPopUpUI> self(this);
    // With a delay of 0.25 s the parts shrink from 0.25 to 0.40 s, the overlay starts to leave at
    // 0.35 s and the callback below runs at 0.45 s.
    Engine::Tweens::DelayedCall(delay, [self] {
        if (!self) return;
        // The close button sits on the screen beside the body and goes with it.
        Engine::GameObject* close = self->buttonClose ? &self->buttonClose->gameObject() : nullptr;
        for (Engine::GameObject* go : {self->goPopRibbon.get(), self->goPopUp.get(), close})
            if (go) TweenExtension::ScaleOutDeactivate(go->transform(), 0.15f);
        Engine::Tweens::DelayedCall(0.1f, [self] {
            if (self)
                if (auto* o = self->overlay.get()) o->Hide(0.15f);
        }, true);
    }, true);
    Engine::Tweens::DelayedCall(delay + 0.2f, [self, onComplete = std::move(onComplete)] {
        if (!self) return;
        // Cleared before onComplete, so the callback may call Show again at once. If the popup is
        // gone, the callback is dropped.
        self->isShowing = false;
        if (onComplete) onComplete();
    }, true);
}

void GetBoosterPopUpUI::SetTitle(const std::string& text) {
    if (auto* t = textBoosterTitle.get()) t->text = text;
}

void GetBoosterPopUpUI::SetIcon(const Engine::Sprite& sprite) {
    SetBoosterPopupIcon(iconBooster.get(), iconBoosterCurve.get(), sprite);
}

void GetBoosterPopUpUI::SetDescription(const std::string& text) {
    if (auto* t = textDescription.get()) t->text = text;
}

void GetBoosterPopUpUI::SetCoinPrice(int price) {
    if (auto* t = textCoinPrice.get()) t->text = std::to_string(price);
}

void GetBoosterPopUpUI::SetMessage(const std::string& text) {
    if (auto* t = textMessage.get()) {
        t->text = text;
        // This line and the balance below take opposite states, so both are never switched on
        // together.
        t->gameObject().SetActive(!text.empty());
    }
    // They share the foot of the panel: a message says more than the balance.
    if (auto* t = textCoinBalance.get()) t->gameObject().SetActive(text.empty());
}

// Closing without a purchase starts right away, and the popup counts as closed 0.2 s later.
void GetBoosterPopUpUI::ButtonClose_OnClicked() { Hide(nullptr, 0); }

}  // namespace Mintfall
