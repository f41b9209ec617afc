#pragma once
#include "core/ColorType.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"

#include <cstdint>
#include <vector>

namespace Engine {
class Collider2D;
class GameObject;
class Rigidbody2D;
}  // namespace Engine

namespace Mintfall {

class Coin;
class Destructible;

/// One pile of coins on the board: a single dynamic body whose shape is its
/// coins' colliders plus its own, so the pile falls and rests as one piece.
/// A tap collects the whole pile; the object is then switched off, not
/// destroyed, so that undo can bring it back.
class Group : public Engine::Component {
public:
    static constexpr float RotationThreshold = 0.1f;

    // Authored ------------------------------------------------------------
    /// Layers the tap damage query searches.
    uint32_t destructibleLayer = 0;
    float overlapRadius = 1.5f;

    // State ---------------------------------------------------------------
    Engine::Ref<Engine::Rigidbody2D> Rigidbody;
    Engine::Ref<Engine::Collider2D> Collider;
    bool IsCollectible = true;

    /// The coins in the template's child order, filled by painting. Coins that
    /// were destroyed since (matched) read as null.
    std::vector<Coin*> Coins() const;
    int CoinCount() const { return static_cast<int>(coins.size()); }

    /// Collects the coins and paints them from `colorList`, taking out the
    /// colours used (and putting back lone ones of big piles).
    void Init(std::vector<ColorType>& colorList, int maxColor);
    /// Paints coin i with colorList[i]; throws std::runtime_error
    /// "InitPredefined: ColorList count and group mismatch" on a length
    /// mismatch, before painting anything.
    void InitPredefined(const std::vector<ColorType>& colorList);

    /// The tap on this pile: damage around it now, then its coins leave for
    /// the tray as soon as the tray takes them. Nothing when not collectible
    /// or already on its way.
    void Collect();
    /// Damages the obstacles in reach; returns the fake-coin destructibles in reach.
    std::vector<Destructible*> DamageDestructibles(float radiusScale, int damage);
    /// The active grass objects of the pile's coins.
    std::vector<Engine::GameObject*> GetGrasses() const;
    /// Off: kinematic at rest (while undo moves piles back). On: dynamic.
    void SetPhysicsEnabled(bool enabled);
    /// Undo brought the pile back: show it and make it tappable again.
    void OnRewindCompleted();
    /// Moved or turned by more than the threshold since the previous query.
    bool IsMoving();
    /// A tap is waiting for the tray before its coins leave.
    bool IsCollectPending() const { return collectPending_; }
    /// Takes the coins under the pile as its coins, unpainted (the fake coin's
    /// one-coin pile, which paints its coin itself).
    void GatherCoins();

    Engine::Vector3 lastPosition{};
    Engine::Vector3 lastRotation{};

    void Awake() override;

private:
    Engine::Task CollectTask(std::vector<Engine::Ref<Destructible>> fakes);
    void FinishCollect(const std::vector<Destructible*>& fakes);

    std::vector<Engine::Ref<Coin>> coins;
    bool collectPending_ = false;
};

}  // namespace Mintfall
