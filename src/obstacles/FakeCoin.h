#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Task.h"

#include <memory>

namespace Engine {
class GameObject;
class Rigidbody2D;
}  // namespace Engine

namespace Mintfall {

class Coin;
class Destructible;
class Group;

/// A grey coin in the heap that can never be tapped or matched. A collection
/// next to it that spends its life sends it into the tray, where it holds a
/// slot at the right end until a match of eight pushes it out. Carries, on
/// its one object, its one-coin pile, the coin, its Destructible and a body.
class FakeCoin : public Engine::Component {
public:
    /// Rise of the exit hop out of the tray, and its duration.
    static constexpr float RemoveJumpHeight = 2;
    static constexpr float RemoveJumpDuration = 0.3f;

    // Authored.
    Engine::Prefab fakeCoinDestroyParticle;
    std::shared_ptr<const Engine::Material> fakeMaterial;
    Engine::Sprite fakeSprite;

    Engine::Ref<Engine::Rigidbody2D> Rigidbody;

    bool HasCollected() const { return hasCollected; }
    Destructible* GetDestructible() const;
    Group* GetGroup() const;
    Coin* GetCoin() const;

    /// Makes the object a fake coin lying on the board.
    void Init();
    /// Sends it to the tray, once; waits while the tray takes no coins.
    void Collect();
    /// Back on the board after the move that sent it to the tray was undone.
    void OnRewind();
    /// The hop out of the tray, then gone with its sound and effect.
    void RemoveAnimation();
    /// Gone at once, with its sound and effect.
    void AutoDestroy();
    /// The burst where it vanished (needs the puzzle controller).
    void SpawnParticleDestroy();

    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Task CollectTask();
    void Vanish();

    Engine::Ref<Destructible> destructible;
    Engine::Ref<Group> group;
    Engine::Ref<Coin> coin;
    bool hasCollected = false;
    Engine::Ref<Engine::GameObject> boardParent;
    Engine::Subscription onDamaged;
    Engine::Subscription onDestroyed;
};

}  // namespace Mintfall
