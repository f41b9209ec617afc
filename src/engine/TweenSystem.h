#pragma once
#include "engine/Runtime.h"
#include "engine/TweenCore.h"

#include <memory>
#include <vector>

namespace Engine {

/// Drives every tween not inside a sequence, once per frame in the tween
/// phase (after Update and the tasks, before LateUpdate). A tween made during
/// a frame starts in that frame's tween phase without counting the frame's
/// time; one made between frames counts the next frame's time in full.
class TweenSystem : public EngineSystem {
public:
    /// The system of the current runtime, added on first use.
    static TweenSystem& Get();

    void UpdateTweens() override;

    /// Takes a new tween; it starts in the next tween phase.
    void Add(std::shared_ptr<detail::TweenCore> core);
    /// Kills the running tweens whose target is `targetId`; returns how many.
    /// Tweens started by their callbacks while this runs are left alone.
    int Kill(const void* targetId, bool complete);
    /// Jumps the running tweens of `targetId` to their end; returns how many.
    int Complete(const void* targetId);
    int KillAll(bool complete);
    /// Some tween of `targetId` is running (not finished).
    bool IsTweening(const void* targetId) const;
    /// Tweens alive and not in a sequence.
    int ActiveCount() const;

private:
    void Sweep();

    std::vector<std::shared_ptr<detail::TweenCore>> roots_;
    bool dirty_ = false;
};

}  // namespace Engine
