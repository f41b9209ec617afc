/*
 * Spreads a level's jail cells and fake coins evenly over its coins as the piles are generated,
 * puts grass on piles, and creates the obstacles placed by hand. Init turns the level's plan into
 * a gap in coins for each paced kind. Each pile then adds its coins to running counters, and a
 * counter that reaches its gap spends it on one obstacle. For a given pile the jail step has to
 * run before the fake coin and grass steps, since both depend on whether the pile was just jailed.
 */
#include "obstacles/ObstacleController.h"

#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/LevelData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "obstacles/Destructible.h"
#include "obstacles/FakeCoin.h"
#include "obstacles/JailCell.h"

namespace Mintfall {

namespace {

// Tells a kind the level lacks, {false, 0}, from one listed with a count of zero, {true, 0}.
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
    // The division rounds down: 100 coins and 3 cages give a gap of 33. A count of 0 gives gap 0,
    // and the count limit in HandleSpawnJailCell then blocks every cage.
    if (JailCellObstacleData.first)
        spawnJailCellCoinGap = JailCellObstacleData.second != 0 ? totalCoinCount / JailCellObstacleData.second : 0;
    GrassObstacleData = Lookup(*level, ObstacleType::Grass);
    FakeCoinObstacleData = Lookup(*level, ObstacleType::FakeCoin);
    if (FakeCoinObstacleData.first)
        spawnFakeCoinGap = FakeCoinObstacleData.second != 0 ? totalCoinCount / FakeCoinObstacleData.second : 0;
}

void ObstacleController::HandleSpawnJailCell(Group* group) {
    if (!group) return;
    // Counted before the checks below, so piles that cannot be jailed still bring the next cage
    // closer.
    jailCellCurrentCoinGap += group->CoinCount();
    GameController* gc = GameController::Instance();
    // The counter keeps growing past the gap while piles are too big, so the
    // first small enough pile after it is jailed.
    if (!JailCellObstacleData.first || group->CoinCount() > MaxCoinsLengthForSpawningJailCell ||
        jailCellCurrentCoinGap < spawnJailCellCoinGap || SpawnedJailCellCount >= JailCellObstacleData.second ||
        !jailCellTemplate || !gc) {
        // Cleared so that a fake coin due on this pile is not delayed because of an earlier pile's
        // cage.
        hasSpawnedJailCellThisTurn = false;
        return;
    }
    Engine::Ref<Engine::GameObject> go = Engine::Instantiate(jailCellTemplate, &gc->transform());
    JailCell* cell = go ? go->GetComponent<JailCell>() : nullptr;
    if (!cell) {
        hasSpawnedJailCellThisTurn = false;
        return;
    }
    // The cage must stand at the pile's place before Init, which moves the pile to the cage's
    // centre.
    go->transform().SetPosition(group->transform().position());
    go->transform().SetRotation(Engine::Quaternion::Identity());
    cell->Init(group);
    hasSpawnedJailCellThisTurn = true;
    ++SpawnedJailCellCount;
    // Both ends of the drop band rise by the same amount, so it keeps its height. SpawnFakeCoin
    // picks from this band.
    gc->YMinOffset += JailCellOffsetIncrement;
    gc->YMaxOffset += JailCellOffsetIncrement;
    // Only the gap is taken off, so the surplus carries over: with gap 33 and counter 40, 7 coins
    // already count towards the next cage.
    jailCellCurrentCoinGap -= spawnJailCellCoinGap;
}

void ObstacleController::HandleSpawnFakeCoin(Group* group) {
    if (!group) return;
    fakeCoinCurrentCoinGap += group->CoinCount();
    // A delayed coin counts only once it exists; until then it still holds
    // its place against the level's count, so pacing never drops more.
    if (!FakeCoinObstacleData.first || fakeCoinCurrentCoinGap < spawnFakeCoinGap ||
        SpawnedFakeCoinCount + pendingFakeCoins >= FakeCoinObstacleData.second || !fakeCoinTemplate)
        return;
    if (JailCellObstacleData.first && hasSpawnedJailCellThisTurn)
        StartTask(SpawnFakeCoinWithDelay(FakeCoinDelayAfterJailCell));
    else
        SpawnFakeCoin();
    // At most one coin drops per pile. A counter of 70 with gap 33 leaves 37, so the next pile is
    // due at once if the count allows.
    fakeCoinCurrentCoinGap -= spawnFakeCoinGap;
}

void ObstacleController::SpawnFakeCoin() {
    GameController* gc = GameController::Instance();
    if (!gc || !fakeCoinTemplate) return;
    const float x = Engine::Random::Range(-3.75f, 3.75f);
    // The band is read when the coin is created, so a delayed coin uses the height already raised
    // by the cage.
    const float y = Engine::Random::Range(gc->YMinOffset, gc->YMaxOffset);
    Engine::Ref<Engine::GameObject> go = Engine::Instantiate(fakeCoinTemplate, &gc->transform());
    FakeCoin* fake = go ? go->GetComponent<FakeCoin>() : nullptr;
    if (!fake) return;
    go->transform().SetPosition({x, y, 0});
    go->transform().SetRotation(Engine::Quaternion::Identity());
    fake->Init();
    ++SpawnedFakeCoinCount;
}

Engine::Task ObstacleController::SpawnFakeCoinWithDelay(float delay) {
    ++pendingFakeCoins;
    co_await Engine::Seconds(delay);
    // The pending count falls just before SpawnFakeCoin raises the spawned one, with no wait
    // between, so a created coin is not counted twice.
    --pendingFakeCoins;
    SpawnFakeCoin();
}

// Leaves the counters and gaps alone, so fake coins placed by hand do not use up the generated
// ones.
void ObstacleController::SpawnPlacedObstacles(const LevelData& level, Engine::Transform& levelObject) {
    for (const PlacedObstacle& placed : level.placedObstacles) {
        const Engine::Prefab& prefab = placed.kind == PlacedObstacleKind::Box ? boxTemplate : fakeCoinTemplate;
        if (!prefab) {
            Engine::Log::Warningf("No template for the hand-placed {}", PlacedObstacleKindName(placed.kind));
            // A missing template skips this obstacle only; the rest are still placed.
            continue;
        }
        Engine::Ref<Engine::GameObject> go = Engine::Instantiate(prefab, &levelObject);
        if (!go) continue;
        go->transform().SetPosition({placed.position.x, placed.position.y, 0});
        go->transform().SetRotation(Engine::Quaternion::Euler(0, 0, placed.rotation));
        // A life of 0 or less (the checker warns) breaks at the first hit.
        if (auto* d = go->GetComponent<Destructible>()) d->life = placed.life;
    }
}

void ObstacleController::HandleSpawnGrass(Group* group) {
    if (!GrassObstacleData.first || !group || !group->IsCollectible) return;
    std::vector<Coin*> coins = group->Coins();
    const int n = static_cast<int>(coins.size());
    if (n < 2) return;
    int withoutCover = 0;
    // Counts coins that have a grass object which is still inactive, the same test the draw below
    // uses, so a positive count means the draw can succeed.
    for (Coin* c : coins)
        if (c && c->grass && !c->grass->activeSelf()) ++withoutCover;
    // Half is rounded down: 5 coins give 2 rounds. If only one coin can still take grass, the
    // second round just sets the layers.
    for (int i = 0; i < n / 2; ++i) {
        // A coin without a grass object can never be covered; stop rather than
        // draw for ever when no coin can take grass any more.
        if (withoutCover > 0) {
            Coin* picked = nullptr;
            do {
                const int k = Engine::Random::Range(0, n);
                // Draws among all coins and repeats until one can take grass, which gives each
                // such coin the same chance.
                picked = coins[static_cast<size_t>(k)];
            } while (!picked || !picked->grass || picked->grass->activeSelf());
            picked->SpawnGrass();
            --withoutCover;
        }
        // The whole pile changes layer, including the coins left without grass.
        for (Coin* c : coins)
            if (c) c->gameObject().SetLayer(Layers::Destructible);
    }
}

}  // namespace Mintfall
