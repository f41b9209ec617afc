/*
 * Supplies the objects each obstacle lesson lifts and leaves the rest of the flow to
 * TutorialGeneral. Boxes and fake coins are lifted as whole objects, while grass and jail cells
 * name their own parts. The box lesson also shortens the dismissal, and the jail cell lesson
 * replaces the highlight step.
 */
#include "ui/TutorialObstacles.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "obstacles/Box.h"
#include "obstacles/FakeCoin.h"
#include "obstacles/Grass.h"
#include "obstacles/JailCell.h"
#include "ui/HighlightOverlayController.h"
#include "util/TweenExtension.h"

namespace Mintfall {

namespace {

template <class T>
std::vector<Engine::GameObject*> ObjectsOf() {
    std::vector<Engine::GameObject*> out;
    for (T* t : Engine::FindObjectsOfType<T>()) out.push_back(&t->gameObject());
    return out;
}

// Joins the parts of every T found into one flat list: two cells with three parts each give six
// entries.
template <class T>
std::vector<Engine::GameObject*> HighlightablesOf() {
    std::vector<Engine::GameObject*> out;
    for (T* t : Engine::FindObjectsOfType<T>()) {
        // Held in a local so that begin and end surely belong to the same vector.
        const std::vector<Engine::GameObject*> parts = t->GetHighlightableObjects();
        out.insert(out.end(), parts.begin(), parts.end());
    }
    return out;
}

constexpr float BoxFade = 0.15f;

}  // namespace

std::vector<Engine::GameObject*> TutorialObstacleBox::GetObjects() { return ObjectsOf<Box>(); }

// With no delay the crates are back after 0.15 s, against 0.25 + 0.1 = 0.35 s for the shared
// dismissal.
void TutorialObstacleBox::GameController_OnTap() { Dismiss(BoxFade, 0); }

std::vector<Engine::GameObject*> TutorialObstacleFakeCoin::GetObjects() { return ObjectsOf<FakeCoin>(); }

std::vector<Engine::GameObject*> TutorialObstacleGrass::GetObjects() { return HighlightablesOf<Grass>(); }

std::vector<Engine::GameObject*> TutorialObstacleJailCell::GetObjects() { return HighlightablesOf<JailCell>(); }

Engine::Task TutorialObstacleJailCell::HighlightRoutine() {
    // Only the drawn parts: the cage's inside and the pile's colliders stay
    // where the play flow looks for them.
    if (HighlightOverlayController* highlight = HighlightOverlayController::Instance()) {
        highlight->SetObjectsToHighlightNonRecursive(GetObjects());
        highlight->Show(FadeDuration);
    }
    if (Engine::GameObject* panel = goInstruction.get()) TweenExtension::ScaleIn(panel->transform(), FadeDuration, 0);
    co_await Engine::RealSeconds(FadeDuration);
    // This routine replaces the base one entirely, so it must start the listening itself, or no
    // tap would end the lesson.
    ListenForTap();
}

}  // namespace Mintfall
