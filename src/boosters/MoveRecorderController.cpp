/*
 * Keeps a list of board snapshots, one per recorded step, and plays the newest back by tweening
 * coins and groups to their old poses. Rewind takes the last step and hands it to a task, which
 * counts finished moves in doneCount_ against targetCount_ and lowers isRewinding_ when they meet.
 * Objects in a step may be destroyed between recording and rewinding, so each reference is checked
 * before use.
 */
#include "boosters/MoveRecorderController.h"

#include "core/Coin.h"
#include "core/Group.h"
#include "core/StackController.h"
#include "engine/BodyTweens.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody2D.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "obstacles/Destructible.h"
#include "obstacles/FakeCoin.h"

#include <algorithm>

namespace Mintfall {

namespace {

CoinMovementRecording PoseOf(const Engine::Transform& t) { return {t.position(), t.eulerAngles()}; }

}  // namespace

// Takes the poses as they are at the call, so it has to run before the tap moves anything. The new
// step goes to the end of the list, where Rewind takes from.
void MoveRecorderController::StartRecording(Group* collectedGroup, const std::vector<Engine::Ref<Group>>& otherGroups,
                                            const std::vector<Destructible*>& fakeCoinsDestructibles) {
    StepRecording step;
    step.collectedGroup = collectedGroup;
    for (Group* g : Engine::Live(otherGroups)) {
        GroupMovementRecording r;
        // A group with a body is recorded at its physics position, which MoveBody later restores;
        // others use the transform. z is set to 0 in both cases.
        if (Engine::Rigidbody2D* body = g->Rigidbody.get()) {
            r.velocity = body->linearVelocity();
            const Engine::Vector2 p = body->position();
            r.position = {p.x, p.y, 0};
        } else {
            const Engine::Vector3 p = g->transform().position();
            r.position = {p.x, p.y, 0};
        }
        r.rotation = g->transform().eulerAngles();
        r.angularVelocity = 0;
        step.otherGroupsMovements.emplace_back(g, r);
    }
    if (collectedGroup)
        for (Coin* c : collectedGroup->Coins())
            if (c) step.collectedCoinsMovements.emplace_back(c, PoseOf(c->transform()));
    for (Destructible* d : fakeCoinsDestructibles)
        if (d) step.fakeCoinsMovements.emplace_back(&d->gameObject(), PoseOf(d->transform()));
    recordedSteps.push_back(std::move(step));
}

void MoveRecorderController::ClearRecording() { recordedSteps.clear(); }

// Drops the step that holds the coin and the steps older than it, and keeps the newer ones. With
// steps A, B, C, D and the coin in C, passed is 2; erasing C leaves A, B, D, then the first two go
// and D remains. If no step holds the coin, passed equals the size and the list is emptied.
void MoveRecorderController::CheckIfShouldRemoveRecording(Coin* coin) {
    size_t passed = 0;
    for (auto it = recordedSteps.begin(); it != recordedSteps.end(); ++it, ++passed) {
        const auto& moves = it->collectedCoinsMovements;
        bool holds = std::any_of(moves.begin(), moves.end(), [coin](const auto& m) { return m.first.get() == coin; });
        if (holds) {
            recordedSteps.erase(it);
            break;
        }
    }
    const size_t drop = std::min(passed, recordedSteps.size());
    recordedSteps.erase(recordedSteps.begin(), recordedSteps.begin() + static_cast<std::ptrdiff_t>(drop));
}

void MoveRecorderController::CheckIfShouldRemoveFakeCoinFromRecording(Engine::GameObject* fakeCoin) {
    // Takes at most one entry out of each step. The steps themselves stay, so their coins and
    // groups can still be rewound.
    for (StepRecording& step : recordedSteps) {
        auto& list = step.fakeCoinsMovements;
        auto it = std::find_if(list.begin(), list.end(), [fakeCoin](const auto& m) { return m.first.get() == fakeCoin; });
        if (it != list.end()) list.erase(it);
    }
}

void MoveRecorderController::Rewind() {
    if (recordedSteps.empty()) {
        isRewinding_ = false;
        return;
    }
    // Taken off the list before the task starts, so a step is played at most once. The task
    // receives it by value and keeps it alive across frames.
    StepRecording step = std::move(recordedSteps.back());
    recordedSteps.pop_back();
    StartTask(RewindTask(std::move(step)));
}

Engine::Task MoveRecorderController::RewindTask(StepRecording step) {
    isRewinding_ = true;
    doneCount_ = 0;
    targetCount_ = 0;
    StackController* stack = StackController::Instance();
    Engine::Ref<Group> collected = step.collectedGroup;
    Engine::Ref<MoveRecorderController> self(this);

    for (auto& [coinRef, pose] : step.collectedCoinsMovements) {
        Coin* coin = coinRef.get();
        if (!coin) continue;
        ++targetCount_;
        if (stack) stack->RemoveCoin(coin);
        // Old tweens are killed before the new ones start: left running they would pull the coin
        // elsewhere, and killed later they would take the rewind with them.
        Engine::Tweens::Kill(coin->transform());
        Engine::Tweens::Rotate(coin->transform(), pose.rotation, rewindSpeed);
        Engine::Ref<Coin> c(coin);
        // The move alone counts towards the end; the rotation gets the same rewindSpeed. The coin
        // rejoins its group on arrival, not at the start.
        Engine::Tweens::Move(coin->transform(), pose.position, rewindSpeed).OnComplete([self, c, collected] {
            if (self) ++self->doneCount_;
            if (c) c->AddToGroup(collected.get());
        });
    }
    for (auto& [objectRef, pose] : step.fakeCoinsMovements) {
        Engine::GameObject* object = objectRef.get();
        Coin* coin = object ? object->GetComponent<Coin>() : nullptr;
        // A fake coin the tap only grazed never left the board: moving it
        // and re-adding it to its pile would take it off the layer the next
        // tap's damage looks on.
        const FakeCoin* grazed = object ? object->GetComponent<FakeCoin>() : nullptr;
        if (!coin || !grazed || !grazed->HasCollected()) continue;
        if (stack) stack->RemoveCoin(coin);
        Engine::Tweens::Kill(coin->transform());
        Engine::Tweens::Rotate(coin->transform(), pose.rotation, rewindSpeed);
        Engine::Ref<Coin> c(coin);
        Engine::Tweens::Move(coin->transform(), pose.position, rewindSpeed).OnComplete([c] {
            if (!c) return;
            // A fake coin looks for the Group on its own object, so it returns to that one and not
            // to the tapped group. These moves do not add to targetCount_.
            c->AddToGroup(c->gameObject().GetComponent<Group>());
            if (FakeCoin* fake = c->GetComponent<FakeCoin>()) fake->OnRewind();
        });
    }
    for (auto& [groupRef, pose] : step.otherGroupsMovements) {
        Group* g = groupRef.get();
        if (!g) continue;
        ++targetCount_;
        // Physics stays off during the move, so that the simulation does not work against the
        // tween; done turns it back on.
        g->SetPhysicsEnabled(false);
        Engine::Rigidbody2D* body = g->Rigidbody.get();
        if (body) Engine::Tweens::Kill(*body);
        Engine::Tweens::Rotate(g->transform(), pose.rotation, rewindSpeed);
        Engine::Ref<Group> gr(g);
        auto done = [self, gr] {
            if (self) ++self->doneCount_;
            if (gr) gr->SetPhysicsEnabled(true);
        };
        if (body)
            Engine::BodyTweens::MoveBody(*body, {pose.position.x, pose.position.y}, rewindSpeed).OnComplete(done);
        else
            Engine::Tweens::Move(g->transform(), pose.position, rewindSpeed).OnComplete(done);
    }

    while (doneCount_ < targetCount_) co_await Engine::NextFrame();
    // Reached without waiting a frame when nothing was left to move, as both counters are then 0.
    isRewinding_ = false;
    if (Group* g = collected.get()) g->OnRewindCompleted();
    // Asked for again instead of using the pointer from the top, which may be stale after the
    // frames spent waiting. By now the counted coins have left the stack, so the rest can close
    // up.
    if (StackController* s = StackController::Instance()) s->Rearrange();
}

}  // namespace Mintfall
