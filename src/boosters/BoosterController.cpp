/*
 * Builds the scene's list of usable boosters from the authored records and answers lookups by kind
 * from that list. Init has to run first, since until then the lookups find nothing. The components
 * already sit on this object, so Init only picks them out, pairs them with new bar buttons and
 * hands them their records. Apart from the list, the shared state is one flag that holds the
 * buttons off and is read by the boosters' own refresh. The give animation is separate: it spawns
 * an icon, sends it along a curve chosen by its starting position and removes it after landing.
 */
#include "boosters/BoosterController.h"

#include "boosters/Booster.h"
#include "boosters/BoosterShuffle.h"
#include "boosters/BoosterTempTray.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/BoosterUndo.h"
#include "boosters/GetBoosterPopUpController.h"
#include "boosters/GetBoosterPopUpUI.h"
#include "core/CameraController.h"
#include "core/CurveObject.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "util/TweenExtension.h"

namespace Mintfall {

namespace {

// MagicWand has no component here and gives null, as does a value outside the enum. Init then
// skips the record even when it is enabled.
Booster* ComponentFor(Engine::GameObject& host, BoosterType type) {
    switch (type) {
        case BoosterType::Undo: return host.GetComponent<BoosterUndo>();
        case BoosterType::TempTray: return host.GetComponent<BoosterTempTray>();
        case BoosterType::Shuffle: return host.GetComponent<BoosterShuffle>();
        case BoosterType::MagicWand: break;
    }
    return nullptr;
}

}  // namespace

void BoosterController::Init() {
    boosters.clear();
    BoosterUIController* bar = BoosterUIController::Instance();
    for (const BoosterConfig& record : boostersConfig) {
        if (!record.isEnabled) continue;
        Booster* booster = ComponentFor(gameObject(), record.boosterType);
        if (!booster) continue;
        // The button is added only after the component has been found, so a skipped record leaves
        // no stray button in the bar. Without a bar the booster is still set up, with a null
        // button.
        BoosterUI* button = bar ? bar->AddButtonBooster() : nullptr;
        booster->Init(record, button);
        boosters.push_back(booster);
    }
}

Booster* BoosterController::GetBooster(BoosterType type) const {
    for (Booster* b : Engine::Live(boosters))
        if (b->GetBoosterType() == type) return b;
    return nullptr;
}

BoosterUI* BoosterController::GetBoosterUI(BoosterType type) const {
    Booster* b = GetBooster(type);
    return b ? b->GetBoosterUI() : nullptr;
}

// -1 cannot be mistaken for a real level, because parsed levels start at 0.
int BoosterController::GetBoosterIntroducedLevelAt(BoosterType type) const {
    Booster* b = GetBooster(type);
    return b ? b->IntroductedAt : -1;
}

bool BoosterController::IsAnyActive() const {
    for (Booster* b : Engine::Live(boosters))
        if (b->IsActive) return true;
    return false;
}

void BoosterController::Activate(BoosterType type) {
    for (Booster* b : Engine::Live(boosters))
        if (b->GetBoosterType() == type) b->Activate();
}

void BoosterController::Deactivate(BoosterType type) {
    for (Booster* b : Engine::Live(boosters))
        if (b->GetBoosterType() == type) b->Deactivate();
}

void BoosterController::ForceDisableAllBoostersUI() {
    // Disabling the buttons once would not last, because a booster's refresh may enable its button
    // again. The flag prevents that: BoosterTempTray::RefreshButton, for one, returns early while
    // it is set.
    isForceDisableAllBoostersUI_ = true;
    for (Booster* b : Engine::Live(boosters))
        if (BoosterUI* ui = b->GetBoosterUI()) ui->CustomDisableInteractable();
}

void BoosterController::RevokeForceDisableAllBoostersUI() { isForceDisableAllBoostersUI_ = false; }

void BoosterController::OpenPurchaseOffer(BoosterType type) {
    GetBoosterPopUpController* offers = GetBoosterPopUpController::Instance();
    if (!offers) return;
    if (GetBoosterPopUpUI* popup = offers->GetPopUpOfType(type)) {
        // The payment method is set before Show, so the popup already has it when it appears.
        popup->SetPayment(PaymentMethod::RewardedVideo);
        popup->Show();
    }
}

// Lower bounds belong to their own band: 0.25 gives 1 and 0.75 gives 2. The right edge, exactly 1,
// still counts as on screen, while 1.01 or -0.01 gives -1.
int BoosterController::CurveForViewportX(float x) {
    if (x >= 0 && x < 0.25f) return 0;
    if (x >= 0.25f && x < 0.75f) return 1;
    if (x >= 0.75f && x <= 1) return 2;
    return -1;
}

Engine::Tween BoosterController::PlayGiveBoosterAnimation(BoosterType boosterType, Engine::Vector2 startPoint,
                                                          Engine::Transform* sourceTransform,
                                                          Engine::Transform* targetTransform,
                                                          Engine::Transform* parent) {
    if (!parent && sourceTransform)
        if (auto* canvas = sourceTransform->gameObject().GetComponentInChildren<Engine::UI::Canvas>(true))
            parent = &canvas->transform();
    if (!goBoosterCurveIcon) return {};
    Engine::Ref<Engine::GameObject> icon = Engine::Instantiate(goBoosterCurveIcon, parent);
    if (!icon) return {};
    // If no booster of this kind was set up, the image keeps the sprite it has in the prefab.
    if (auto* image = icon->GetComponentInChildren<Engine::UI::Image>(true))
        if (Booster* booster = GetBooster(boosterType)) image->sprite = booster->boosterConfig.previewImage;
    const Engine::Vector3 start{startPoint.x, startPoint.y, 0};
    icon->transform().SetPosition(start);

    Engine::Camera* camera = nullptr;
    if (CameraController* cameras = CameraController::Instance()) camera = cameras->targetCamera.get();
    if (!camera) camera = Engine::Camera::main();
    // Without a camera the start counts as the middle of the screen, so the middle curve is taken.
    // With one, a start at viewport x 0.8 falls in band 2 and takes the left curve.
    const float vx = camera ? camera->ScreenToViewportPoint(start).x : 0.5f;
    // The callbacks hold a Ref and test it, because the icon may be destroyed by something else
    // during the flight or the scale-out that follows it.
    Engine::Ref<Engine::GameObject> flying = icon;
    auto land = [flying] {
        if (!flying) return;
        TweenExtension::ScaleOut(flying->transform(), GiveScaleDuration).OnComplete([flying] {
            if (flying) Engine::Destroy(flying.get());
        });
    };
    if (CurveObject* curve = curveObject.get()) {
        switch (CurveForViewportX(vx)) {
            case 0:
                curve->GenerateCurveRight(&icon->transform(), start, targetTransform, GiveFlightDuration, true, land);
                break;
            case 1:
                curve->GenerateCurveMiddle(&icon->transform(), start, targetTransform, GiveFlightDuration, true, land);
                break;
            case 2:
                curve->GenerateCurveLeft(&icon->transform(), start, targetTransform, GiveFlightDuration, true, land);
                break;
            default: break;
        }
    }
    // This tween lasts 0.2 seconds while the flight takes 0.6, so its completion does not mean
    // that the icon has landed.
    return TweenExtension::ScaleIn(icon->transform(), GiveScaleDuration);
}

}  // namespace Mintfall
