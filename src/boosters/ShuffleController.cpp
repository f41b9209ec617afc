/*
 * Runs a shuffle as three cooperating tasks that share fallenObjectsData. ShuffleRoutine leads: it
 * collects the movable objects, throws them, waits until they are gone or switched off, recolours
 * the piles while nothing is on view, then starts the respawn. PitWatch switches objects off as
 * they sink past the pit, which is the signal ShuffleRoutine waits for. RespawnRoutine undoes the
 * changes made for the fall, drops the objects back in and empties the list at its very end. The
 * two done flags tell other code how far a shuffle has come.
 */
#include "boosters/ShuffleController.h"

#include "core/BorderController.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "feedback/SoundController.h"
#include "obstacles/Box.h"
#include "obstacles/Destructible.h"
#include "obstacles/FakeCoin.h"
#include "obstacles/JailCell.h"
#include "util/VectorExtension.h"

#include <algorithm>

namespace Mintfall {

namespace {

void SetBorderEnabled(bool value) {
    if (BorderController* border = BorderController::Instance())
        if (Engine::Collider2D* c = border->borderCollider.get()) c->SetEnabled(value);
}

// Numbers a pile's coins from the given start orders, adding `step` after each coin; a step of 0
// gives them the same pair. Fake coins keep their orders and use up no number.
void SetCoinOrders(Group* group, int shadowOrder, int spriteOrder, int step) {
    if (!group) return;
    for (Coin* coin : group->Coins()) {
        if (!coin || coin->Color() == ColorType::Fake) continue;
        if (Engine::SpriteRenderer* s = coin->shadow.get()) s->sortingOrder = shadowOrder;
        if (Engine::SpriteRenderer* s = coin->spriteRenderer.get()) s->sortingOrder = spriteOrder;
        shadowOrder += step;
        spriteOrder += step;
    }
}

}  // namespace

Engine::Transform* ShuffleController::GameControllerAsParent() const {
    GameController* gc = GameController::Instance();
    return gc ? &gc->transform() : nullptr;
}

// Null without a game controller or a loaded level, so callers must check.
Engine::Transform* ShuffleController::LevelDataAsParent() const {
    GameController* gc = GameController::Instance();
    Engine::GameObject* level = gc ? gc->LevelObject() : nullptr;
    return level ? &level->transform() : nullptr;
}

// Lowers the done flag before the task starts, so a caller polling HasShuffleDone cannot read the
// previous shuffle's result. StartShuffleRoutine alone leaves the flag as it was.
void ShuffleController::Shuffle() {
    hasShuffleDone = false;
    StartShuffleRoutine();
}

void ShuffleController::StartShuffleRoutine() { StartTask(ShuffleRoutine()); }

// Works from colliders upwards: each active collider is traced to its ancestor directly under the
// board or the level, and that ancestor becomes one entry if it has a dynamic body.
std::vector<FallenObjectData> ShuffleController::GetAllFallenObjectsDataInLevel() const {
    std::vector<FallenObjectData> out;
    Engine::Transform* board = GameControllerAsParent();
    if (!board) return out;
    Engine::Transform* level = LevelDataAsParent();
    std::vector<Engine::GameObject*> seen;
    for (Engine::Collider2D* collider : board->gameObject().GetComponentsInChildren<Engine::Collider2D>(false)) {
        Engine::Transform* top = &collider->transform();
        while (top->parent() && top->parent() != board && top->parent() != level) top = top->parent();
        if (top->parent() != board && top->parent() != level) continue;
        // The level is a container whose children are the entries; taking it as an entry would
        // throw its contents as one piece.
        if (top == level) continue;
        Engine::GameObject* object = &top->gameObject();
        if (std::find(seen.begin(), seen.end(), object) != seen.end()) continue;
        // Marked as seen before the body check, so an object with several colliders is examined
        // once even when it is then rejected.
        seen.push_back(object);

        FallenObjectData data;
        data.object = object;
        // Inactive children are included here, unlike in the outer search, so that their colliders
        // get their recorded state back too.
        for (Engine::Collider2D* c : object->GetComponentsInChildren<Engine::Collider2D>(true))
            data.collidersStatusDict.emplace_back(c, c->enabled());
        data.isDestructible = object->GetComponentInChildren<Destructible>(true) != nullptr;
        JailCell* cell = object->GetComponent<JailCell>();
        data.isJailCell = cell != nullptr;
        data.groupCoin = cell ? cell->GroupCoin() : object->GetComponent<Group>();
        data.rigidBody = object->GetComponentInChildren<Engine::Rigidbody2D>(true);
        if (!data.rigidBody || data.rigidBody->bodyType() != Engine::RigidbodyType2D::Dynamic) continue;
        out.push_back(std::move(data));
    }
    return out;
}

void ShuffleController::MoveBoxes(float dz) {
    Engine::Transform* board = GameControllerAsParent();
    if (!board) return;
    for (Box* box : board->gameObject().GetComponentsInChildren<Box>(false)) {
        const Engine::Vector3 p = box->transform().position();
        box->transform().SetPosition(VectorExtension::With(p, std::nullopt, std::nullopt, p.z + dz));
    }
}

Engine::Task ShuffleController::ShuffleRoutine() {
    SetBorderEnabled(false);
    fallenObjectsData = GetAllFallenObjectsDataInLevel();
    MoveBoxes(OffsetBoxZPosition);
    // Runs on across piles, giving each coin its own pair of orders: 0 and 1, then 2 and 3. Piles
    // overlap in flight, and this keeps a shadow directly under its own sprite rather than over
    // another coin.
    int counter = 0;
    for (FallenObjectData& data : fallenObjectsData) {
        Group* group = data.groupCoin.get();
        if (!group) continue;
        for (Coin* coin : group->Coins()) {
            if (!coin || coin->Color() == ColorType::Fake) continue;
            if (Engine::SpriteRenderer* s = coin->shadow.get()) s->sortingOrder = counter;
            if (Engine::SpriteRenderer* s = coin->spriteRenderer.get()) s->sortingOrder = counter + 1;
            counter += 2;
        }
    }
    AnimateFallenObjects();
    co_await Engine::Seconds(1);
    // A board with nothing movable has nothing to wait for.
    co_await Engine::Until([this] {
        return std::all_of(fallenObjectsData.begin(), fallenObjectsData.end(), [](const FallenObjectData& d) {
            // A destroyed object counts as gone; otherwise the wait would never end.
            return !d.object || !d.object->activeSelf();
        });
    });
    MoveBoxes(-OffsetBoxZPosition);
    // Must come before the respawn, which reshuffles and finally clears this list; here the piles
    // are still switched off, so the colour change is not seen.
    ShuffleLevelByColor(fallenObjectsData);
    Engine::Time::SetTimeScale(TimeScaleRespawn);
    StartTask(RespawnRoutine());
    float waited = 0;
    // Unscaled time keeps the limit at 4 real seconds despite the faster game clock. After a
    // timeout the clock returns to normal and the shuffle counts as done while RespawnRoutine
    // carries on with the objects left.
    while (!hasRespawnFromShuffleDone && waited < TimeOutDuration) {
        co_await Engine::NextFrame();
        waited += Engine::Time::unscaledDeltaTime();
    }
    Engine::Time::SetTimeScale(1);
    hasShuffleDone = true;
}

void ShuffleController::AnimateFallenObjects() {
    std::vector<Engine::Ref<Engine::GameObject>> watched;
    for (FallenObjectData& data : fallenObjectsData) {
        // With colliders off, objects pass through each other and the walls on the way down.
        for (auto& [collider, enabled] : data.collidersStatusDict)
            if (Engine::Collider2D* c = collider.get()) c->SetEnabled(false);
        watched.push_back(data.object);
    }
    StartTask(PitWatch(std::move(watched)));
    for (FallenObjectData& data : fallenObjectsData) {
        Engine::Rigidbody2D* body = data.rigidBody.get();
        if (!body || body->bodyType() != Engine::RigidbodyType2D::Dynamic) continue;
        // The impulse is direction times force: upwards between 0.5 * 20 = 10 and 1 * 35 = 35,
        // sideways at most 0.25 * 35 = 8.75 either way.
        const float x = Engine::Random::Range(-0.25f, 0.25f);
        const float y = Engine::Random::Range(0.5f, 1.0f);
        const float force = Engine::Random::Range(MinJumpForce, MaxJumpForce);
        body->AddForce({x * force, y * force}, Engine::ForceMode2D::Impulse);
        body->SetGravityScale(FallGravityScale);
        if (data.isJailCell)
            if (Group* jailed = data.groupCoin.get()) {
                const Engine::Vector3 local = jailed->transform().localPosition();
                Engine::Ref<Group> held(jailed);
                Engine::Ref<Engine::GameObject> cell = data.object;
                // Writes the pile's starting local position back on each tween update, so it
                // travels with its cage instead of drifting out of it. The references are tested
                // because either object may be destroyed meanwhile.
                jailCellTweens.push_back(Engine::Tweens::Value(0, 1, 5, [held, cell, local](float) {
                    if (held && cell && cell->activeInHierarchy()) held->transform().SetLocalPosition(local);
                }));
            }
    }
    if (SoundController* sound = SoundController::Instance()) sound->PlayShuffleAnimation();
}

// Takes the list by value because the coroutine outlives its caller's local. Destroyed objects
// simply leave the list.
Engine::Task ShuffleController::PitWatch(std::vector<Engine::Ref<Engine::GameObject>> watched) {
    while (!watched.empty()) {
        const Engine::GameObject* pit = shufflePitPoint.get();
        const float pitY = pit ? pit->transform().position().y : -1e9f;
        std::erase_if(watched, [pitY](const Engine::Ref<Engine::GameObject>& o) {
            if (!o) return true;
            if (o->transform().position().y > pitY) return false;
            o->SetActive(false);
            return true;
        });
        if (!watched.empty()) co_await Engine::NextFrame();
    }
}

// Splits piles into one part per colour, files the parts by coin count and swaps colours only
// within a count. A pile of 3 red and 2 blue gives a part of 3 and a part of 2; the 3 may trade
// with another pile's 3 green.
void ShuffleController::ShuffleLevelByColor(const std::vector<FallenObjectData>& objects) {
    GameController* gc = GameController::Instance();
    const LevelData* level = gc ? gc->GetLevelData() : nullptr;
    if (!level || level->groupMaxColor == 1 || level->groups.empty()) return;
    // One collectible, non-destructible pile is enough to go ahead; destructible piles then take
    // part in the exchange as well.
    const bool anyCollectible = std::any_of(objects.begin(), objects.end(), [](const FallenObjectData& d) {
        const Group* g = d.groupCoin.get();
        return g && !d.isDestructible && g->IsCollectible;
    });
    if (!anyCollectible) return;

    groupShuffleDataDict.clear();
    for (const FallenObjectData& data : objects) {
        Group* group = data.groupCoin.get();
        if (!group || group->GetComponent<FakeCoin>()) continue;
        std::vector<GroupShuffleData> parts;
        for (Coin* coin : group->Coins()) {
            if (!coin) continue;
            auto part = std::find_if(parts.begin(), parts.end(),
                                     [coin](const GroupShuffleData& p) { return p.color == coin->Color(); });
            if (part == parts.end()) {
                parts.push_back({group, coin->Color(), {}});
                // push_back may have moved the elements, so the iterator is taken anew.
                part = parts.end() - 1;
            }
            part->coins.emplace_back(coin);
        }
        for (GroupShuffleData& part : parts) {
            const int size = static_cast<int>(part.coins.size());
            auto bySize = std::find_if(groupShuffleDataDict.begin(), groupShuffleDataDict.end(),
                                       [size](const auto& entry) { return entry.first == size; });
            if (bySize == groupShuffleDataDict.end()) {
                groupShuffleDataDict.emplace_back(size, std::vector<GroupShuffleData>{});
                bySize = groupShuffleDataDict.end() - 1;
            }
            bySize->second.push_back(std::move(part));
        }
    }

    for (auto& [size, list] : groupShuffleDataDict) {
        const int n = static_cast<int>(list.size());
        if (n < 2) continue;
        for (int i = 0; i < n; ++i) {
            // Draws a partner other than i without retrying: with n = 4 and i = 1 the draw is 0, 1
            // or 2, and stepping over i turns these into 0, 2 or 3.
            int j = Engine::Random::Range(0, n - 1);
            if (j >= i) ++j;
            GroupShuffleData& a = list[static_cast<size_t>(i)];
            GroupShuffleData& b = list[static_cast<size_t>(j)];
            // Swapping two colours inside one pile would leave its mix unchanged.
            if (a.group.get() == b.group.get()) continue;
            const ColorType aColor = a.color;
            for (auto& c : a.coins)
                if (c) c->ChangeColor(b.color);
            for (auto& c : b.coins)
                if (c) c->ChangeColor(aColor);
            // The records must follow the coins, since a later round may pick either part again
            // and reads its colour from here.
            a.color = b.color;
            b.color = aColor;
        }
    }
}

// Runs while the object is still switched off. Clearing the velocity stops the speed of the fall
// from carrying into the drop, and colliders that were off before the shuffle stay off.
void ShuffleController::RestoreFallenObject(FallenObjectData& data) {
    if (Engine::Rigidbody2D* body = data.rigidBody.get()) {
        body->SetGravityScale(DefaultGravityScale);
        body->SetLinearVelocity({0, 0});
    }
    for (auto& [collider, enabled] : data.collidersStatusDict)
        if (Engine::Collider2D* c = collider.get()) c->SetEnabled(enabled);
    if (data.isJailCell)
        if (Group* jailed = data.groupCoin.get()) jailed->transform().SetLocalPosition({0, 0, 0});
    SetCoinOrders(data.groupCoin.get(), DefaultShadowSortingOrder, DefaultSpriteSortingOrder, 0);
}

Engine::Task ShuffleController::RespawnRoutine() {
    // Lowered only here, so during the throw and the fall this flag still reads true.
    hasRespawnFromShuffleDone = false;
    SetBorderEnabled(true);
    respawnPositionYRange1 = BaseRespawnPositionYRange1;
    respawnPositionYRange2 = BaseRespawnPositionYRange2;
    // The tweens have to end before RestoreFallenObject centres the jailed piles, or they could
    // write the old local position back.
    for (Engine::Tween& t : jailCellTweens) t.Kill(true);
    jailCellTweens.clear();
    for (FallenObjectData& data : fallenObjectsData) RestoreFallenObject(data);
    const int count = static_cast<int>(fallenObjectsData.size());
    for (int i = 0; i < count; ++i) {
        // Fisher-Yates: position i swaps with one from i to count - 1, itself included, which
        // makes each drop order equally likely.
        const int j = Engine::Random::Range(i, count);
        std::swap(fallenObjectsData[static_cast<size_t>(i)], fallenObjectsData[static_cast<size_t>(j)]);
    }
    // Raises the funnel walls above the highest possible drop. For 10 objects they reach 19 + 3 =
    // 22, while the last object appears no higher than 19 + 2.7 = 21.7.
    if (BorderController* border = BorderController::Instance())
        border->UpdateFunnelPoints(BaseRespawnPositionYRange2 + RespawnStep * static_cast<float>(count));
    // The list is walked by index: it is only cleared at the end of this routine.
    for (size_t i = 0; i < fallenObjectsData.size(); ++i) {
        Engine::GameObject* object = fallenObjectsData[i].object.get();
        if (object) {
            const float x = Engine::Random::Range(-3.75f, 3.75f);
            const float y = Engine::Random::Range(respawnPositionYRange1, respawnPositionYRange2);
            object->transform().SetPosition({x, y, 0});
            object->SetActive(true);
        }
        // The height band climbs with each object, even a destroyed one: the first appears between
        // 16 and 19, the eleventh between 19 and 22.
        respawnPositionYRange1 += RespawnStep;
        respawnPositionYRange2 += RespawnStep;
        co_await Engine::Seconds(RespawnDelay);
    }
    fallenObjectsData.clear();
    // Set last, so whoever sees it finds the list already empty.
    hasRespawnFromShuffleDone = true;
}

}  // namespace Mintfall
