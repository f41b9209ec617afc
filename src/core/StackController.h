#pragma once
#include "core/ColorType.h"
#include "engine/Graphics.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "services/SceneSingleton.h"

#include <array>
#include <functional>
#include <vector>

namespace Engine {
class GameObject;
class ParticleSystem;
class SpriteRenderer;
class Transform;
class WorldRenderer;
}  // namespace Engine

namespace Mintfall {

class Coin;

/// The tray at the bottom of the screen and the rules that live in it: the
/// main tray every collected coin flies into, the match tray of the current
/// colour in front of it, matches of eight, the win and lose tests, the extra
/// section, hiding, and the layers tutorials lift it to.
class StackController : public Oriel::SceneSingleton<StackController> {
public:
    static constexpr int MatchCount = 8;
    static constexpr int BaseStackMaxCount = 17;
    static constexpr int AdditionalStackMaxCount = 3;
    static constexpr float StackSpacing = 0.299f;
    /// Declared with the tray; no operation reads it (the extra tray has no time limit).
    static constexpr int AdditionalStackDuration = 30;

    // Authored layout ------------------------------------------------------
    float startX = -2.393f;
    float targetStartX = -1.045f;
    float offsetOutsideTrayX = 0.27f;
    Engine::Ref<Engine::Transform> stackBase;
    Engine::Ref<Engine::Transform> matchBase;

    // Authored match trays (A and B) --------------------------------------
    Engine::Ref<Engine::Transform> matchBaseMesh;
    Engine::Ref<Engine::SpriteRenderer> matchBaseSpriteRenderer;
    Engine::Ref<Engine::SpriteRenderer> matchBaseSpriteRendererFront;
    Engine::Ref<Engine::GameObject> particleTrayMain;
    Engine::Ref<Engine::Transform> matchBaseMeshNext;
    Engine::Ref<Engine::SpriteRenderer> matchBaseSpriteRendererNext;
    Engine::Ref<Engine::SpriteRenderer> matchBaseSpriteRendererFrontNext;
    Engine::Ref<Engine::GameObject> particleTrayMainNext;
    /// Per colour (at least the ten playable ones).
    std::vector<Engine::Sprite> traySprite;
    std::vector<Engine::Sprite> trayFrontSprite;
    std::vector<Engine::Color> particleColor;

    // Authored tray art (extra section, tutorial layers) -------------------
    Engine::Ref<Engine::GameObject> mainTrayObject;
    Engine::Ref<Engine::GameObject> additionalTrayObject;
    Engine::Ref<Engine::WorldRenderer> mainRenderer;
    Engine::Ref<Engine::WorldRenderer> additionalMainRenderer;
    /// The extra section that slides in; its sprite gives the slide distances.
    Engine::Ref<Engine::SpriteRenderer> additionalMiniRenderer;
    /// Marks drawn under the coins that did not fit (the k-th beyond the
    /// capacity); hidden while the tray holds no more than it can.
    std::vector<Engine::Ref<Engine::GameObject>> overflowMarks;

    // State ---------------------------------------------------------------
    int stackMaxCount = BaseStackMaxCount;
    int targetStackMaxCount = MatchCount;
    float offsetX = 0;
    Engine::Vector3 defaultStackPosition{};
    bool IsMatching = false;
    bool IsCollectionDisabled = false;
    bool checkMatchRequest = false;
    float checkMatchRequestDelay = 0.05f;
    bool isMatchingHalted = false;
    bool IsAdditionalStackEnabled = false;
    bool IsAnimatingDisableAdditionalTray = false;
    std::function<void()> OnAdditionalStackDisabled;
    /// Answers whether it took the tray over (matching then waits for SetIsMatchingHalted(false)).
    std::function<bool()> OnAdditionalStackAboutToBeDisabled;
    /// Coins matched so far in this attempt, per colour.
    std::array<int, CountedColorCount> matchedColors{};
    /// One entry per eight still to be given to a match tray.
    std::vector<ColorType> matchTrayColor;
    ColorType currentTrayColor = ColorType::Any;
    ColorType nextTrayColor = ColorType::Any;
    ColorType trayColorMain = ColorType::Any;
    ColorType trayColorNext = ColorType::Any;

    // Lists ---------------------------------------------------------------
    /// Held as handles: a coin may be destroyed while the tray still lists
    /// it (its destroy takes it out, but nothing here relies on that).
    using CoinList = std::vector<Engine::Ref<Coin>>;
    const CoinList& Stack() const { return stack; }
    const CoinList& TargetStack() const { return targetStack; }
    int StackCount() const { return static_cast<int>(stack.size()); }
    int StackMaxCount() const { return stackMaxCount; }
    ColorType CurrentTrayColor() const { return currentTrayColor; }
    Engine::Transform* CurrentMatchTray() const { return currentMatchTray.get(); }
    /// Main-tray slot i, world x.
    float SlotX(int i) const;
    float TargetSlotX(int i) const { return targetStartX + static_cast<float>(i) * StackSpacing; }

    // Level start -----------------------------------------------------------
    /// One match-tray colour per whole eight of each colour's live count.
    void HandleCoinDataIntoArray();
    void InitMatchBase();
    void RandomizeMatchBaseMaterial();
    void RandomizeMatchBaseNextMaterial();
    /// Takes the front of the level's colour queue.
    ColorType GetNextMatchBaseColor();

    // Coins -----------------------------------------------------------------
    /// Into the match tray when it asks for the colour, else next to its
    /// colour in the main tray (before any fake coin). Never refused.
    void AddCoin(Coin* coin, bool isMigration);
    /// At the right end; a full tray loses the level first.
    void AddFakeCoin(Coin* coin, bool isMigration);
    /// The right-most fake coin leaves (one per match).
    void RemoveFakeCoin();
    void RemoveCoin(Coin* coin);
    /// A coin is being destroyed: it leaves every list, so none holds a dead coin.
    void OnCoinDestroyed(Coin* coin);
    /// Lays the coins out: arriving coins on high arcs, the rest hop sideways.
    void Rearrange();
    /// After a tapped pile's coins were placed: a full tray with nothing to free it loses.
    void TriggerLoseCondition();
    void CheckMatch();

    // Queries ---------------------------------------------------------------
    bool HasMoveInProgress() const;
    bool HasMoveInProgressTargetStack() const;
    /// The match tray is full of the current colour: a match is about to be collected.
    bool HasPossibleMatches() const;
    /// The main tray holds a coin of the next tray's colour.
    bool hasPossibleSameColorAfterMatch() const;
    int GetFakeCoinsCount() const;
    int GetMatchedCoinsCount() const;
    void SetIsMatchingHalted(bool value) { isMatchingHalted = value; }

    // Extra tray, hiding, tutorial layers -----------------------------------
    void EnableAdditionalTray(std::function<void()> onAdditionalStackDisabled);
    void DisableAdditionalTray();
    /// Turns the extra tray off when a refill took the main tray from 18 or
    /// more coins to 16 or fewer; true when it did.
    bool TryDisableAdditionalTray(const CoinList& removedCoins);
    void UpdateMaxStackCount(bool isAdditionalActive);
    Engine::GameObject* MainTrayObject() const { return mainTrayObject.get(); }
    void HideStack(float duration);
    void ShowStack();
    void SetStackToTargetLayer(int layer, bool ignoreEmptyStack);
    void SetMatchStackToTargetLayer(int layer, bool force);
    void SetOnAdditionalStackAboutToBeDisabledCallback(std::function<bool()> action) {
        OnAdditionalStackAboutToBeDisabled = std::move(action);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    struct Match {
        std::vector<Engine::Ref<Coin>> coins;
    };
    // Where the two match trays stand: in front, off screen after carrying a
    // match away, and waiting behind (at level start, then after a swap).
    static constexpr float TrayFrontX = 0;
    static constexpr float TrayGoneX = -11;
    static constexpr float TrayNextStartX = 5;
    static constexpr float TrayWaitingX = 5.2f;
    static constexpr float TraySlideSeconds = 0.3f;

    Engine::Task CollectMatches(std::vector<Match> matches);
    /// Counts the match's coins and puts them on one holder that leaves with them.
    Engine::GameObject& GatherMatch(const Match& match);
    Engine::Task SendAwayAndSwapTrays(const Match& match, Engine::GameObject& holder);
    /// Pulls the new colour over from the main tray, unless the match ended the level.
    Engine::Task Refill(std::vector<Engine::Ref<Coin>> collected);
    /// The win or loss a match can decide; true when it did.
    bool EndAfterMatch();
    Engine::Task EnableAdditionalTrayTask();
    Engine::Task DisableAdditionalTrayTask();
    Engine::Task InputResetTask();
    void GiveTrayColor(bool trayA);
    void SetTrayParticles(bool trayA, bool on);
    void OnCoinLanded(Coin* coin);
    bool GameEnded() const;
    void UpdateOverflowMarks();

    /// Where a coin of the main tray was last sent. A short flat list: the
    /// tray holds a score of coins at most, and a dead handle never matches.
    struct TargetX {
        Engine::Ref<Coin> coin;
        float x = 0;
    };
    const TargetX* FindTargetX(const Coin* coin) const;
    void SetTargetX(Coin* coin, float x);
    void ForgetTargetX(const Coin* coin);

    CoinList stack;
    CoinList targetStack;
    std::vector<TargetX> targetXDict;
    Engine::Ref<Engine::Transform> currentMatchTray;
    Engine::TaskHandle enableAdditionalTrayTask_;
};

}  // namespace Mintfall
