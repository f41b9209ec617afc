#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "ui/Tutorial.h"

#include <vector>

namespace Engine {
class GameObject;
}

namespace Mintfall {

/// A modal lesson on one level of the main track: the board freezes and dims,
/// the objects the lesson is about shine through the dimmer beside an
/// instruction, and the first tap after the instruction has appeared
/// dismisses it (collecting nothing) and completes it.
class TutorialGeneral : public Tutorial {
public:
    static constexpr float FadeDuration = 0.25f;
    /// The lifted objects drop back this long after the dimmer has gone.
    static constexpr float ResetDelay = 0.1f;

    // Authored ------------------------------------------------------------
    int32_t levelNumberToRun = 0;
    /// The instruction panel; hidden when the lesson is created.
    Engine::Ref<Engine::GameObject> goInstruction;

    bool IsTutorialLevel() const override;
    /// The instruction is up and the next tap on the board dismisses it.
    bool IsWaitingForTap() const override { return isWaitingForTap; }
    Engine::GameObject* ShownInstruction() const override { return isShowing ? goInstruction.get() : nullptr; }
    bool ShowsModalMessage() const override { return isShowing; }
    bool DismissMessage() override;

    void Awake() override;

protected:
    void OnSecurePrefsInitialized() override;
    virtual void GameController_OnLevelReady();
    virtual Engine::Task HighlightRoutine();
    virtual void GameController_OnTap();
    /// What the lesson lifts above the dimmer.
    virtual std::vector<Engine::GameObject*> GetObjects();
    /// Whether taps stay off after the dismissal until the lifted objects are
    /// back on their layers (the play flow finds some objects by their layer).
    virtual bool TapsWaitForLiftedObjects() const { return false; }

    /// Subscribes the dismiss step to the board's taps.
    void ListenForTap();
    /// The dismissal shared by every variant: instruction away, dimmer
    /// faded over `fade` seconds, lifted objects back `resetDelay` later,
    /// taps on again, lesson completed.
    void Dismiss(float fade, float resetDelay);

    Engine::Subscription levelComplete;
    Engine::Subscription tap;
    bool isWaitingForTap = false;
};

}  // namespace Mintfall
