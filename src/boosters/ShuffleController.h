#pragma once
#include "core/ColorType.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Tween.h"
#include "services/SceneSingleton.h"

#include <map>
#include <utility>
#include <vector>

namespace Engine {
class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;
}  // namespace Engine

namespace Mintfall {

class Coin;
class Group;

/// One movable top-level object of the board taking part in a shuffle.
struct FallenObjectData {
    Engine::Ref<Engine::GameObject> object;
    /// Every collider in the object's hierarchy with its state at the start.
    std::vector<std::pair<Engine::Ref<Engine::Collider2D>, bool>> collidersStatusDict;
    bool isDestructible = false;
    bool isJailCell = false;
    /// The jailed pile of a cage, else the object's own pile.
    Engine::Ref<Group> groupCoin;
    Engine::Ref<Engine::Rigidbody2D> rigidBody;
};

/// The coins of one colour in one pile.
struct GroupShuffleData {
    Engine::Ref<Group> group;
    ColorType color = ColorType::Any;
    std::vector<Engine::Ref<Coin>> coins;
};

/// The physical reshuffle: everything movable is thrown up and falls out
/// through the bottom of the board, colours are exchanged between equal parts
/// of piles, and everything drops back in from above in a random order.
class ShuffleController : public Oriel::SceneSingleton<ShuffleController> {
public:
    static constexpr float BaseRespawnPositionYRange1 = 16;
    static constexpr float BaseRespawnPositionYRange2 = 19;
    static constexpr float MinJumpForce = 20;
    static constexpr float MaxJumpForce = 35;
    static constexpr float DefaultGravityScale = 1;
    static constexpr float FallGravityScale = 5;
    static constexpr int DefaultShadowSortingOrder = 0;
    static constexpr int DefaultSpriteSortingOrder = 1;
    static constexpr float OffsetBoxZPosition = 0.05f;
    static constexpr float TimeScaleRespawn = 5;
    static constexpr float TimeOutDuration = 4;
    static constexpr float RespawnStep = 0.3f;
    static constexpr float RespawnDelay = 0.5f;

    /// Authored: objects at or below this height are out of sight.
    Engine::Ref<Engine::GameObject> shufflePitPoint;

    bool HasShuffleDone() const { return hasShuffleDone; }
    bool HasRespawnFromShuffleDone() const { return hasRespawnFromShuffleDone; }
    void ResetHasShuffleDone() { hasShuffleDone = false; }

    /// Starts a shuffle (the booster's effect does the same).
    void Shuffle();
    void StartShuffleRoutine();

    /// The movable top-level objects of the board, with what a shuffle restores.
    std::vector<FallenObjectData> GetAllFallenObjectsDataInLevel() const;
    /// Exchanges colours between equal-sized colour parts of the piles in
    /// `objects`; every pile keeps its coin count and every colour its total.
    void ShuffleLevelByColor(const std::vector<FallenObjectData>& objects);

    const std::vector<FallenObjectData>& FallenObjects() const { return fallenObjectsData; }

    Engine::Transform* GameControllerAsParent() const;
    Engine::Transform* LevelDataAsParent() const;

private:
    Engine::Task ShuffleRoutine();
    Engine::Task PitWatch(std::vector<Engine::Ref<Engine::GameObject>> watched);
    Engine::Task RespawnRoutine();
    void AnimateFallenObjects();
    void MoveBoxes(float dz);
    void RestoreFallenObject(FallenObjectData& data);

    std::vector<Engine::Tween> jailCellTweens;
    bool hasRespawnFromShuffleDone = true;
    bool hasShuffleDone = true;
    float respawnPositionYRange1 = BaseRespawnPositionYRange1;
    float respawnPositionYRange2 = BaseRespawnPositionYRange2;
    std::vector<FallenObjectData> fallenObjectsData;
    std::vector<std::pair<int, std::vector<GroupShuffleData>>> groupShuffleDataDict;
};

}  // namespace Mintfall
