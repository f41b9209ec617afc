#include "obstacles/Box.h"

#include "engine/BoxCollider2D.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "obstacles/Destructible.h"

namespace Mintfall {

Destructible* Box::GetDestructible() const { return destructible.get(); }

void Box::Awake() {
    destructible = GetComponent<Destructible>();
    if (Destructible* d = destructible.get()) {
        d->kind = Destructible::Kind::Box;
        onDamaged = Engine::Subscribe(d->onDamaged, [this] { Destructible_OnDamage(); });
        onDestroyed = Engine::Subscribe(d->onDestroyed, [this] { Destructible_OnDestroyed(); });
    }
    // Crates share the piles' plane, whatever depth they were authored at.
    const Engine::Vector3 p = transform().position();
    transform().SetPosition({p.x, p.y, 0});
}

void Box::OnDestroy() {
    onDamaged.Reset();
    onDestroyed.Reset();
}

void Box::Destructible_OnDamage() {
    if (Engine::MeshRenderer* mesh = meshRenderer.get()) mesh->material = damagedBoxMaterial;
    if (Engine::ParticleSystem* ps = boxDamagedParticle.get()) ps->gameObject().SetActive(true);
}

void Box::Destructible_OnDestroyed() {
    if (Engine::BoxCollider2D* c = collider.get()) c->SetEnabled(false);
    if (Engine::MeshRenderer* mesh = meshRenderer.get()) mesh->gameObject().SetActive(false);
    if (Engine::GameObject* s = shadow.get()) s->SetActive(false);
    if (Engine::ParticleSystem* ps = boxDestroyedParticle.get()) {
        ps->gameObject().SetActive(true);
        ps->Play();
    }
    StartTask(DestroyWithDelay());
}

Engine::Task Box::DestroyWithDelay() {
    co_await Engine::Seconds(1);
    // The task stops with the box, so reaching here means it still exists.
    Engine::Destroy(&gameObject());
}

}  // namespace Mintfall
