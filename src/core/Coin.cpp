/*
 * Paints a coin, counts it by colour and moves it between pile and tray. Init records the group,
 * shows the look and adds one to the shared count, which OnDestroy takes off again. While a group
 * is held, Update pins the mesh's world rotation; RemoveFromGroup drops the group and so ends
 * that. Jump starts a task that waits out the delay and fills the animation fields, then Update
 * does the moving and runs the landing callback.
 */
#include "core/Coin.h"

#include "core/CollectCamera.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "services/ProcessState.h"
#include "util/Utils.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Mintfall {

namespace {

// An empty optional means the counts do not exist yet, which differs from a map of zeros. Being
// local to a function, it is built on first use, whatever the order of static objects.
std::optional<std::map<ColorType, int32_t>>& Counts() {
    static std::optional<std::map<ColorType, int32_t>> counts;
    return counts;
}

const Oriel::ProcessState::Registration coinRegistration{
    "Coin::CountDict", Oriel::ProcessState::Stage::Game, &Coin::ResetCounts, [] {
        // Reads Counts() directly, since EnsureCounts would create the map merely by reporting on
        // it.
        nlohmann::json counts = nlohmann::json::object();
        if (Counts())
            for (const auto& [colour, count] : *Counts()) counts[std::string(ColorTypeName(colour))] = count;
        return nlohmann::json{{"counted", Counts().has_value()}, {"counts", counts}};
    }};

std::map<ColorType, int32_t>& EnsureCounts() {
    Coin::InitCount();
    return *Counts();
}

// Where the collect camera sees from, when the scene has one.
std::optional<Engine::Vector3> CollectCameraPosition() {
    CollectCamera* collect = CollectCamera::Instance();
    if (!collect) return std::nullopt;
    return collect->transform().position();
}

}  // namespace

// Live-coin counts ----------------------------------------------------------

const std::map<ColorType, int32_t>& Coin::CountDict() { return EnsureCounts(); }

void Coin::InitCount() {
    if (Counts()) return;
    auto& c = Counts().emplace();
    // Values 0 to 10, Red to Fake, get an entry; Any (11) stays out.
    for (int i = 0; i < CountedColorCount; ++i) c[static_cast<ColorType>(i)] = 0;
}

void Coin::AddCount(ColorType colorType, int value) {
    auto& c = EnsureCounts();
    c[colorType] = c[colorType] + value;
}

void Coin::ForceAddCount(ColorType colorType, int value) { AddCount(colorType, value); }

int32_t Coin::GetCount(ColorType colorType) {
    auto& c = EnsureCounts();
    // operator[] would insert an entry for a colour that has none, such as Any, and CountDict
    // would then show it.
    auto it = c.find(colorType);
    return it == c.end() ? 0 : it->second;
}

// Call with no counted coin alive: its OnDestroy would recreate the map at 0 and leave its colour
// at -1.
void Coin::ResetCounts() { Counts().reset(); }

// Colour ---------------------------------------------------------------------

void Coin::Init(Group* group, ColorType color) {
    Init(group, color, GetMaterialFromColor(color), GetSpriteFromColor(color));
}

// Only records the group; parenting, collider and layer are set in AddToGroup. Each call adds one
// to the count while OnDestroy takes off just one, so a coin is initialised once.
void Coin::Init(Group* group, ColorType color, std::shared_ptr<const Engine::Material> material,
                const Engine::Sprite& sprite) {
    group_ = group;
    color_ = color;
    ShowLook(std::move(material), sprite);
    AddCount(color, 1);
    counted_ = true;
}

// OnDestroy subtracts from the colour held at that time, so the caller has to move the count. From
// zero counts, a coin painted Red and changed to Blue without that ends with Red at 1 and Blue at
// -1.
void Coin::ChangeColor(ColorType color) {
    color_ = color;
    ShowLook(GetMaterialFromColor(color), GetSpriteFromColor(color));
}

// Takes the look from colorToMaterial, so one passed explicitly to Init is replaced.
void Coin::RefreshLook() { ShowLook(GetMaterialFromColor(color_), GetSpriteFromColor(color_)); }

// A colour without an entry arrives as a null material and an empty sprite, and these overwrite
// the previous look.
void Coin::ShowLook(std::shared_ptr<const Engine::Material> material, const Engine::Sprite& sprite) {
    if (auto* mesh = meshRenderer.get()) mesh->material = std::move(material);
    if (auto* sr = spriteRenderer.get()) sr->sprite = sprite;
}

std::shared_ptr<const Engine::Material> Coin::GetMaterialFromColor(ColorType color) const {
    for (const MaterialInfo& info : colorToMaterial)
        if (info.color == color) return info.material;
    return nullptr;
}

Engine::Sprite Coin::GetSpriteFromColor(ColorType color) const {
    for (const MaterialInfo& info : colorToMaterial)
        if (info.color == color) return info.sprite;
    return {};
}

// The task covers the delay and the flag covers the flight. JumpTask raises the flag before it
// ends, so no gap opens between them.
bool Coin::IsAnimating() const { return isAnimating || jumpTask_.IsRunning(); }

// Group membership -----------------------------------------------------------

void Coin::AddToGroup(Group* group) {
    group_ = group;
    if (auto* c = collider.get()) c->SetEnabled(true);
    if (auto* s = shadow.get()) s->gameObject().SetActive(true);
    if (auto* sr = spriteRenderer.get()) sr->SetEnabled(true);
    if (group) transform().SetParent(&group->transform(), true);
    if (auto* mesh = meshRenderer.get()) {
        // A shrink still running from RemoveFromGroup would overwrite the scale set next, so it is
        // killed first. Rotation needs no reset here because Update reapplies meshDefaultRotation
        // while group_ is set.
        Engine::Tweens::Kill(mesh->transform());
        mesh->transform().SetLocalScale({1, 1, 1});
    }
    Utils::SetLayerRecursively(gameObject(), Layers::Default);
}

void Coin::RemoveFromGroup() {
    // With group_ set, Update would overwrite meshLooseRotation on its next run. The transform's
    // parent is left as it was.
    group_.reset();
    if (auto* c = collider.get()) c->SetEnabled(false);
    if (auto* s = shadow.get()) s->gameObject().SetActive(false);
    // The flat face only matches the mesh while the coin is held face-on in
    // its pile; in flight and in the tray the turning mesh alone shows it.
    if (auto* sr = spriteRenderer.get()) sr->SetEnabled(false);
    if (auto* mesh = meshRenderer.get()) {
        mesh->transform().SetLocalEulerAngles(meshLooseRotation);
        Engine::Tweens::Scale(mesh->transform(), meshLooseScale, 0.4f);
    }
}

// Effects --------------------------------------------------------------------

void Coin::SpawnParticleCollect() {
    GameController* controller = GameController::Instance();
    if (!controller) return;
    Utils::PlayEffectOnce(collectCoinParticle, controller->transform(), transform().position());
}

void Coin::PlayParticleTrail() {
    Engine::ParticleSystem* trail = TrailCoinParticle.get();
    if (!trail) return;
    trail->gameObject().SetActive(true);
    trail->Play();
    // Without this, a trail replayed after 0.3 s would be switched off by the first wait only 0.2
    // s later.
    trailTask_.Stop();
    trailTask_ = StartTask(TrailTask());
}

Engine::Task Coin::TrailTask() {
    co_await Engine::Seconds(0.5f);
    if (Engine::ParticleSystem* trail = TrailCoinParticle.get()) {
        trail->Stop();
        trail->gameObject().SetActive(false);
    }
}

void Coin::SpawnGrass() {
    if (auto* g = grass.get()) g->SetActive(true);
}

void Coin::RemoveGrass() {
    if (auto* g = grass.get()) g->SetActive(false);
}

void Coin::RemoveAnimation() {
    // Thrown towards the viewer: the collect camera's position decides the
    // direction; without one there is no direction and the coin only flies up.
    Engine::Vector3 d{};
    if (std::optional<Engine::Vector3> eye = CollectCameraPosition()) {
        Engine::Vector3 diff = *eye - transform().position();
        float len = diff.Magnitude();
        if (len >= 0.00001f) d = diff / len;
    }
    Engine::Vector3 p = transform().position();
    // x is kept. With the eye straight ahead along -z, d is (0, 0, -1) and the coin jumps 5 units
    // closer.
    transform().SetPosition({p.x, p.y + 5 * d.y, p.z + 5 * d.z});

    auto* body = GetComponent<Engine::Rigidbody2D>();
    if (!body) body = gameObject().AddComponent<Engine::Rigidbody2D>();
    body->SetBodyType(Engine::RigidbodyType2D::Dynamic);
    body->SetGravityScale(0);
    float u = Engine::Random::Range(0.5f, 1.0f);
    float v = Engine::Random::Range(15.0f, 20.0f);
    // The upward impulse lies between 7.5 (0.5 * 15) and 20 (1 * 20); the gravity scale of 5 set
    // below then pulls the coin back down.
    body->AddForce({0, u * v}, Engine::ForceMode2D::Impulse);
    float w = Engine::Random::Range(-1.0f, 1.0f);
    body->AddTorque(w * 250);
    body->SetGravityScale(5);
    Engine::Destroy(&gameObject(), 2.0f);
}

// Jump -----------------------------------------------------------------------

void Coin::Jump(float delay, Engine::Vector3 target, float height, float duration, std::function<void()> onComplete) {
    // Ends an earlier jump still waiting out its delay. A flight already under way goes on until
    // the new task overwrites the animation fields.
    jumpTask_.Stop();
    jumpTask_ = StartTask(JumpTask(delay, target, height, duration, std::move(onComplete)));
}

Engine::Task Coin::JumpTask(float delay, Engine::Vector3 target, float height, float duration,
                            std::function<void()> onComplete) {
    animationCallback_ = std::move(onComplete);
    if (delay > 0) co_await Engine::Seconds(delay);
    // Read after the delay, so the hop starts from wherever the coin is by then.
    animationStart = transform().position();
    animationEnd = target;
    animationLerp = 0;
    animationDuration = duration;
    jumpHeight = height;
    isAnimating = true;
    // The handle is cleared by the task ending here; IsAnimating reads isAnimating from now on.
}

void Coin::Update() {
    if (group_) {
        if (auto* mesh = meshRenderer.get()) mesh->transform().SetEulerAngles(meshDefaultRotation);
        if (auto* sr = spriteRenderer.get()) sr->transform().SetRotation(Engine::Quaternion::Identity());
    }
    if (!isAnimating) return;
    // A duration of 0 or less lands on the next step. With duration 0.5 and a frame of 0.125 s the
    // step is 0.25, so the coin lands on the fourth Update.
    const float step = animationDuration > 0 ? Engine::Time::deltaTime() / animationDuration : 1.0f;
    animationLerp = std::min(animationLerp + step, 1.0f);
    const float t = std::clamp(animationLerp, 0.0f, 1.0f);
    // Zero at both ends and highest halfway: at 0.5 the sine is 1 and the lift is the full
    // jumpHeight.
    const float lift = std::sin(animationLerp * Engine::Pi) * jumpHeight;
    Engine::Vector3 p = animationStart + (animationEnd - animationStart) * t + Engine::Vector3{0, 1, 0} * lift;
    if (animationLerp >= 1.0f) p = animationEnd;  // sin(pi) is not exactly 0 in floats
    transform().SetPosition(p);
    if (animationLerp >= 1.0f) {
        isAnimating = false;
        // If a newer Jump is still in its delay, this landing belongs to the older flight, and the
        // stored callback is kept for the newer one.
        if (animationCallback_ && !jumpTask_.IsRunning()) {
            // Moved out and cleared before the call, so a callback that starts another Jump can
            // store a new one without it being wiped afterwards.
            std::function<void()> callback = std::move(animationCallback_);
            animationCallback_ = nullptr;
            callback();
        }
    }
}

void Coin::OnDestroy() {
    // The stack is told before the count drops, so during OnCoinDestroyed this coin is still
    // counted.
    if (StackController* stack = StackController::Instance()) stack->OnCoinDestroyed(this);
    if (counted_) AddCount(color_, -1);
    counted_ = false;
}

}  // namespace Mintfall
