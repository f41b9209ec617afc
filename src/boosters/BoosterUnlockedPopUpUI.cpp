/*
 * Plays a popup through one cycle: an opening animation, one accepted tap on collect, and a
 * closing animation that ends with the caller's callback. The collect button's interactable flag
 * is the gate: it is off from Awake, goes on when the opening finishes and goes off with the tap
 * or with Hide. The tap itself does not close the popup here; that takes a call to Hide.
 */
#include "boosters/BoosterUnlockedPopUpUI.h"

#include "boosters/BoosterPopupIcon.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/ui/ButtonEx.h"
#include "ui/OverlayUI.h"
#include "util/TweenExtension.h"

#include <algorithm>
#include <cctype>

namespace Mintfall {

void BoosterUnlockedPopUpUI::Awake() {
    if (auto* b = buttonCollect.get()) {
        collectClick = Engine::Subscribe(b->onClick, [this] { ButtonCollect_OnClicked(); });
        b->interactable = false;
    }
    if (auto* go = goPopUp.get()) go->SetActive(false);
    if (auto* go = goParticleBooster.get()) go->SetActive(false);
    if (auto* curve = iconBoosterCurve.get()) curve->gameObject().SetActive(false);
}

void BoosterUnlockedPopUpUI::OnDestroy() {
    // Stops the body's tweens, so that none goes on acting on a transform that is being destroyed.
    if (auto* go = goPopUp.get()) Engine::Tweens::Kill(go->transform());
}

Engine::Transform* BoosterUnlockedPopUpUI::IconBoosterTransform() const {
    auto* icon = iconBooster.get();
    return icon ? &icon->transform() : nullptr;
}

void BoosterUnlockedPopUpUI::SetTitle(const std::string& name) {
    std::string upper = name;
    // toupper needs a value in the unsigned char range, hence the lambda's parameter. It works
    // byte by byte, so "Undo" becomes "UNDO", but a multi-byte letter is not mapped as one
    // character.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (auto* t = textTitle.get()) t->text = upper;
}

void BoosterUnlockedPopUpUI::SetAmount(int amount) {
    if (auto* t = textBoosterAmount.get()) t->text = "x" + std::to_string(amount);
}

void BoosterUnlockedPopUpUI::SetDescription(const std::string& text) {
    if (auto* t = textDescription.get()) t->text = text;
}

void BoosterUnlockedPopUpUI::SetIcon(const Engine::Sprite& sprite) {
    SetBoosterPopupIcon(iconBooster.get(), iconBoosterCurve.get(), sprite);
}

void BoosterUnlockedPopUpUI::Show(bool withOverlay) {
    gameObject().SetActive(true);
    isShowing = true;
    // A new showing: the collect button is fresh again.
    if (auto* b = buttonCollect.get()) {
        b->interactable = false;
        if (auto* img = b->GetComponent<Engine::UI::Image>()) img->greyscale = false;
    }
    if (auto* t = textCollection.get()) t->gameObject().SetActive(true);
    if (withOverlay)
        if (auto* o = overlay.get()) o->Show(0.25f);
    // The timed callbacks can outlive the popup, so they hold a checked reference instead of a
    // bare this.
    Engine::Ref<BoosterUnlockedPopUpUI> self(this);
    Engine::Tweens::DelayedCall(0.25f, [self] {
        if (self)
            if (auto* go = self->goParticleBooster.get()) go->SetActive(true);
    }, true);
    // The body waits 0.25 s and grows for 0.4 s, so collect accepts taps about 0.65 s after Show.
    // Without a body nothing enables the button.
    if (auto* body = goPopUp.get())
        TweenExtension::ScaleIn(body->transform(), 0.4f).SetDelay(0.25f).OnComplete([self] {
            if (self)
                if (auto* b = self->buttonCollect.get()) b->interactable = true;
        });
}

void BoosterUnlockedPopUpUI::ButtonCollect_OnClicked() {
    Oriel::UI::ButtonEx* b = buttonCollect.get();
    // Once per showing, however fast the taps come.
    if (b && !b->interactable) return;
    if (onCollect) onCollect();
    if (b) {
        b->interactable = false;
        if (auto* img = b->GetComponent<Engine::UI::Image>(); img && grayscaleMaterial) img->greyscale = true;
    }
    if (auto* t = textCollection.get()) t->gameObject().SetActive(false);
    if (auto* t = textCollectionShadow.get()) t->color = Engine::Color::White();
}

void BoosterUnlockedPopUpUI::Hide(bool withOverlay, std::function<void()> onComplete) {
    // Dropped at once, so IsShowing is already false while the closing animation plays.
    isShowing = false;
    if (auto* b = buttonCollect.get()) b->interactable = false;
    if (auto* body = goPopUp.get()) TweenExtension::ScaleOut(body->transform(), 0.3f);
    Engine::Ref<BoosterUnlockedPopUpUI> self(this);
    if (withOverlay)
        Engine::Tweens::DelayedCall(0.1f, [self] {
            if (self)
                if (auto* o = self->overlay.get()) o->Hide(0.15f);
        }, true);
    // At 0.4 s the 0.3 s shrink is over. The callback is not run if the popup has been destroyed
    // by then.
    Engine::Tweens::DelayedCall(0.4f, [self, onComplete = std::move(onComplete)] {
        if (self && onComplete) onComplete();
    }, true);
}

}  // namespace Mintfall
