#pragma once
#include "ui/TutorialGeneral.h"

namespace Mintfall {

// The lessons that introduce each obstacle on the first level that has it:
// every obstacle of the kind shines through the dimmer beside an instruction.
// The obstacles' parts are found by their damage on their own layers, so taps
// come back only once the lifted parts are back there: a pile taken in the
// moment before would pass its neighbours by unharmed.

/// The crates; this lesson's dimmer goes in 0.15 s and the crates drop back with it.
class TutorialObstacleBox : public TutorialGeneral {
protected:
    std::vector<Engine::GameObject*> GetObjects() override;
    void GameController_OnTap() override;
    bool TapsWaitForLiftedObjects() const override { return true; }
};

class TutorialObstacleFakeCoin : public TutorialGeneral {
protected:
    std::vector<Engine::GameObject*> GetObjects() override;
    bool TapsWaitForLiftedObjects() const override { return true; }
};

/// Every tuft of every grassy pile.
class TutorialObstacleGrass : public TutorialGeneral {
protected:
    std::vector<Engine::GameObject*> GetObjects() override;
    bool TapsWaitForLiftedObjects() const override { return true; }
};

/// The cages and their piles, by exactly their drawn parts.
class TutorialObstacleJailCell : public TutorialGeneral {
protected:
    std::vector<Engine::GameObject*> GetObjects() override;
    Engine::Task HighlightRoutine() override;
    bool TapsWaitForLiftedObjects() const override { return true; }
};

}  // namespace Mintfall
