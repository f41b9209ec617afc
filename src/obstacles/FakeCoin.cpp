#include "obstacles/FakeCoin.h"

#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Rigidbody2D.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "feedback/SoundController.h"
#include "obstacles/Destructible.h"
#include "util/Utils.h"

namespace Mintfall {

Destructible* FakeCoin::GetDestructible() const { return destructible.get(); }

Group* FakeCoin::GetGroup() const { return group.get(); }

Coin* FakeCoin::GetCoin() const { return coin.get(); }

void FakeCoin::Awake() {
    Rigidbody = GetComponent<Engine::Rigidbody2D>();
    group = GetComponent<Group>();
    coin = GetComponent<Coin>();
    destructible = GetComponent<Destructible>();
    if (Destructible* d = destructible.get()) {
        d->kind = Destructible::Kind::FakeCoin;
        Engine::Ref<FakeCoin> self(this);
        d->isOwnerCollected = [self] { return self && self->hasCollected; };
        // A hit shows nothing of its own; the destructible's sound is enough.
        onDestroyed = Engine::Subscribe(d->onDestroyed, [this] { Collect(); });
    }
}

void FakeCoin::OnDestroy() {
    onDamaged.Reset();
    onDestroyed.Reset();
}

void FakeCoin::Init() {
    Group* g = group.get();
    if (g) {
        g->GatherCoins();
        g->IsCollectible = false;
    }
    if (Coin* c = coin.get()) c->Init(g, ColorType::Fake, fakeMaterial, fakeSprite);
}

void FakeCoin::Collect() {
    if (hasCollected) return;
    hasCollected = true;
    StartTask(CollectTask());
}

Engine::Task FakeCoin::CollectTask() {
    co_await Engine::While([] {
        StackController* stack = StackController::Instance();
        return stack && stack->IsCollectionDisabled;
    });
    // Where it lay, so that undo can put it back among the board's objects.
    if (Engine::Transform* parent = transform().parent()) boardParent = &parent->gameObject();
    if (Engine::Rigidbody2D* body = Rigidbody.get()) body->SetBodyType(Engine::RigidbodyType2D::Static);
    if (Destructible* d = destructible.get()) d->SetEnabled(false);
    Coin* c = coin.get();
    if (!c) co_return;
    c->RemoveFromGroup();
    if (StackController* stack = StackController::Instance()) stack->AddFakeCoin(c, false);
}

void FakeCoin::OnRewind() {
    if (!hasCollected) return;
    hasCollected = false;
    if (Destructible* d = destructible.get()) {
        if (d->hasDestroyed) d->Resurrect(1);
        d->SetEnabled(true);
    }
    // Out of the tray's hierarchy, back among the board's objects, where the
    // board's clean-up finds it again.
    Engine::GameObject* home = boardParent.get();
    if (!home)
        if (GameController* gc = GameController::Instance()) home = &gc->gameObject();
    if (home) transform().SetParent(&home->transform(), true);
    if (Engine::Rigidbody2D* body = Rigidbody.get()) {
        body->SetBodyType(Engine::RigidbodyType2D::Dynamic);
        body->SetLinearVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    Utils::SetLayerRecursively(gameObject(), Layers::Destructible);
}

void FakeCoin::RemoveAnimation() {
    const Engine::Vector3 p = transform().position();
    Engine::Ref<FakeCoin> self(this);
    Engine::Tweens::Jump(transform(), p + Engine::Vector3{0, RemoveJumpHeight, 0}, 0.5f, 1, RemoveJumpDuration)
        .OnComplete([self] {
            if (self) self->Vanish();
        });
}

void FakeCoin::AutoDestroy() { Vanish(); }

void FakeCoin::Vanish() {
    if (gameObject().IsDestroyRequested()) return;
    Engine::Destroy(&gameObject());
    if (SoundController* sound = SoundController::Instance()) sound->PlayFakeCoinDestroy();
    SpawnParticleDestroy();
}

void FakeCoin::SpawnParticleDestroy() {
    GameController* controller = GameController::Instance();
    if (!controller) return;
    const Engine::Vector3 p = transform().position();
    Utils::PlayEffectOnce(fakeCoinDestroyParticle, controller->transform(), {p.x, p.y + 0.5f, -2.5f}, Layers::Collect);
}

}  // namespace Mintfall
