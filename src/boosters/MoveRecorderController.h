#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "services/SceneSingleton.h"

#include <utility>
#include <vector>

namespace Engine {
class GameObject;
}

namespace Mintfall {

class Coin;
class Destructible;
class Group;

/// Pose of a coin at a tap (world position, world Euler degrees).
struct CoinMovementRecording {
    Engine::Vector3 position{};
    Engine::Vector3 rotation{};
};

/// Pose of a pile at a tap. The rewind uses only position (x, y) and rotation.
struct GroupMovementRecording {
    Engine::Vector2 velocity{};
    Engine::Vector3 position{};
    Engine::Vector3 rotation{};
    float angularVelocity = 0;
};

/// One collecting tap, as undo needs it.
struct StepRecording {
    Engine::Ref<Group> collectedGroup;
    std::vector<std::pair<Engine::Ref<Coin>, CoinMovementRecording>> collectedCoinsMovements;
    /// The fake coins in reach of the tap, by their object (which carries the
    /// fake coin, its pile, its coin and its destructible).
    std::vector<std::pair<Engine::Ref<Engine::GameObject>, CoinMovementRecording>> fakeCoinsMovements;
    std::vector<std::pair<Engine::Ref<Group>, GroupMovementRecording>> otherGroupsMovements;
};

/// Records every collecting tap and takes the newest one back on undo. Steps
/// go as soon as they could no longer be undone correctly.
class MoveRecorderController : public Oriel::SceneSingleton<MoveRecorderController> {
public:
    static constexpr float rewindSpeed = 0.25f;

    /// Appends the step of a tap; nothing has moved yet, so poses are those at the tap.
    void StartRecording(Group* collectedGroup, const std::vector<Engine::Ref<Group>>& otherGroups,
                        const std::vector<Destructible*>& fakeCoinsDestructibles);
    void ClearRecording();
    /// A match took `coin` away: the step that brought it and every older one go.
    void CheckIfShouldRemoveRecording(Coin* coin);
    /// A fake coin left the tray: no step brings it back any more.
    void CheckIfShouldRemoveFakeCoinFromRecording(Engine::GameObject* fakeCoin);
    /// Takes back the newest step (IsRewinding is set when this returns).
    void Rewind();

    bool IsRewinding() const { return isRewinding_; }
    bool CanRewind() const { return !recordedSteps.empty(); }
    const std::vector<StepRecording>& RecordedSteps() const { return recordedSteps; }

private:
    Engine::Task RewindTask(StepRecording step);

    std::vector<StepRecording> recordedSteps;
    bool isRewinding_ = false;
    int doneCount_ = 0;
    int targetCount_ = 0;
};

}  // namespace Mintfall
