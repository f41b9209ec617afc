#include "obstacles/ObstacleController.h"

#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/LevelData.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"

namespace Mintfall {

namespace {

std::pair<bool, int> Lookup(const LevelData& level, ObstacleType type) {
    auto it = level.ObstacleDataDict.find(type);
    if (it == level.ObstacleDataDict.end()) return {false, 0};
    return {true, it->second};
}

}  // namespace

void ObstacleController::Init() {
    GameController* gc = GameController::Instance();
    const LevelData* level = gc ? gc->GetLevelData() : nullptr;
    if (!level) return;
    totalCoinCount = 0;
    for (const CoinData& c : level->coinData) totalCoinCount += c.count;
    JailCellObstacleData = Lookup(*level, ObstacleType::JailCell);
    if (JailCellObstacleData.first)
        spawnJailCellCoinGap = JailCellObstacleData.second != 0 ? totalCoinCount / JailCellObstacleData.second : 0;
    GrassObstacleData = Lookup(*level, ObstacleType::Grass);
    FakeCoinObstacleData = Lookup(*level, ObstacleType::FakeCoin);
    if (FakeCoinObstacleData.first)
        spawnFakeCoinGap = FakeCoinObstacleData.second != 0 ? totalCoinCount / FakeCoinObstacleData.second : 0;
}

void ObstacleController::HandleSpawnJailCell(Group* group) {
    if (!group) return;
    jailCellCurrentCoinGap += group->CoinCount();
    // No cage is placed yet: cloning the cage around the pile belongs to the
    // jail cell obstacle. Until it exists every pile stays free and the
    // counter keeps growing, as it does for piles too big to jail.
    hasSpawnedJailCellThisTurn = false;
}

void ObstacleController::HandleSpawnFakeCoin(Group* group) {
    if (!group) return;
    fakeCoinCurrentCoinGap += group->CoinCount();
    if (!FakeCoinObstacleData.first || fakeCoinCurrentCoinGap < spawnFakeCoinGap ||
        SpawnedFakeCoinCount >= FakeCoinObstacleData.second || !fakeCoinTemplate)
        return;
    if (JailCellObstacleData.first && hasSpawnedJailCellThisTurn)
        StartTask(SpawnFakeCoinWithDelay(0.5f));
    else
        SpawnFakeCoin();
    fakeCoinCurrentCoinGap -= spawnFakeCoinGap;
}

void ObstacleController::SpawnFakeCoin() {
    // Dropping the coin itself (clone, FakeCoin.Init, the count) belongs to
    // the fake coin obstacle; without it the template stays unset and
    // HandleSpawnFakeCoin never gets here.
}

Engine::Task ObstacleController::SpawnFakeCoinWithDelay(float delay) {
    co_await Engine::Seconds(delay);
    SpawnFakeCoin();
}

void ObstacleController::HandleSpawnGrass(Group* group) {
    if (!GrassObstacleData.first || !group || !group->IsCollectible) return;
    std::vector<Coin*> coins = group->Coins();
    const int n = static_cast<int>(coins.size());
    if (n < 2) return;
    int withoutCover = 0;
    for (Coin* c : coins)
        if (c && c->grass && !c->grass->activeSelf()) ++withoutCover;
    for (int i = 0; i < n / 2; ++i) {
        // A coin without a grass object can never be covered; stop rather than
        // draw for ever when no coin can take grass any more.
        if (withoutCover > 0) {
            Coin* picked = nullptr;
            do {
                const int k = Engine::Random::Range(0, n);
                picked = coins[static_cast<size_t>(k)];
            } while (!picked || !picked->grass || picked->grass->activeSelf());
            picked->SpawnGrass();
            --withoutCover;
        }
        for (Coin* c : coins)
            if (c) c->gameObject().SetLayer(Layers::Destructible);
    }
}

}  // namespace Mintfall
