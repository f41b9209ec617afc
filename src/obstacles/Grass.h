#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "ui/IHighlightable.h"

#include <vector>

namespace Engine {
class GameObject;
class WorldRenderer;
}  // namespace Engine

namespace Mintfall {

class Destructible;

/// The tuft of grass over one coin: while its object is active the coin is
/// hidden. Worn away by collections nearby: the small tuft goes at the first
/// hit, the whole grass when its life is spent. Every coin carries one,
/// inactive until grass is placed on it.
class Grass : public Engine::Component, public IHighlightable {
public:
    // Authored.
    /// The coin's renderers the grass hides.
    std::vector<Engine::Ref<Engine::WorldRenderer>> coinRenderers;
    Engine::Ref<Engine::GameObject> smallGrassGO;
    Engine::Prefab grassDestroyParticle;

    Destructible* GetDestructible() const;

    void OnDestructibleDamaged();
    void OnDestructibleDestroyed();
    /// The burst where the grass went (needs the puzzle controller).
    void SpawnParticleDestroy();
    /// Every object with a mesh renderer under the grass.
    std::vector<Engine::GameObject*> GetHighlightableObjects() override;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowCoin(bool visible);

    Engine::Ref<Destructible> destructible;
    Engine::Subscription onDamaged;
    Engine::Subscription onDestroyed;
};

}  // namespace Mintfall
