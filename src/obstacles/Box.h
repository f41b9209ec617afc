#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/Task.h"

#include <memory>

namespace Engine {
class BoxCollider2D;
class GameObject;
class MeshRenderer;
class ParticleSystem;
}  // namespace Engine

namespace Mintfall {

class Destructible;

/// A crate placed by hand in a level: a solid block the piles rest on and
/// around, cracked by the first nearby collection and gone when its life is
/// spent. Lives with its Destructible on the same object.
class Box : public Engine::Component {
public:
    // Authored.
    std::shared_ptr<const Engine::Material> damagedBoxMaterial;
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    Engine::Ref<Engine::BoxCollider2D> collider;
    Engine::Ref<Engine::ParticleSystem> boxDamagedParticle;
    Engine::Ref<Engine::ParticleSystem> boxDestroyedParticle;
    Engine::Ref<Engine::GameObject> shadow;

    Destructible* GetDestructible() const;

    void Destructible_OnDamage();
    void Destructible_OnDestroyed();

    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Task DestroyWithDelay();

    Engine::Ref<Destructible> destructible;
    Engine::Subscription onDamaged;
    Engine::Subscription onDestroyed;
};

}  // namespace Mintfall
