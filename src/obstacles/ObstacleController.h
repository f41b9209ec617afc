#pragma once
#include "engine/Runtime.h"
#include "engine/Task.h"
#include "services/SceneSingleton.h"

#include <utility>

namespace Mintfall {

class Group;
class LevelData;

/// Paces the generated obstacles over the coins of a level while it is
/// generated: which piles are jailed, where fake coins drop, which piles get
/// grass. Reads the level's obstacle plan once, at level start.
class ObstacleController : public Oriel::SceneSingleton<ObstacleController> {
public:
    static constexpr int MaxCoinsLengthForSpawningJailCell = 6;

    /// Rise of the drop band above a new jail cell.
    static constexpr float JailCellOffsetIncrement = 1.0f;
    /// Delay of a fake coin due on the pile that was just jailed, game seconds.
    static constexpr float FakeCoinDelayAfterJailCell = 0.5f;

    // Authored templates; a missing one places nothing of its kind.
    Engine::Prefab jailCellTemplate;
    Engine::Prefab fakeCoinTemplate;
    /// The crate a level places by hand (hand-placed fake coins use fakeCoinTemplate).
    Engine::Prefab boxTemplate;

    /// (the level has the kind, its count or percent)
    std::pair<bool, int> JailCellObstacleData{false, 0};
    std::pair<bool, int> FakeCoinObstacleData{false, 0};
    std::pair<bool, int> GrassObstacleData{false, 0};
    int SpawnedJailCellCount = 0;
    int SpawnedFakeCoinCount = 0;

    int totalCoinCount = 0;
    int spawnJailCellCoinGap = 0;
    int jailCellCurrentCoinGap = 0;
    int spawnFakeCoinGap = 0;
    int fakeCoinCurrentCoinGap = 0;
    bool hasSpawnedJailCellThisTurn = false;

    /// Reads the plan of the level being generated and the coin gaps.
    void Init();
    /// Every random pile, right after its painting: may jail it.
    void HandleSpawnJailCell(Group* group);
    /// Every generated pile: may drop a fake coin now or 0.5 s later.
    void HandleSpawnFakeCoin(Group* group);
    /// Grass on half the coins of the pile (none for a jailed pile or a single coin).
    void HandleSpawnGrass(Group* group);
    /// One fake coin at a random spot of the current drop band.
    void SpawnFakeCoin();
    Engine::Task SpawnFakeCoinWithDelay(float delay);
    /// Fake coins started with a delay that do not exist yet.
    int PendingFakeCoinCount() const { return pendingFakeCoins; }

    /// The obstacles the level places by hand, as children of `levelObject`
    /// at their board positions with their starting life. Fake coins among
    /// them are made fake coins by the level start (FakeCoin::Init).
    void SpawnPlacedObstacles(const LevelData& level, Engine::Transform& levelObject);

private:
    int pendingFakeCoins = 0;
};

}  // namespace Mintfall
