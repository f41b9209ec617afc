#include "ui/TutorialGameplay.h"

#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "ui/HighlightOverlayController.h"
#include "ui/IconHandUI.h"
#include "util/TweenExtension.h"

namespace Mintfall {

namespace {
// The hand's round on the pile: approach, press, lift, rest (2.55 s in all).
constexpr float HandApproach = 1;
// The pile the authored first level puts under the hand.
constexpr size_t TargetIndex = 2;
}  // namespace

Group* TutorialGameplay::ChooseTarget(const std::vector<Group*>& piles) {
    if (piles.empty()) return nullptr;
    return piles.size() > TargetIndex ? piles[TargetIndex] : piles.back();
}

void TutorialGameplay::GameController_OnLevelReady() {
    GameController* gc = GameController::Instance();
    if (!IsTutorialLevel() || !gc) {
        RemoveTutorial();
        return;
    }
    std::vector<Group*> piles;
    for (Group* g : Engine::Live(gc->GroupList)) piles.push_back(g);
    Group* target = ChooseTarget(piles);
    if (!target) {
        // Nothing to point at: the lesson waits for a board that has piles.
        RemoveTutorial();
        return;
    }
    groups.clear();
    wasCollectible.clear();
    for (Group* g : piles) {
        groups.emplace_back(g);
        wasCollectible.push_back(g->IsCollectible);
        g->IsCollectible = false;
    }
    targetGroup = target;
    target->IsCollectible = true;
    isShowing = true;
    StartTask(FollowTarget());
    levelComplete = Engine::Subscribe(gc->onLevelComplete, [this] { SetAsCompleted(); });
    StartTask(HighlightRoutine());
}

Engine::Task TutorialGameplay::FollowTarget() {
    while (Group* target = targetGroup.get()) {
        if (IconHandUI* hand = iconHandUI.get()) {
            const Engine::Vector3 p = target->transform().position();
            hand->SetPosition({p.x, p.y}, true);
        }
        co_await Engine::NextFrame();
    }
}

Engine::Task TutorialGameplay::HighlightRoutine() {
    if (HighlightOverlayController* highlight = HighlightOverlayController::Instance()) {
        if (Group* target = targetGroup.get()) highlight->SetObjectsToHighlight({&target->gameObject()});
        highlight->Show(FadeDuration);
    }
    if (Engine::GameObject* panel = goInstruction.get()) TweenExtension::ScaleIn(panel->transform(), FadeDuration, 0);
    if (IconHandUI* hand = iconHandUI.get()) hand->AnimateTap(HandApproach);
    // Taps collect while the dimmer fades in, so the lesson listens from the
    // start: a pile taken then must end it like any other, or the board
    // would stay locked under a lesson nobody can finish.
    if (GameController* gc = GameController::Instance()) {
        isWaitingForTap = true;
        groupCollected = Engine::Subscribe(gc->onGroupCollected, [this] { GameController_OnTap(); });
    }
    co_return;
}

void TutorialGameplay::GameController_OnTap() {
    groupCollected.Reset();
    levelComplete.Reset();
    isWaitingForTap = false;
    isShowing = false;
    // Told before the taken pile is switched off: it must not come back.
    const Group* taken = targetGroup.get();
    targetGroup.reset();
    if (Engine::GameObject* panel = goInstruction.get())
        TweenExtension::ScaleOutDeactivate(panel->transform(), FadeDuration);
    if (HighlightOverlayController* highlight = HighlightOverlayController::Instance())
        highlight->Hide(FadeDuration).SetDelay(ResetDelay);
    // The taken pile's coins reach the tray still lifted.
    if (StackController* stack = StackController::Instance()) {
        stack->SetStackToTargetLayer(Layers::Default, true);
        stack->SetMatchStackToTargetLayer(Layers::Default, true);
    }
    for (size_t i = 0; i < groups.size(); ++i)
        if (Group* g = groups[i].get(); g && g != taken && wasCollectible[i] && g->gameObject().activeSelf())
            g->IsCollectible = true;
    if (IconHandUI* hand = iconHandUI.get()) hand->Hide();
    SetAsCompleted();
}

}  // namespace Mintfall
