/*
 * Freezes the board on one level, shows an instruction over the dimmer and ends on a tap. Control
 * runs from GameController_OnLevelReady through HighlightRoutine to ListenForTap, and from the tap
 * through GameController_OnTap to Dismiss. Subclasses change single steps by overriding them, but
 * touch gameplay is switched off at the start, so a replaced tap step has to reach Dismiss or
 * switch it on itself.
 */
#include "ui/TutorialGeneral.h"

#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "services/Level.h"
#include "ui/HighlightOverlayController.h"
#include "util/TweenExtension.h"

namespace Mintfall {

void TutorialGeneral::Awake() {
    if (Engine::GameObject* panel = goInstruction.get()) panel->SetActive(false);
}

bool TutorialGeneral::IsTutorialLevel() const {
    const GameController* gc = GameController::Instance();
    return gc && Oriel::Level::SelectedType() == GameController::NormalLevelMode && gc->CurrentLevel == levelNumberToRun;
}

void TutorialGeneral::OnSecurePrefsInitialized() {
    WaitForLevelUnlessCompleted([this] { GameController_OnLevelReady(); });
}

void TutorialGeneral::GameController_OnLevelReady() {
    if (!IsTutorialLevel()) {
        RemoveTutorial();
        return;
    }
    // Needs no null test because IsTutorialLevel has just returned true, which it doesn't without
    // a controller; an override must keep that promise.
    GameController* gc = GameController::Instance();
    levelComplete = Engine::Subscribe(gc->onLevelComplete, [this] { SetAsCompleted(); });
    gc->SetTouchGameplayEnabled(false);
    isShowing = true;
    StartTask(HighlightRoutine());
}

Engine::Task TutorialGeneral::HighlightRoutine() {
    if (HighlightOverlayController* highlight = HighlightOverlayController::Instance()) {
        highlight->SetObjectsToHighlight(GetObjects());
        highlight->Show(FadeDuration);
    }
    if (Engine::GameObject* panel = goInstruction.get()) TweenExtension::ScaleIn(panel->transform(), FadeDuration, 0);
    // Listening starts only after the 0.25 s fade, so a tap made while the instruction is still
    // growing doesn't dismiss it unread.
    co_await Engine::RealSeconds(FadeDuration);
    ListenForTap();
}

void TutorialGeneral::ListenForTap() {
    GameController* gc = GameController::Instance();
    if (!gc) return;
    isWaitingForTap = true;
    tap = Engine::Subscribe(gc->onTap, [this] { GameController_OnTap(); });
}

void TutorialGeneral::GameController_OnTap() { Dismiss(FadeDuration, ResetDelay); }

bool TutorialGeneral::DismissMessage() {
    // False during the fade-in, when there is nothing to dismiss yet. Later it goes through the
    // virtual tap step, so a subclass's own timing applies here too.
    if (!isWaitingForTap) return false;
    GameController_OnTap();
    return true;
}

void TutorialGeneral::Dismiss(float fade, float resetDelay) {
    // Released first, so a second tap can't run the dismissal again.
    tap.Reset();
    levelComplete.Reset();
    isWaitingForTap = false;
    isShowing = false;
    if (Engine::GameObject* panel = goInstruction.get()) TweenExtension::ScaleOutDeactivate(panel->transform(), fade);
    HighlightOverlayController* highlight = HighlightOverlayController::Instance();
    // Without an overlay nothing was lifted, and the empty tween isn't active, so the branch below
    // gives taps back at once.
    Engine::Tween reset = highlight ? highlight->Hide(fade).SetDelay(resetDelay) : Engine::Tween{};
    if (TapsWaitForLiftedObjects() && reset.IsActive()) {
        // Runs with the reset (after it: the reset is the tween's own call),
        // and not at all if the scene goes first, taking the board with it.
        reset.OnComplete([] {
            if (GameController* gc = GameController::Instance()) gc->SetTouchGameplayEnabled(true);
        });
    } else if (GameController* gc = GameController::Instance()) {
        gc->SetTouchGameplayEnabled(true);
    }
    SetAsCompleted();
}

std::vector<Engine::GameObject*> TutorialGeneral::GetObjects() {
    // Reached when a subclass keeps the base HighlightRoutine but supplies no objects: the error
    // is logged and the lesson goes on with nothing highlighted.
    Engine::Log::Error("tutorial: GetObjects is not yet overridden");
    return {};
}

}  // namespace Mintfall
