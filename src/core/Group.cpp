/*
 * Paints a pile's coins from a shared list of colours and carries a tap on the pile through to the
 * tray. Init and InitPredefined gather the coins before painting them. Collect damages the
 * surroundings at once, then starts a task that waits for the tray and ends in FinishCollect.
 * IsCollectible and collectPending_ keep a pile from being collected twice, and OnRewindCompleted
 * makes a switched-off pile collectible again. References to destroyed coins stay in the list, so
 * a coin is tested for null before use.
 */
#include "core/Group.h"

#include "boosters/MoveRecorderController.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/CircleCollider2D.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/Transform.h"
#include "feedback/SoundController.h"
#include "obstacles/Destructible.h"
#include "obstacles/ObstacleController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace Mintfall {

namespace {

// Takes out one copy only, as the list holds one entry per coin. A colour no longer listed is
// ignored, which Init relies on when it goes on painting a colour that has run out.
void RemoveFirstColor(std::vector<ColorType>& list, ColorType c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}

// Shortest turn between two angles in degrees, from 0 to 180: 350 and 10 are 340 apart, which
// becomes 20.
float AngleDifference(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

void Group::Awake() {
    Rigidbody = GetComponent<Engine::Rigidbody2D>();
    Collider = GetComponent<Engine::Collider2D>();
}

// A destroyed coin keeps its place as null, so callers must test each pointer.
std::vector<Coin*> Group::Coins() const {
    std::vector<Coin*> out;
    out.reserve(coins.size());
    for (const auto& c : coins) out.push_back(c.get());
    return out;
}

void Group::GatherCoins() {
    coins.clear();
    for (Coin* c : gameObject().GetComponentsInChildren<Coin>(true)) coins.emplace_back(c);
}

void Group::Init(std::vector<ColorType>& colorList, int maxColor) {
    GatherCoins();
    if (colorList.empty()) {
        // No start colour to draw; the generator never asks for this.
        Engine::Log::Warning("Group.Init: empty colour list");
        return;
    }
    // Drawn by position in the list, so a colour with more entries left is more likely.
    const int startIndex = Engine::Random::Range(0, static_cast<int>(colorList.size()));
    ColorType a = colorList[static_cast<size_t>(startIndex)];
    std::vector<ColorType> used{a};  // in order of first appearance
    std::map<ColorType, int> tally;
    // A maxColor below 1 falls back to two colours.
    const size_t maxUsed = maxColor >= 1 ? static_cast<size_t>(maxColor) : 2u;
    int run = 0;
    const int n = static_cast<int>(coins.size());
    for (int j = 0; j < n; ++j) {
        Coin* coin = coins[static_cast<size_t>(j)].get();
        if (coin) coin->Init(this, a);
        ++tally[a];
        RemoveFirstColor(colorList, a);
        ++run;
        // A new colour is considered after every second coin, or after each coin in piles of up to
        // three. Once the pile has maxUsed colours it stays with the current one.
        if (!colorList.empty() && j < n - 1 && (run > 1 || n <= 3)) {
            if (used.size() < maxUsed) {
                const int di = Engine::Random::Range(0, static_cast<int>(colorList.size()));
                ColorType d = colorList[static_cast<size_t>(di)];
                if (d != a) {
                    if (std::find(used.begin(), used.end(), d) == used.end()) used.push_back(d);
                    a = d;
                }
            }
            run = 0;
        }
    }

    // With 5 coins and three colours allowed, runs of 2, 2 and 1 can leave the last coin alone in
    // its colour.
    if (n < 5) return;
    // A big pile never shows a single coin of a colour: the lone coin takes a
    // colour the pile already has, and its own colour goes back to the plan.
    std::vector<ColorType> lone;
    for (ColorType c : used)
        if (tally[c] == 1) lone.push_back(c);
    for (ColorType l : lone) {
        colorList.push_back(l);
        std::vector<ColorType> candidates;
        for (ColorType c : used)
            if (tally[c] > 1) candidates.push_back(c);
        if (candidates.empty()) continue;
        const int ci = Engine::Random::Range(0, static_cast<int>(candidates.size()));
        ColorType candidate = candidates[static_cast<size_t>(ci)];
        for (const auto& ref : coins) {
            Coin* coin = ref.get();
            if (!coin || coin->Color() != l) continue;
            // The coin is painted a second time, so the count of its old colour is lowered by hand
            // and the tally follows.
            coin->Init(this, candidate);
            Coin::ForceAddCount(l, -1);
            --tally[l];
            ++tally[candidate];
        }
    }
}

void Group::InitPredefined(const std::vector<ColorType>& colorList) {
    GatherCoins();
    if (colorList.size() != coins.size()) throw std::runtime_error("InitPredefined: ColorList count and group mismatch");
    for (size_t i = 0; i < coins.size(); ++i)
        if (Coin* coin = coins[i].get()) coin->Init(this, colorList[i]);
}

void Group::Collect() {
    if (!IsCollectible || collectPending_) return;
    if (SoundController* sound = SoundController::Instance()) sound->PlayCoinSelect();
    std::vector<Destructible*> fakes = DamageDestructibles(1.1f, 1);
    // Held as references across the wait, because an obstacle may be destroyed before the coins
    // leave.
    std::vector<Engine::Ref<Destructible>> refs(fakes.begin(), fakes.end());
    // Set before the task starts, so a second tap during the wait neither damages nor collects
    // again.
    collectPending_ = true;
    StartTask(CollectTask(std::move(refs)));
}

Engine::Task Group::CollectTask(std::vector<Engine::Ref<Destructible>> fakes) {
    // Waits while collection is disabled or an undo is rewinding; a controller that does not exist
    // holds nothing up.
    co_await Engine::While([] {
        StackController* stack = StackController::Instance();
        MoveRecorderController* recorder = MoveRecorderController::Instance();
        return (stack && stack->IsCollectionDisabled) || (recorder && recorder->IsRewinding());
    });
    std::vector<Destructible*> list;
    for (auto& f : fakes)
        if (f) list.push_back(f.get());
    FinishCollect(list);
}

// The whole pile is handed over before the controller is told and before the tray is rearranged
// and tested for a loss, so none of these steps works on half a pile.
void Group::FinishCollect(const std::vector<Destructible*>& fakes) {
    StackController* stack = StackController::Instance();
    for (Coin* coin : Coins()) {
        if (!coin) continue;
        coin->SpawnParticleCollect();
        coin->PlayParticleTrail();
        coin->RemoveFromGroup();
        coin->RemoveGrass();
        if (stack) stack->AddCoin(coin, false);
    }
    IsCollectible = false;
    collectPending_ = false;
    if (GameController* gc = GameController::Instance()) gc->OnGroupCollected(this, fakes);
    if (stack) stack->Rearrange();
    // Switched off, not destroyed: undo brings it back. This task stops with
    // it at its next wait; there is none, so the rest runs in this frame.
    gameObject().SetActive(false);
    if (stack) stack->TriggerLoseCondition();
    if (GameController* gc = GameController::Instance()) gc->HandleCheckHasGroupCoinsToTap();
}

// Searches a circle around each coin and applies damage by kind: at most one box, one jail cell
// and one fake coin per call, while plain obstacles are each hit in turn. All fake coins found are
// returned, not just the damaged one.
std::vector<Destructible*> Group::DamageDestructibles(float radiusScale, int damage) {
    std::set<Destructible*> handled;
    std::set<Group*> groupsHandled;
    std::vector<Destructible*> result;
    bool boxDamaged = false, jailDamaged = false;
    ObstacleController* obstacles = ObstacleController::Instance();
    const bool grassLevel = obstacles && obstacles->GrassObstacleData.first;

    for (Coin* coin : Coins()) {
        if (!coin) continue;
        // With overlapRadius 1.5, a coin circle of 0.5 and a scale of 1.1, the search reaches (1.5
        // + 0.5) * 1.1 = 2.2 units.
        float radius = overlapRadius;
        if (auto* circle = dynamic_cast<Engine::CircleCollider2D*>(coin->collider.get())) radius += circle->radius();
        const Engine::Vector3 p = coin->transform().position();
        for (Engine::Collider2D* col :
             Engine::Physics2D::OverlapCircleAll({p.x, p.y}, radius * radiusScale, destructibleLayer)) {
            Engine::GameObject& hit = col->gameObject();
            Destructible* d = hit.GetComponentInParent<Destructible>(true);
            // On a grass level a coin in reach stands for its whole pile: one random grass of that
            // pile takes the damage, once per call however many of its coins are hit. The tapped
            // pile itself is not excluded.
            if (grassLevel) {
                if (hit.GetComponent<Coin>()) {
                    Group* g = hit.GetComponentInParent<Group>(true);
                    if (g) {
                        if (groupsHandled.count(g)) continue;
                        std::vector<Engine::GameObject*> grasses = g->GetGrasses();
                        if (!grasses.empty()) {
                            const int gi = Engine::Random::Range(0, static_cast<int>(grasses.size()));
                            if (auto* gd = grasses[static_cast<size_t>(gi)]->GetComponent<Destructible>())
                                gd->Damage(damage);
                            if (g->GetGrasses().empty())
                                for (Coin* c : g->Coins())
                                    if (c) c->gameObject().SetLayer(Layers::Default);
                        }
                        groupsHandled.insert(g);
                    }
                }
            }
            // The circles of neighbouring coins overlap, so one obstacle can turn up several
            // times; only the first counts.
            if (!d || handled.count(d)) continue;
            handled.insert(d);
            switch (d->kind) {
                case Destructible::Kind::Box:
                    if (!boxDamaged) d->Damage(damage);
                    boxDamaged = true;
                    break;
                case Destructible::Kind::JailCell:
                    if (!jailDamaged) d->Damage(damage);
                    jailDamaged = true;
                    break;
                // Only listed here; the one to damage is drawn after the loop, when all in reach
                // are known.
                case Destructible::Kind::FakeCoin:
                    if (!d->IsOwnerCollected() && std::find(result.begin(), result.end(), d) == result.end())
                        result.push_back(d);
                    break;
                case Destructible::Kind::Plain: d->Damage(damage); break;
            }
        }
    }
    if (!result.empty()) {
        const int ri = Engine::Random::Range(0, static_cast<int>(result.size()));
        result[static_cast<size_t>(ri)]->Damage(damage);
    }
    return result;
}

std::vector<Engine::GameObject*> Group::GetGrasses() const {
    std::vector<Engine::GameObject*> out;
    for (const auto& ref : coins) {
        Coin* c = ref.get();
        if (!c) continue;
        if (Engine::GameObject* g = c->grass.get(); g && g->activeSelf()) out.push_back(g);
    }
    return out;
}

void Group::SetPhysicsEnabled(bool enabled) {
    Engine::Rigidbody2D* body = Rigidbody.get();
    if (!body) return;
    if (enabled) {
        body->SetBodyType(Engine::RigidbodyType2D::Dynamic);
        return;
    }
    body->SetBodyType(Engine::RigidbodyType2D::Kinematic);
    // Zeroed so that the pile carries no leftover motion while it is moved back.
    body->SetLinearVelocity({0, 0});
    body->SetAngularVelocity(0);
}

void Group::OnRewindCompleted() {
    // A pile that is still active was not switched off, so it must not be reported to the
    // controller again.
    if (gameObject().activeSelf()) return;
    gameObject().SetActive(true);
    IsCollectible = true;
    if (GameController* gc = GameController::Instance()) gc->OnGroupReEnabled(this);
}

bool Group::IsMoving() {
    const Engine::Vector3 position = transform().position();
    const Engine::Vector3 rotation = transform().eulerAngles();
    const bool moved = AngleDifference(rotation.x, lastRotation.x) > RotationThreshold ||
                       AngleDifference(rotation.y, lastRotation.y) > RotationThreshold ||
                       AngleDifference(rotation.z, lastRotation.z) > RotationThreshold ||
                       (position - lastPosition).Magnitude() > RotationThreshold;
    lastPosition = position;
    lastRotation = rotation;
    return moved;
}

}  // namespace Mintfall
