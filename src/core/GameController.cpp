/*
 * Runs one attempt at a level, from building the heap of piles to the win or lose panel and the
 * reload that follows. Start launches LevelStart, a coroutine that loads the level data, drops
 * predefined and then random piles, evens out colour counts, queues the tray colours and opens
 * play once the heap is still. From then on Update turns taps into collected piles through
 * PickCoin and InputStep. TriggerWin and TriggerLose lock input, wait for moving coins and then
 * show a panel. Revive reopens the same attempt, while Retry and NextLevel select a level and
 * reload the scene. The flags isGameStarted_, touchGameplayDisabled and generationDone_ tie these
 * phases together.
 */
#include "core/GameController.h"

#include "app/UserData.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterUIController.h"
#include "boosters/MoveRecorderController.h"
#include "core/Coin.h"
#include "core/GroupTemplates.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/LevelDataError.h"
#include "core/LevelLoader.h"
#include "core/StackController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Rigidbody2D.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "obstacles/FakeCoin.h"
#include "obstacles/JailCell.h"
#include "obstacles/ObstacleController.h"
#include "services/AnalyticsEvents.h"
#include "services/ProcessState.h"
#include "services/Level.h"
#include "services/SecurePrefs.h"
#include "app/AppController.h"
#include "app/LoadingController.h"
#include "core/CameraController.h"
#include "ui/HighlightOverlayController.h"
#include "ui/InGameUIController.h"
#include "ui/InputBlockerUIController.h"
#include "ui/RetryUIController.h"
#include "util/InputUtils.h"
#include "util/MathUtils.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace Mintfall {

namespace {

// The attempt being played; a fresh process has none yet.
const Oriel::ProcessState::Registration gameControllerRegistration{
    "GameController::AttemptNum", Oriel::ProcessState::Stage::Game, [] { GameController::AttemptNum = 0; },
    [] { return nlohmann::json(GameController::AttemptNum); }};

// Takes out a single copy of the colour, not every copy, because the list holds one entry per
// coin. A colour that is not in the list leaves it unchanged.
void RemoveFirst(std::vector<ColorType>& list, ColorType c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}

// A name without a known count gives -1, which never equals a wanted pile size, so RepairColors
// passes over such a template.
int TemplateCoinCount(const std::string& name) { return GroupTemplates::CoinCount(name).value_or(-1); }

}  // namespace

// Helpers --------------------------------------------------------------------

int GameController::ResourceNumber(int64_t level) {
    // Levels beyond the last resource start again from the first. With a count of 100, level 101
    // gives 1, while 100 and 200 have remainder 0 and are turned into 100, since numbering starts
    // at 1 and not 0. Level 0 would stay 0, which LoadLevel prevents by raising the level to at
    // least 1.
    const int64_t r = level % NormalLevelModeCount;
    if (r == 0 && level >= NormalLevelModeCount) return NormalLevelModeCount;
    return static_cast<int>(r);
}

// Lists the ways to split a number into two piles, with the first part starting at 2. For 5 this
// gives (2, 3), (3, 2), (4, 1) and (5, 0); a number below 2 gives an empty list. RepairColors
// tries them in this order and takes the first that fits.
std::vector<std::pair<int, int>> GameController::GetNumberPairs(int number) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 2; i <= number; ++i) pairs.emplace_back(i, number - i);
    return pairs;
}

// Prefers the camera held by the CameraController and falls back to the engine's main camera when
// there is no controller or it has no camera. The result can still be null, so PickCoin checks it.
Engine::Camera* GameController::GameCamera() {
    if (CameraController* cameras = CameraController::Instance())
        if (Engine::Camera* camera = cameras->Camera()) return camera;
    return Engine::Camera::main();
}

bool GameController::IsPointerOverLayer(int layer) { return InputUtils::IsPointerOverLayer(layer); }

// An unknown name and an entry with an empty prefab both give null, so callers need one check. The
// pointer refers to the entry inside groupTemplates and holds only while that entry stays in the
// map.
const Engine::Prefab* GameController::FindTemplate(const std::string& name) const {
    auto it = groupTemplates.find(name);
    return it == groupTemplates.end() || !it->second ? nullptr : &it->second;
}

namespace {
// Works on the list returned by Coins() and skips null entries. InputStep uses it to see whether a
// pile brings coins of the next tray colour.
bool HasCoinOf(Group& group, ColorType color) {
    const std::vector<Coin*> coins = group.Coins();
    return std::any_of(coins.begin(), coins.end(), [color](Coin* c) { return c && c->Color() == color; });
}
}  // namespace

// Lifecycle ------------------------------------------------------------------

void GameController::Awake() {
    SceneSingleton::Awake();
    // The source registered below can be called after this object is gone, so it holds a Ref that
    // can be tested rather than a bare this. It reports no running level until the level data has
    // been loaded.
    Engine::Ref<GameController> self(this);
    UserData::SetRunningLevelSource([self]() -> std::optional<UserData::RunningLevel> {
        if (!self || !self->GetLevelData()) return std::nullopt;
        return UserData::RunningLevel{self->CurrentLevel, AttemptNum};
    });
}

void GameController::Start() { StartTask(LevelStart()); }

void GameController::OnDestroy() {
    // Only the current instance withdraws the source. If a newer controller has already taken
    // over, clearing it here would remove that one's registration.
    if (Instance() == this) UserData::SetRunningLevelSource({});
    // A scene torn down mid-generation must not leave the game sped up.
    if (!generationDone_) Engine::Time::SetTimeScale(1);
    SceneSingleton::OnDestroy();
}

// Level start ----------------------------------------------------------------

bool GameController::LoadLevel() {
    // Data that is already loaded is kept, so a repeated call neither reads the selection again
    // nor changes CurrentLevel.
    if (levelData_) return true;
    // Without a selected level (a fresh or repaired store) the game starts at the beginning.
    const int64_t n = std::max<int64_t>(1, Oriel::Level::GetSelected(NormalLevelMode));
    CurrentLevel = n;
    const int r = ResourceNumber(n);
    try {
        levelData_ = LevelLoader::LoadResource(LevelLoader::ResourceName(r));
    } catch (const std::exception& e) {
        // Nothing is built: the frame loop's error boundary tells the player.
        throw std::runtime_error(fmt::format("Level {} cannot start: {}", n, e.what()));
    }
    return true;
}

// Drops one pile built from a template and fills it from the colour list passed in, which
// LevelStart expects to shrink. Returns null if the template is missing or has no Group; in that
// case nothing is added to spawnedGroups_ and the spawn height stays as it was.
Group* GameController::CreateRandomGroup(const std::string& templateName, std::vector<ColorType>& colors, int maxColor) {
    const Engine::Prefab* prefab = FindTemplate(templateName);
    if (!prefab) {
        Engine::Log::Errorf("No pile template named {}", templateName);
        return nullptr;
    }
    Engine::Ref<Engine::GameObject> go = Engine::Instantiate(*prefab, &transform());
    Group* group = go ? go->GetComponent<Group>() : nullptr;
    if (!group) return nullptr;
    const float x = Engine::Random::Range(-3.75f, 3.75f);
    const float y = Engine::Random::Range(YMinOffset, YMaxOffset);
    go->transform().SetPosition({x, y, 0});
    group->Init(colors, maxColor);
    if (ObstacleController* obstacles = ObstacleController::Instance()) {
        obstacles->HandleSpawnJailCell(group);
        obstacles->HandleSpawnFakeCoin(group);
    }
    spawnedGroups_.push_back(group);
    // Both limits rise after each pile, so later piles start higher and have room above those
    // still falling. With a range of 10 to 12 and an increment of 1, the next pile starts between
    // 11 and 13.
    YMinOffset += OffsetIncrement;
    YMaxOffset += OffsetIncrement;
    return group;
}

// Drops a pile with the exact colours given, in a fixed height band that does not move the rising
// offsets of CreateRandomGroup. The pile is recorded only after InitPredefined succeeds; an
// exception from it passes to LevelStart, which treats it as a failed pile.
Group* GameController::CreatePredefinedGroup(const Engine::Prefab& prefab, const std::vector<ColorType>& colors) {
    Engine::Ref<Engine::GameObject> go = Engine::Instantiate(prefab, &transform());
    Group* group = go ? go->GetComponent<Group>() : nullptr;
    if (!group) return nullptr;
    const float x = Engine::Random::Range(-3.75f, 3.75f);
    // The integer range leaves out its upper end, so the height is 16, 17 or 18.
    const int y = Engine::Random::Range(16, 19);
    go->transform().SetPosition({x, static_cast<float>(y), 0});
    group->InitPredefined(colors);
    spawnedGroups_.push_back(group);
    if (ObstacleController* obstacles = ObstacleController::Instance()) obstacles->HandleSpawnFakeCoin(group);
    return group;
}

Engine::Task GameController::LevelStart() {
    // Generation runs at its own time scale, so each way out of this coroutine has to put the
    // scale back to 1. Setting generationDone_ along with it tells OnDestroy that there is nothing
    // left to restore.
    Engine::Time::SetTimeScale(GenerationTimeScale);
    spawnedGroups_.clear();
    try {
        LoadLevel();
    } catch (...) {
        Engine::Time::SetTimeScale(1);
        generationDone_ = true;
        throw;
    }
    const LevelData& level = *levelData_;

    levelObject_ = Engine::GameObject::Create(LevelLoader::ResourceName(ResourceNumber(CurrentLevel)), &transform());
    // The level instance carries its hand-placed obstacles as children.
    if (ObstacleController* obstacles = ObstacleController::Instance())
        obstacles->SpawnPlacedObstacles(level, levelObject_->transform());

    if (BoosterUIController* bar = BoosterUIController::Instance()) bar->DisableInputBlocker();
    if (BoosterController* boosters = BoosterController::Instance()) boosters->Init();
    if (ObstacleController* obstacles = ObstacleController::Instance()) obstacles->Init();
    if (InGameUIController* hud = InGameUIController::Instance()) {
        hud->InitLevelText(CurrentLevel);
        hud->Initialize();
    }
    if (HighlightOverlayController* highlight = HighlightOverlayController::Instance()) highlight->HideImmediate();

    // The plan holds one entry per coin: 3 of one colour and 2 of another give five entries. Piles
    // use up these entries until none are left.
    ColorList.clear();
    for (const CoinData& entry : level.coinData)
        for (int i = 0; i < entry.count; ++i) ColorList.push_back(entry.color);
    HasSetupColorList = true;

    for (FakeCoin* fake : levelObject_->GetComponentsInChildren<FakeCoin>()) fake->Init();

    for (const PredefinedData& entry : level.predefinedData) {
        const Engine::Prefab* prefab = FindTemplate(entry.group);
        bool failed = !prefab;
        if (prefab) {
            try {
                failed = CreatePredefinedGroup(*prefab, entry.color) == nullptr;
            } catch (const std::exception& e) {
                Engine::Log::Error(e.what());
                failed = true;
            }
        }
        // A predefined pile that cannot be built ends the start altogether, unlike a failed random
        // pile, which only ends the loop below. The time scale is restored before the throw
        // because nothing after it runs.
        if (failed) {
            Engine::Time::SetTimeScale(1);
            generationDone_ = true;
            throw std::runtime_error(
                fmt::format("Level {}: generation stopped at the predefined pile {}", CurrentLevel, entry.group));
        }
        // Predefined coins are paid for from the same plan, so the random piles that follow place
        // only what remains.
        for (ColorType c : entry.color) RemoveFirst(ColorList, c);
        co_await Engine::Seconds(SpawnDelay);
    }

    while (!ColorList.empty()) {
        const int index = Engine::Random::Range(0, static_cast<int>(level.groups.size()));
        // The size is noted so that progress can be checked after the pile is made. Without that
        // check, a pile that takes no colours would keep this loop running for ever.
        const size_t before = ColorList.size();
        Group* group = CreateRandomGroup(level.groups[static_cast<size_t>(index)], ColorList, level.groupMaxColor);
        if (!group || ColorList.size() >= before) {
            // A missing template or an empty one would never use up the plan.
            Engine::Log::Errorf("Level {}: pile {} placed no coin", CurrentLevel, level.groups[static_cast<size_t>(index)]);
            break;
        }
        co_await Engine::Seconds(SpawnDelay);
    }

    // The order matters from here on. Repair piles must exist before grass is shared out and
    // before GroupList and the colour queue are built, since all of these read spawnedGroups_. The
    // StackController is set up after BuildColorQueue has filled the colour counts and the queue.
    co_await RepairColors();
    ApplyGrassShare();
    GroupList = spawnedGroups_;
    BuildColorQueue();
    if (StackController* stack = StackController::Instance()) {
        stack->HandleCoinDataIntoArray();
        stack->InitMatchBase();
    }
    // Still at generation speed, so the heap's last second costs a few frames
    // behind the cover instead of piles falling in front of the player.
    co_await SettleHeap();
    // Must be set before the wait for the loading screen below. ReloadPuzzleScene gives that
    // screen a test on IsGameStarted, so waiting first could leave the two waiting for each other.
    isGameStarted_ = true;
    Engine::Time::SetTimeScale(1);
    generationDone_ = true;

    const int64_t attempt = MathUtils::SaturatingAdd(UserData::GetUserLevelAttempt(NormalLevelMode), 1);
    // The stored count is 64 bits wide and AttemptNum only 32, so the value is capped rather than
    // wrapped. It must be set before TrackMissionStart, which sends it.
    AttemptNum = static_cast<int32_t>(std::min<int64_t>(attempt, std::numeric_limits<int32_t>::max()));
    UserData::SetUserLevelAttempt(NormalLevelMode, attempt);
    TrackMissionStart();
    co_await Engine::While([] {
        LoadingController* loading = LoadingController::Instance();
        return loading && loading->IsLoading();
    });
    onLevelReady.Invoke();
    if (AppController* app = AppController::Instance()) app->FadeOut({}, 0);
}

// Bodies that are missing, not simulated, not dynamic or asleep cannot be falling, so they are
// passed over. One remaining pile that moves or spins faster than its limit is enough to answer
// false; with no piles the answer is true.
bool GameController::IsHeapAtRest() const {
    for (Group* g : gameObject().GetComponentsInChildren<Group>(false)) {
        Engine::Rigidbody2D* body = g->Rigidbody.get();
        if (!body || !body->simulated() || body->bodyType() != Engine::RigidbodyType2D::Dynamic || body->IsSleeping())
            continue;
        if (body->linearVelocity().Magnitude() > RestSpeed || std::abs(body->angularVelocity()) > RestSpin) return false;
    }
    return true;
}

Engine::Task GameController::SettleHeap() {
    // A pile can hang still for an instant at the top of a bounce, so rest
    // must hold over two looks some game time apart.
    float waited = 0, still = 0;
    int looks = 0;
    // One moving look resets both counters, so the rest has to be unbroken. With frames of 0.25 s
    // and a minimum of 0.5 s, the first look raises still to 0.25, the second to 0.5, and the
    // third returns. The cap on waited keeps a heap that never settles from holding up the level.
    while (waited < MaxSettleSeconds) {
        if (IsHeapAtRest()) {
            ++looks;
            if (looks >= 2 && still >= MinRestSeconds) co_return;
            still += Engine::Time::deltaTime();
        } else {
            looks = 0;
            still = 0;
        }
        waited += Engine::Time::deltaTime();
        co_await Engine::NextFrame();
    }
    Engine::Log::Infof("Level {}: the heap was still moving after {} s; play opens anyway", CurrentLevel,
                       MaxSettleSeconds);
}

// Tops up each playable colour whose coin count is not a multiple of MatchCount, since leftover
// coins could never complete a match. It first looks for one template of the needed size, then for
// a pair that adds up to it. If neither exists, the colour is left as it is and only the log
// tells.
Engine::Task GameController::RepairColors() {
    const LevelData& level = *levelData_;
    // Gives the index of the first of the level's templates with this many coins, or -1 if there
    // is none.
    auto firstWith = [&level](int coins) {
        for (size_t i = 0; i < level.groups.size(); ++i)
            if (TemplateCoinCount(level.groups[i]) == coins) return static_cast<int>(i);
        return -1;
    };
    for (int value = 0; value < PlayableColorCount; ++value) {
        const auto c = static_cast<ColorType>(value);
        const int k = Coin::GetCount(c);
        const int r = k % StackController::MatchCount;
        if (r == 0) continue;
        Engine::Log::Warningf("{}: ODD NUMBER: {}", ColorTypeName(c), r);
        // The coins missing up to the next full match. If MatchCount were 8, a colour with 13
        // coins would have remainder 5 and need 3 more.
        const int need = StackController::MatchCount - r;
        Engine::Log::Warningf("REMAINING: {}", need);

        int single = -1;
        for (size_t i = 0; i < level.groups.size(); ++i) {
            const int count = TemplateCoinCount(level.groups[i]);
            Engine::Log::Infof("{}: {} == {}", i, need, count);
            if (count == need) {
                single = static_cast<int>(i);
                break;
            }
        }
        if (single >= 0) {
            Engine::Log::Warningf("SPAWN SINGLE GROUP: {}", need);
            // The list names only this colour, so the repair pile is not drawn from the level's
            // mix.
            std::vector<ColorType> list{c};
            CreateRandomGroup(level.groups[static_cast<size_t>(single)], list, level.groupMaxColor);
            co_await Engine::Seconds(SpawnDelay);
            continue;
        }
        for (auto [a, b] : GetNumberPairs(need)) {
            const int ia = firstWith(a);
            const int ib = firstWith(b);
            if (ia < 0 || ib < 0) {
                Engine::Log::Warningf("Pair is not compatible with current groups: {} & {}", a, b);
                continue;
            }
            Engine::Log::Warningf("Pair is COMPATIBLE: {} & {}", a, b);
            // Of the two templates, the one listed earlier in the level is spawned first,
            // whichever way round the pair was. Both indices may be the same, as with 4 and 4, and
            // then that template is used twice.
            const int order[2] = {std::min(ia, ib), std::max(ia, ib)};
            Engine::Log::Infof("TEMP COUNT: {}", 2);
            for (int index : order) {
                std::vector<ColorType> list{c};
                CreateRandomGroup(level.groups[static_cast<size_t>(index)], list, level.groupMaxColor);
                co_await Engine::Seconds(SpawnDelay);
            }
            break;
        }
    }
}

void GameController::ApplyGrassShare() {
    ObstacleController* obstacles = ObstacleController::Instance();
    if (!obstacles || !obstacles->GrassObstacleData.first) return;
    std::vector<std::pair<float, Group*>> keyed;
    keyed.reserve(spawnedGroups_.size());
    // Every entry draws its key, gone or not, so the draws stay in step with the seed.
    for (const Engine::Ref<Group>& g : spawnedGroups_) {
        const float key = Engine::Random::Value();
        keyed.emplace_back(key, g.get());
    }
    // Sorting by random keys shuffles the piles, so taking the first ones below gives a random
    // choice without repeats.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    // The share is a percentage of all spawned piles, and a fraction counts as one more. With 10
    // piles and 25 percent the limit is 2.5, so indices 0, 1 and 2 pass. A pile that is gone still
    // uses up its place.
    const float limit = (static_cast<float>(obstacles->GrassObstacleData.second) / 100.0f) *
                        static_cast<float>(spawnedGroups_.size());
    for (size_t i = 0; static_cast<float>(i) < limit && i < keyed.size(); ++i)
        if (keyed[i].second) obstacles->HandleSpawnGrass(keyed[i].second);
}

// Counts the coins of all live piles and adds a colour to the queue each time eight more of it
// have been seen. A colour with 17 coins gets two entries and leaves a remainder of 1. Entries are
// ordered by when each eighth coin turns up, and the pins then rearrange them.
void GameController::BuildColorQueue() {
    SpawnedColorsCountDict.clear();
    ColorCountDictMatchBase.clear();
    ColorsReachedEightQueue.clear();
    for (Group* g : Engine::Live(spawnedGroups_)) {
        for (Coin* coin : g->Coins()) {
            if (!coin) continue;
            const ColorType c = coin->Color();
            ++SpawnedColorsCountDict[c];
            int& remainder = ColorCountDictMatchBase[c];
            ++remainder;
            if (remainder >= 8) {
                ColorsReachedEightQueue.push_back(c);
                remainder -= 8;
            }
        }
    }
    // Pinned tray colours; a level pinning more trays than it has eights
    // keeps the pins that fit and ignores the rest.
    const auto& pins = levelData_->targetTrayPredefinedData;
    // Each pin swaps its colour into place from a later position, so the counts in the queue stay
    // the same and earlier pins are not disturbed. With a queue of red, blue, red and a first pin
    // of blue, the result is blue, red, red. A colour not found further on leaves its place
    // unchanged.
    for (size_t i = 0; i < pins.size() && i < ColorsReachedEightQueue.size(); ++i) {
        const ColorType t = pins[i].color;
        if (ColorsReachedEightQueue[i] == t) continue;
        auto it = std::find(ColorsReachedEightQueue.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            ColorsReachedEightQueue.end(), t);
        if (it != ColorsReachedEightQueue.end()) std::iter_swap(ColorsReachedEightQueue.begin() + static_cast<std::ptrdiff_t>(i), it);
    }
}

// Input ----------------------------------------------------------------------

void GameController::Update() { InputStep(); }

// Finds the coin under a tap by sweeping a sphere along the camera ray, so a tap that just misses
// a coin can still hit it. Coins without a group and fake coins are ignored, and null means that
// nothing could be picked.
Coin* GameController::PickCoin(Engine::Vector2 screenPoint) const {
    Engine::Camera* camera = GameCamera();
    if (!camera) return nullptr;
    const Engine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    Coin* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Engine::RaycastHit& hit :
         Engine::Physics::SphereCastAll(ray.origin, ray.direction, TapRadius, TapLength, Engine::Physics::AllLayers,
                                        Engine::QueryTriggerInteraction::Collide)) {
        Coin* coin = hit.gameObject().GetComponentInParent<Coin>();
        if (!coin || !coin->GetGroup() || coin->Color() == ColorType::Fake) continue;
        // Distance is measured to the coin's own position, not to the point of contact, so the
        // nearest coin wins whatever order the hits come in.
        const float d = (coin->transform().position() - ray.origin).Magnitude();
        if (d < bestDistance) {
            best = coin;
            bestDistance = d;
        }
    }
    return best;
}

void GameController::InputStep() {
    if (Engine::Input::GetMouseButtonDown(1))
        for (int c = 0; c <= static_cast<int>(ColorType::Fake); ++c)
            Engine::Log::Infof("{} {}", ColorTypeName(static_cast<ColorType>(c)), Coin::GetCount(static_cast<ColorType>(c)));

    // The delay runs down before the checks below, so it also passes while play is closed or no
    // tap is made. It stops at zero.
    if (collectDelay > 0) collectDelay = std::max(0.0f, collectDelay - Engine::Time::deltaTime());

    if (!isGameStarted_ || !Engine::Input::GetMouseButtonDown(0)) return;
    // A tap on the interface ends the step here, so it neither collects a pile nor raises onTap.
    if (IsPointerOverLayer(Layers::UI) || IsPointerOverLayer(Layers::BoosterUI)) return;

    StackController* stack = StackController::Instance();
    if (!touchGameplayDisabled && collectDelay <= 0 && stack && !stack->IsMatching) {
        if (Coin* coin = PickCoin(Engine::Input::mousePosition())) {
            Group* group = coin->GetGroup();
            // The comparison is strict, so a pile that would bring the tray exactly to its maximum
            // does not count as fitting. With a maximum of 20 and 15 coins in the tray, 4 more fit
            // and 5 do not.
            const bool fits = stack->StackCount() + group->CoinCount() < stack->stackMaxCount;
            // The coming match makes room when the next colour has coins to pull over, and the
            // pile's own coins of that colour count: taken in now, they would overfill the tray
            // and lose before the match could take them out again.
            const bool matchWillFree = stack->hasPossibleSameColorAfterMatch() || HasCoinOf(*group, stack->nextTrayColor);
            // A tap is refused only when all three hold: the pile does not fit, a match is
            // possible, and that match will free room. If no match is coming, the pile is taken
            // even though it overfills the tray, so the player is not left stuck with taps that do
            // nothing.
            if (fits || !stack->HasPossibleMatches() || !matchWillFree) {
                group->Collect();
                if (GroupList.empty())
                    if (BoosterController* boosters = BoosterController::Instance()) boosters->ForceDisableAllBoostersUI();
                collectDelay = CollectDelayAfterTap;
            }
        }
    }
    // Raised for a tap during play even if no pile was taken, because it missed, was refused or
    // fell within the delay.
    onTap.Invoke();
}

// Collections ----------------------------------------------------------------

void GameController::OnGroupCollected(Group* group, const std::vector<Destructible*>& fakeCoinsDestructibles) {
    // Listeners run before the pile leaves GroupList, so they still find it there. The recorder
    // below gets the list without it.
    onGroupCollected.Invoke();
    // A pile that went without being collected leaves its spent handle here.
    std::erase_if(GroupList, [group](const Engine::Ref<Group>& g) { return !g || g == group; });
    if (MoveRecorderController* recorder = MoveRecorderController::Instance())
        recorder->StartRecording(group, GroupList, fakeCoinsDestructibles);
}

void GameController::OnGroupReEnabled(Group* group) { GroupList.push_back(group); }

// Piles that exist but cannot be collected do not count, so a heap made up only of such piles
// gives false.
bool GameController::HasGroupCoinsToTap() const {
    for (Group* g : gameObject().GetComponentsInChildren<Group>(false))
        if (g->IsCollectible) return true;
    return false;
}

void GameController::HandleCheckHasGroupCoinsToTap() {
    if (HasGroupCoinsToTap() || !levelData_) return;
    // Nothing left to tap: leftover cages and fake coins must not block the
    // end of the level. Breaking a cage frees its pile at once.
    const auto& plan = levelData_->ObstacleDataDict;
    // The level's plan is checked first, so the search through all children is made only if the
    // level has that kind of obstacle.
    if (auto it = plan.find(ObstacleType::JailCell); it != plan.end() && it->second > 0)
        for (JailCell* cell : gameObject().GetComponentsInChildren<JailCell>()) cell->AutoDestroy();
    if (auto it = plan.find(ObstacleType::FakeCoin); it != plan.end() && it->second > 0)
        for (FakeCoin* fake : gameObject().GetComponentsInChildren<FakeCoin>()) fake->AutoDestroy();
}

// End of the attempt ---------------------------------------------------------

void GameController::SetUIInput(bool enabled) {
    if (UI::InputBlockerUIController* blocker = UI::InputBlockerUIController::Instance()) blocker->SetInputBlocker(!enabled);
}

void GameController::TriggerLose() {
    // The flag lets only the first call through, so the failure is reported once and one LoseTask
    // runs. Revive clears it, which allows the same attempt to be lost again.
    if (isTriggerLose_) return;
    if (BoosterController* boosters = BoosterController::Instance()) boosters->ForceDisableAllBoostersUI();
    isTriggerLose_ = true;
    TrackMissionFailed();
    touchGameplayDisabled = true;
    SetUIInput(false);
    StartTask(LoseTask());
}

Engine::Task GameController::LoseTask() {
    // Waits two frames and then until the tray has no move in progress, so the panel does not
    // cover coins still in flight. If the StackController is gone, the wait ends at once.
    co_await Engine::Frames(2);
    co_await Engine::While([] {
        StackController* stack = StackController::Instance();
        return stack && stack->HasMoveInProgress();
    });
    Lose();
}

void GameController::Lose() {
    isGameStarted_ = false;
    shownPanel_ = ResultPanel::Lose;
    if (InGameUIController* hud = InGameUIController::Instance()) hud->ShowLose();
    SetUIInput(true);
    if (MoveRecorderController* recorder = MoveRecorderController::Instance()) recorder->ClearRecording();
}

void GameController::TriggerWin() {
    if (isTriggerWin_) return;
    isTriggerWin_ = true;
    // Progress is stored and saved before the closing animations, so leaving the game during
    // WinTask does not lose the win. The addition stops at the largest value instead of wrapping.
    UserData::SetUserCurrentLevel(NormalLevelMode, MathUtils::SaturatingAdd(CurrentLevel, 1));
    Oriel::SecurePrefs::SaveToDisk();
    TrackMissionComplete();
    touchGameplayDisabled = true;
    SetUIInput(false);
    StartTask(WinTask());
}

Engine::Task GameController::WinTask() {
    co_await Engine::Frames(2);
    co_await Engine::While([] {
        StackController* stack = StackController::Instance();
        return stack && stack->HasMoveInProgress();
    });
    Win();
    // Win has just set this flag if fake coins were left in the tray. The extra second gives their
    // removal animation time to play before the panel appears.
    if (isFakeCoinLeft) co_await Engine::Seconds(1);
    shownPanel_ = ResultPanel::Win;
    if (InGameUIController* hud = InGameUIController::Instance()) hud->ShowWin();
    onLevelComplete.Invoke();
}

void GameController::Win() {
    isGameStarted_ = false;
    SetUIInput(true);
    HandleCheckFakeCoinLeftOnTray();
    if (RetryUIController* retry = RetryUIController::Instance()) retry->Hide();
}

void GameController::HandleCheckFakeCoinLeftOnTray() {
    StackController* stack = StackController::Instance();
    if (!stack || stack->GetFakeCoinsCount() == 0) return;
    isFakeCoinLeft = true;
    // The fakes are gathered first and removed in a second loop, so the stack is not being walked
    // while removals may change it.
    std::vector<Coin*> fakes;
    for (Coin* c : Engine::Live(stack->Stack()))
        if (c->Color() == ColorType::Fake) fakes.push_back(c);
    for (Coin* c : fakes) {
        if (FakeCoin* fake = c->GetComponent<FakeCoin>())
            fake->RemoveAnimation();
        else
            c->RemoveAnimation();
    }
}

// Revive, retry, next level --------------------------------------------------

void GameController::Revive() {
    if (BoosterController* boosters = BoosterController::Instance()) boosters->RevokeForceDisableAllBoostersUI();
    isGameStarted_ = true;
    isTriggerLose_ = false;
    touchGameplayDisabled = false;
    shownPanel_ = ResultPanel::None;
    SetUIInput(true);
    StartTask(ReviveTask());
}

// Clears coins from the front of the tray, keeping the last ReviveKeptCoins, and drops the real
// ones back as piles of three and at most one of two. Fake coins are removed and do not come back.
// If the tray holds no more than the kept number, nothing is taken.
Engine::Task GameController::ReviveTask() {
    StackController* stack = StackController::Instance();
    if (!stack) co_return;
    std::vector<Coin*> taken;
    for (int i = 0; i < stack->StackCount() - ReviveKeptCoins; ++i)
        if (Coin* c = stack->Stack()[static_cast<size_t>(i)].get()) taken.push_back(c);
    std::vector<Coin*> respawn;
    for (Coin* c : taken)
        if (c->Color() != ColorType::Fake) respawn.push_back(c);
    const int n = static_cast<int>(respawn.size());
    const int q = n / 3;
    const int r = n % 3;
    // No pile of one is dropped, so a single left-over coin stays in the tray. With 7 real coins
    // one stays and 6 return as two piles of three; with 8 there are two piles of three and one of
    // two.
    if (r == 1) {
        Coin* stays = respawn.back();
        respawn.pop_back();
        std::erase(taken, stays);
    }
    // Colours are copied now because the coins are removed before the new piles are built.
    std::vector<ColorType> colors;
    for (Coin* c : respawn) colors.push_back(c->Color());
    // Shuffles from the back, swapping each entry with a random one at or before it; i + 1 is left
    // out of the range, so j can equal i. The new piles therefore do not follow the tray's order.
    for (int i = static_cast<int>(colors.size()) - 1; i > 0; --i) {
        const int j = Engine::Random::Range(0, i + 1);
        std::swap(colors[static_cast<size_t>(i)], colors[static_cast<size_t>(j)]);
    }
    // Held as Refs so that a coin which disappears while others are being removed is skipped
    // rather than used.
    std::vector<Engine::Ref<Coin>> thrown(taken.begin(), taken.end());
    for (auto& c : thrown) {
        if (!c) continue;
        stack->RemoveCoin(c.get());
        c->RemoveAnimation();
    }
    co_await Engine::Seconds(0.3f);
    // The controller is looked up again because the scene may have changed during the pause.
    // Rearranging waits until here so that the removal animations have had time to play.
    if (StackController* s = StackController::Instance()) {
        s->Rearrange();
        s->DisableAdditionalTray();
    }
    // Places a revive pile in the same height band as a predefined one. An empty prefab is
    // skipped, and a failure to fill the pile is logged, so the remaining piles still drop.
    auto drop = [this](const Engine::Prefab& prefab, std::vector<ColorType> list) {
        if (!prefab) return;
        Engine::Ref<Engine::GameObject> go = Engine::Instantiate(prefab, &transform());
        Group* g = go ? go->GetComponent<Group>() : nullptr;
        if (!g) return;
        const float x = Engine::Random::Range(-3.75f, 3.75f);
        const int y = Engine::Random::Range(16, 19);
        go->transform().SetPosition({x, static_cast<float>(y), 0});
        try {
            g->InitPredefined(list);
        } catch (const std::exception& e) {
            Engine::Log::Error(e.what());
        }
    };
    for (int i = 0; i < q; ++i) {
        const auto at = static_cast<size_t>(3 * i);
        drop(group3, {colors[at], colors[at + 1], colors[at + 2]});
        co_await Engine::Seconds(0.5f);
    }
    // With remainder 2 nothing was held back, so the last two colours are those the piles of three
    // did not use.
    if (r == 2) {
        drop(group2, {colors[colors.size() - 2], colors[colors.size() - 1]});
        co_await Engine::Seconds(0.5f);
    }
}

void GameController::Retry() {
    // LoadLevel reads the selected level, so the one just played is selected again before the
    // scene is rebuilt.
    Oriel::Level::Select(NormalLevelMode, CurrentLevel);
    Oriel::SecurePrefs::SaveToDisk();
    ReloadPuzzleScene();
}

void GameController::NextLevel() {
    CurrentLevel = MathUtils::SaturatingAdd(CurrentLevel, 1);
    Oriel::Level::Select(NormalLevelMode, CurrentLevel);
    ReloadPuzzleScene();
}

namespace {

// Stops every tween at its end, unloads the puzzle scene and loads it anew.
void ReloadGameScene() {
    Engine::Tweens::KillAll(true);
    Engine::Runtime* rt = &Engine::Runtime::Instance();
    std::shared_ptr<Engine::AsyncOperation> unload = rt->scenes().UnloadSceneAsync("game");
    // Loading begins only once the old scene is gone, so two puzzle scenes never overlap here. The
    // callback captures the runtime and not a controller, because the controller that asked for
    // the reload goes with the old scene.
    unload->OnCompleted([rt] {
        rt->scenes().ReleaseUnusedAssets();
        rt->scenes().LoadSceneAsync("game");
    });
}

}  // namespace

void GameController::ReloadPuzzleScene() {
    LoadingController* loading = LoadingController::Instance();
    if (!loading) {
        // No loading screen in this run (a bare puzzle scene): the same steps, uncovered.
        ReloadGameScene();
        return;
    }
    // The first function looks up the instance each time it is called, since this controller is
    // replaced during the reload. It turns true once the new controller's LevelStart has opened
    // play.
    loading->Loader(
        [] {
            GameController* next = GameController::Instance();
            return next && next->IsGameStarted();
        },
        ReloadGameScene);
}

// Analytics ------------------------------------------------------------------

void GameController::TrackMissionStart() {
    if (!levelData_) return;
    Oriel::AnalyticsEvents::MissionStarted(
        Oriel::AnalyticsEvents::Mission(MissionType, MissionNamePrefix, static_cast<int32_t>(CurrentLevel), AttemptNum));
}

// Sends the event with the current AttemptNum and only then resets the stored counter, so the next
// play of a level counts afresh. Without a StackController the matched coins are sent as 0.
void GameController::TrackMissionComplete() {
    if (!levelData_) return;
    StackController* stack = StackController::Instance();
    Oriel::AnalyticsEvents::MissionCompleted(
        Oriel::AnalyticsEvents::Mission(MissionType, MissionNamePrefix, static_cast<int32_t>(CurrentLevel), AttemptNum),
        stack ? stack->GetMatchedCoinsCount() : 0);
    UserData::ResetUserLevelAttempt(NormalLevelMode);
}

// Unlike a win, a loss leaves the stored attempt counter alone, so the next try is counted as a
// further attempt.
void GameController::TrackMissionFailed() {
    if (!levelData_) return;
    StackController* stack = StackController::Instance();
    Oriel::AnalyticsEvents::MissionFailed(
        Oriel::AnalyticsEvents::Mission(MissionType, MissionNamePrefix, static_cast<int32_t>(CurrentLevel), AttemptNum),
        stack ? stack->GetMatchedCoinsCount() : 0);
}

// Any value other than Win or Lose, including None, gives "none", so the result is never null.
const char* ResultPanelName(ResultPanel panel) {
    switch (panel) {
        case ResultPanel::Win: return "win";
        case ResultPanel::Lose: return "lose";
        default: return "none";
    }
}

}  // namespace Mintfall
