#pragma once
#include "core/ColorType.h"
#include "core/LevelData.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Task.h"
#include "services/SceneSingleton.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace Mintfall {

/// The result panel an attempt has put up; a revive takes it down again.
enum class ResultPanel { None, Win, Lose };
/// "none", "win" or "lose", as the state dump writes it.
const char* ResultPanelName(ResultPanel panel);

class Coin;
class Destructible;
class Group;

/// One attempt at a level: builds the board (drops the piles at 30 times
/// speed, repairs the colour totals, derives the queue of match colours),
/// then reads the taps, ends the attempt in a win or a loss, revives, retries
/// and moves on to the next level.
class GameController : public Oriel::SceneSingleton<GameController> {
public:
    static constexpr const char* NormalLevelMode = "main";
    static constexpr int NormalLevelModeCount = 30;
    static constexpr float SpawnDelay = 0.5f;
    static constexpr float OffsetIncrement = 0.3f;
    static constexpr const char* MissionType = "main";
    static constexpr const char* MissionNamePrefix = "main_";
    /// Game speed while the board is built behind the loading screen.
    static constexpr float GenerationTimeScale = 30;
    static constexpr float CollectDelayAfterTap = 0.15f;
    static constexpr float TapRadius = 0.25f;
    static constexpr float TapLength = 20;
    /// Play opens once no pile moves faster than this (units and degrees a second)...
    static constexpr float RestSpeed = 0.05f;
    static constexpr float RestSpin = 3;
    /// ...for this long, or at the latest this long after the last drop (game time).
    static constexpr float MinRestSeconds = 0.25f;
    static constexpr float MaxSettleSeconds = 8;
    /// A revive clears the main tray but for its last this many coins.
    static constexpr int ReviveKeptCoins = 9;

    // Authored ------------------------------------------------------------
    /// The pile templates by name ("group_3"); the scene fills it.
    std::map<std::string, Engine::Prefab> groupTemplates;
    /// The 2- and 3-coin piles the revive drops.
    Engine::Prefab group2;
    Engine::Prefab group3;

    // Level start state -----------------------------------------------------
    int64_t CurrentLevel = 0;
    std::vector<ColorType> ColorList;
    bool HasSetupColorList = false;
    /// Piles still on the board, in spawn order. Handles: the list lives for
    /// the attempt and must not outlive a pile that goes without being collected.
    using GroupRefs = std::vector<Engine::Ref<Group>>;
    GroupRefs GroupList;
    float YMinOffset = 12;
    float YMaxOffset = 14;
    std::map<ColorType, int32_t> SpawnedColorsCountDict;
    std::map<ColorType, int32_t> ColorCountDictMatchBase;
    /// The match-tray colours, one per eight, in the order the heap completes them.
    std::vector<ColorType> ColorsReachedEightQueue;
    static inline int32_t AttemptNum = 0;

    // Play state ----------------------------------------------------------
    bool touchGameplayDisabled = false;
    float collectDelay = 0;
    bool isFakeCoinLeft = false;

    // Notifications ---------------------------------------------------------
    Engine::Event<> onLevelReady;
    Engine::Event<> onTap;
    Engine::Event<> onGroupCollected;
    Engine::Event<> onLevelComplete;

    /// The level being played; null until level start assigned it.
    const LevelData* GetLevelData() const { return levelData_ ? &*levelData_ : nullptr; }
    /// Assigns the level before the scene starts (tests); CurrentLevel stays as it is.
    void SetLevelData(LevelData level) { levelData_ = std::move(level); }
    Engine::GameObject* LevelObject() const { return levelObject_.get(); }

    bool IsGameStarted() const { return isGameStarted_; }
    /// No pile of the board moves faster than the rest limits.
    bool IsHeapAtRest() const;
    bool IsTriggerWin() const { return isTriggerWin_; }
    bool IsTriggerLose() const { return isTriggerLose_; }
    /// Which result the attempt has shown.
    ResultPanel ShownPanel() const { return shownPanel_; }
    /// Level start has finished building the board (or failed to).
    bool IsGenerationDone() const { return generationDone_; }

    /// Level number N played as resource ((N - 1) mod 30) + 1.
    static int ResourceNumber(int64_t level);
    /// (i, number - i) for i = 2 … number; empty below 2.
    static std::vector<std::pair<int, int>> GetNumberPairs(int number);

    // Play flow -------------------------------------------------------------
    void OnGroupCollected(Group* group, const std::vector<Destructible*>& fakeCoinsDestructibles);
    void OnGroupReEnabled(Group* group);
    void HandleCheckHasGroupCoinsToTap();
    bool HasGroupCoinsToTap() const;
    void TriggerLose();
    void TriggerWin();
    void Revive();
    void Retry();
    void NextLevel();
    void SetTouchGameplayEnabled(bool value) { touchGameplayDisabled = !value; }
    void SetUIInput(bool enabled);
    void HandleCheckFakeCoinLeftOnTray();
    void TrackMissionStart();
    void TrackMissionComplete();
    void TrackMissionFailed();

    /// The coin a tap at `screenPoint` would pick, or null.
    Coin* PickCoin(Engine::Vector2 screenPoint) const;
    /// The camera taps are cast through.
    static Engine::Camera* GameCamera();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Task LevelStart();
    Engine::Task LoseTask();
    Engine::Task WinTask();
    Engine::Task ReviveTask();
    bool LoadLevel();
    Group* CreateRandomGroup(const std::string& templateName, std::vector<ColorType>& colors, int maxColor);
    Group* CreatePredefinedGroup(const Engine::Prefab& prefab, const std::vector<ColorType>& colors);
    const Engine::Prefab* FindTemplate(const std::string& name) const;
    Engine::Task RepairColors();
    Engine::Task SettleHeap();
    void ApplyGrassShare();
    void BuildColorQueue();
    void InputStep();
    void Lose();
    void Win();
    void ReloadPuzzleScene();
    static bool IsPointerOverLayer(int layer);

    std::optional<LevelData> levelData_;
    Engine::Ref<Engine::GameObject> levelObject_;
    GroupRefs spawnedGroups_;
    bool isGameStarted_ = false;
    bool isTriggerWin_ = false;
    bool isTriggerLose_ = false;
    bool generationDone_ = false;
    ResultPanel shownPanel_ = ResultPanel::None;
};

}  // namespace Mintfall
