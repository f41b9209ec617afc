/*
 * Holds the tweens that run on their own and moves them along once per update. Add stamps a tween
 * and appends it, UpdateTweens ticks the list in order, and Sweep drops entries that were killed
 * or taken over by a sequence. Removal waits for the end of UpdateTweens, with dirty_ carrying the
 * request there, so indexes stay valid while callbacks add or kill tweens.
 */
#include "engine/TweenSystem.h"

#include <algorithm>

namespace Engine {

TweenSystem& TweenSystem::Get() {
    Runtime& rt = Runtime::Instance();
    if (auto* s = rt.GetSystem<TweenSystem>()) return *s;
    return rt.AddSystem<TweenSystem>();
}

void TweenSystem::Add(std::shared_ptr<detail::TweenCore> core) {
    core->createdFrame = Time::frameCount();
    roots_.push_back(std::move(core));
}

void TweenSystem::UpdateTweens() {
    const TimeState& time = Runtime::Instance().time();
    const int frame = time.frameCount;
    // By index: callbacks may start tweens, which join this same pass.
    for (size_t i = 0; i < roots_.size(); ++i) {
        // This copy keeps the tween alive and reachable even if a callback grows the vector and
        // moves its storage.
        std::shared_ptr<detail::TweenCore> t = roots_[i];
        if (t->killed || t->parent) {
            dirty_ = true;
            continue;
        }
        // A tween made in frame 100 ticks with 0 in that frame and with the full delta from frame
        // 101 on.
        const double dt = t->createdFrame == frame ? 0.0 : (t->unscaled ? time.unscaledDeltaTime : time.deltaTime);
        t->Tick(dt);
        if (t->killed) dirty_ = true;
    }
    Sweep();
}

void TweenSystem::Sweep() {
    if (!dirty_) return;
    std::erase_if(roots_, [](const auto& t) { return t->killed || t->parent; });
    dirty_ = false;
}

int TweenSystem::Kill(const void* targetId, bool complete) {
    if (!targetId) return 0;
    int n = 0;
    // The count is taken before any callback runs: with 3 entries, a tween started by a kill
    // callback lands at index 3 and is not visited.
    const size_t count = roots_.size();
    for (size_t i = 0; i < count && i < roots_.size(); ++i) {
        std::shared_ptr<detail::TweenCore> t = roots_[i];
        if (t->killed || t->parent || t->target.id != targetId) continue;
        t->Kill(complete);
        ++n;
        dirty_ = true;
    }
    return n;
}

int TweenSystem::Complete(const void* targetId) {
    if (!targetId) return 0;
    int n = 0;
    const size_t count = roots_.size();
    for (size_t i = 0; i < count && i < roots_.size(); ++i) {
        std::shared_ptr<detail::TweenCore> t = roots_[i];
        if (t->killed || t->parent || t->complete || t->target.id != targetId) continue;
        t->Complete();
        ++n;
        // Completing does not have to kill, so a sweep is requested only when it did.
        if (t->killed) dirty_ = true;
    }
    return n;
}

int TweenSystem::KillAll(bool complete) {
    int n = 0;
    const size_t count = roots_.size();
    for (size_t i = 0; i < count && i < roots_.size(); ++i) {
        std::shared_ptr<detail::TweenCore> t = roots_[i];
        if (t->killed || t->parent) continue;
        t->Kill(complete);
        ++n;
    }
    dirty_ = true;
    return n;
}

bool TweenSystem::IsTweening(const void* targetId) const {
    if (!targetId) return false;
    return std::any_of(roots_.begin(), roots_.end(), [&](const auto& t) {
        // A tween whose target is gone can stay listed until its next tick, hence the extra life
        // check.
        return !t->killed && !t->parent && !t->complete && t->target.id == targetId && t->target.IsAlive();
    });
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(
        std::count_if(roots_.begin(), roots_.end(), [](const auto& t) { return !t->killed && !t->parent; }));
}

}  // namespace Engine
