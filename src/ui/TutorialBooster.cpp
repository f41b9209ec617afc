/*
 * Holds the steps from which a booster lesson is put together. PreparePopup must come first,
 * because the button, the popup's text and the gift all go through the booster it finds. A lesson
 * then opens the popup on its level, gives the gift from the collect action, and asks for the
 * button with the hand on it. Callbacks that can outlive the lesson are guarded, since the popup
 * and the running sequence may call after it has gone.
 */
#include "ui/TutorialBooster.h"

#include "app/UserData.h"
#include "boosters/Booster.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/BoosterUnlockedPopUpUI.h"
#include "services/ui/ButtonEx.h"
#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/Level.h"
#include "ui/IconHandUI.h"
#include "util/TweenHelper.h"

namespace Mintfall {

namespace {

constexpr float HandFade = 0.5f;

// Where an element shows on the screen: the centre of its rectangle.
std::optional<Engine::Vector2> ScreenCentre(Engine::GameObject& element) {
    // Layout is applied before the frame is read, so the point follows the current layout. The
    // centre is taken in local coordinates and then mapped: a rectangle at x -40 with width 100
    // gives local x 10.
    auto* rt = element.GetComponent<Engine::UI::RectTransform>();
    if (!rt) return std::nullopt;
    rt->ApplyLayoutUpwards();
    const auto frame = rt->screenFrame();
    if (!frame) return std::nullopt;
    const Engine::Rect r = rt->rect();
    return frame->Map({r.x + r.width / 2, r.y + r.height / 2});
}

}  // namespace

bool TutorialBooster::IsTutorialLevel() const {
    const GameController* gc = GameController::Instance();
    const BoosterController* boosters = BoosterController::Instance();
    // The mode is compared as well as the number, so a level with the same number in another mode
    // does not start the lesson.
    return gc && boosters && Oriel::Level::SelectedType() == GameController::NormalLevelMode &&
           gc->CurrentLevel == boosters->GetBoosterIntroducedLevelAt(Kind());
}

Booster* TutorialBooster::TargetBooster() const { return targetBooster.get(); }

// Null until PreparePopup has found the booster, and null again if the booster has no button;
// callers check it at each use.
BoosterUI* TutorialBooster::Button() const {
    Booster* booster = targetBooster.get();
    return booster ? booster->GetBoosterUI() : nullptr;
}

void TutorialBooster::SetButtonInteractable(bool value) {
    if (BoosterUI* ui = Button()) ui->SetInteractable(value);
}

void TutorialBooster::PreparePopup() {
    if (BoosterController* boosters = BoosterController::Instance()) targetBooster = boosters->GetBooster(Kind());
    // The scene has one unlock popup; a lesson not given it finds it.
    if (!boosterUnlockedPopUp) boosterUnlockedPopUp = Engine::FindObjectOfType<BoosterUnlockedPopUpUI>(true);
}

// Needs both the popup and the booster; without either, the popup is left untouched.
void TutorialBooster::FillPopup() {
    BoosterUnlockedPopUpUI* popup = boosterUnlockedPopUp.get();
    Booster* booster = targetBooster.get();
    if (!popup || !booster) return;
    const BoosterConfig& config = booster->boosterConfig;
    popup->SetTitle(config.textTitle);
    popup->SetAmount(booster->FtueAmount);
    popup->SetIcon(config.previewImage);
    popup->SetDescription(config.description);
}

bool TutorialBooster::StartHoldingButton(std::function<void()> onLevelReady) {
    // Checked before the button is held: a completed lesson removes itself here and must not leave
    // the button disabled.
    if (!WaitForLevelUnlessCompleted(std::move(onLevelReady))) return false;
    PreparePopup();
    SetButtonInteractable(false);
    return true;
}

bool TutorialBooster::OpenPopupOnItsLevel(std::function<void()> onCollected) {
    BoosterUnlockedPopUpUI* popup = boosterUnlockedPopUp.get();
    if (!IsTutorialLevel() || !popup || !TargetBooster()) {
        LeaveOtherLevel();
        return false;
    }
    // The popup outlives a lesson that leaves its level early.
    popup->onCollect = nullptr;
    // With no `onCollected` the popup keeps the empty action set above, so an action left by
    // another lesson cannot run.
    if (onCollected) popup->onCollect = Engine::WhileAlive(this, std::move(onCollected));
    isShowing = true;
    FillPopup();
    popup->Show(true);
    return true;
}

void TutorialBooster::LeaveOtherLevel() {
    // Only the lesson's own hold is lifted; a button that is locked or force-disabled stays as it
    // is.
    if (BoosterUI* ui = Button(); ui && !ui->IsLocked && !ui->IsForceDisable()) ui->SetInteractable(true);
    RemoveTutorial();
}

void TutorialBooster::GiveGift(bool withOverlay, std::function<void()> onFlight, std::function<void()> onHidden) {
    BoosterUnlockedPopUpUI* popup = boosterUnlockedPopUp.get();
    // Cleared first, so pressing collect again cannot book the gift twice.
    if (popup) popup->onCollect = nullptr;
    Booster* booster = targetBooster.get();
    const int n = booster ? booster->FtueAmount : 0;
    const BoosterType kind = Kind();
    // Booked before anything flies: leaving the level now never gives it twice.
    UserData::AddBooster(kind, n);
    UserData::SetBoosterIntroduced(kind);
    SetAsCompleted();

    TweenHelper::Initialize(giftSequence);
    giftSequence.SetTarget(this);
    Engine::Ref<TutorialBooster> self(this);
    // The popup calls back after its own slide, when this lesson may be gone.
    if (onHidden) onHidden = Engine::WhileAlive(this, std::move(onHidden));
    // With three boosters the icons leave at 0, 0.15 and 0.3 seconds, and the popup hides at 0.45.
    // With none, the hide is due at once.
    for (int i = 0; i < n; ++i)
        giftSequence.InsertCallback(static_cast<float>(i) * GiftInterval, [self, kind, onFlight] {
            if (!self) return;
            BoosterUnlockedPopUpUI* p = self->boosterUnlockedPopUp.get();
            BoosterController* boosters = BoosterController::Instance();
            BoosterUI* ui = self->Button();
            if (p && boosters && ui) {
                Engine::Vector2 start{};
                // The flight starts from the icon's centre on screen, or from its transform
                // position if that cannot be worked out. Without an icon it starts from (0, 0).
                if (Engine::Transform* icon = p->IconBoosterTransform())
                    start = ScreenCentre(icon->gameObject()).value_or(Engine::Vector2{icon->position().x, icon->position().y});
                boosters->PlayGiveBoosterAnimation(kind, start, &p->transform(), &ui->transform(), nullptr);
            }
            if (onFlight) onFlight();
        });
    // If the popup has gone by now, `onHidden` is called directly, so the lesson still moves on to
    // its next step.
    giftSequence.InsertCallback(static_cast<float>(n) * GiftInterval, [self, withOverlay, onHidden] {
        if (!self) return;
        if (BoosterUnlockedPopUpUI* p = self->boosterUnlockedPopUp.get())
            p->Hide(withOverlay, onHidden);
        else if (onHidden)
            onHidden();
    });
}

void TutorialBooster::PointAtButton() {
    BoosterUI* ui = Button();
    if (!ui) return;
    // Set before the hand is looked up, so ButtonToPress names the button even in a scene without
    // a hand.
    isPointing = true;
    IconHandUI* hand = iconHand.get();
    if (!hand) return;
    if (auto at = ScreenCentre(ui->gameObject())) hand->SetPosition(*at, false);
    // The bar is at the screen's foot: the hand reaches down onto it from
    // above, or most of it would hang off the screen.
    if (auto* image = hand->iconHand.get()) image->transform().SetLocalEulerAngles({0, 0, 180});
    hand->AnimateTap(HandApproach);
}

void TutorialBooster::AskForTheButton(std::function<void()> onActivated) {
    // Listening starts before the button becomes tappable below, so the first use is not missed.
    if (Booster* booster = targetBooster.get()) activated = Engine::Subscribe(booster->onActivated, std::move(onActivated));
    if (BoosterUI* ui = Button()) {
        ui->ForceHideButtonCancel();
        if (BoosterUIController* bar = BoosterUIController::Instance()) bar->Highlight(ui, false);
    }
    PointAtButton();
    SetButtonInteractable(true);
}

void TutorialBooster::StopPointing() {
    // ButtonToPress returns null from here on, while the hand is still fading.
    isPointing = false;
    if (IconHandUI* hand = iconHand.get()) hand->AnimateHide(HandFade);
}

Engine::Component* TutorialBooster::ButtonToPress() const {
    BoosterUI* ui = isPointing ? Button() : nullptr;
    return ui ? static_cast<Engine::Component*>(ui->Button()) : nullptr;
}

}  // namespace Mintfall
