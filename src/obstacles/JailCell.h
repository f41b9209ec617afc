#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "ui/IHighlightable.h"

#include <vector>

namespace Engine {
class GameObject;
class ParticleSystem;
class Rigidbody2D;
}  // namespace Engine

namespace Mintfall {

class Destructible;
class Group;

/// A cage holding one pile: the pile cannot be tapped until collections next
/// to the cage have spent its life. The first hit knocks the gate off; the
/// last releases the pile into the heap.
class JailCell : public Engine::Component, public IHighlightable {
public:
    /// Seconds of game time the knocked-off gate flies before it is removed.
    static constexpr float GateLifetime = 10;

    // Authored.
    Engine::Ref<Engine::GameObject> jailGate;
    /// The container inside the cage the jailed pile is parented to.
    Engine::Ref<Engine::GameObject> groups;
    /// The visible cage with its bars' colliders.
    Engine::Ref<Engine::GameObject> jailMesh;
    Engine::Ref<Engine::ParticleSystem> jailDestroyParticle;

    Engine::Ref<Engine::Rigidbody2D> Rigidbody;

    Group* GroupCoin() const;
    void SetGroupCoin(Group* group);
    Destructible* GetDestructible() const;

    /// Locks `group` inside the cage (right after the cage is cloned).
    void Init(Group* group);
    /// Spends the cage's remaining life at once: the gate flies and the pile is freed.
    void AutoDestroy();
    /// The cage's mesh-renderer objects, then the jailed pile's.
    std::vector<Engine::GameObject*> GetHighlightableObjects() override;

    void OnDestructibleDamage();
    void DestroyJail();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Task StartOfPlay();
    Engine::Task DestroyWithDelay();

    Engine::Ref<Group> groupCoin;
    Engine::Ref<Destructible> destructible;
    Engine::Subscription onDamaged;
    Engine::Subscription onDestroyed;
};

}  // namespace Mintfall
