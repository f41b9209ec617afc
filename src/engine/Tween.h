#pragma once
#include "engine/Log.h"
#include "engine/Task.h"
#include "engine/TweenCore.h"

#include <functional>
#include <memory>

namespace Engine {

/// Handle to a running tween. Copies share the tween; an empty handle (or one
/// whose tween was killed) answers every query with "not running" and ignores
/// every command. Settings take effect when set before the tween starts, i.e.
/// in the frame it was made; start values are read when it starts.
/// A tween inside a sequence is driven by the sequence: pausing, killing or
/// completing it through its own handle does nothing.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    /// Whether the handle refers to a tween at all (killed or not).
    explicit operator bool() const { return core_ != nullptr; }
    /// Lets go of the tween without touching it.
    void Reset() { core_.reset(); }
    bool operator==(const Tween& o) const { return core_ == o.core_; }

    /// Not killed yet (a finished tween with auto-kill off is still active).
    bool IsActive() const { return core_ && !core_->killed; }
    /// Active, not paused and not finished.
    bool IsPlaying() const { return IsActive() && !core_->paused && !core_->complete; }
    bool IsComplete() const { return core_ && core_->complete; }
    /// Seconds played after the delay, all loops or the current one.
    float Elapsed(bool includeLoops = true) const;
    /// Length without the delay: all loops (infinite when endless) or one.
    float Duration(bool includeLoops = true) const;
    float Delay() const { return core_ ? core_->delay : 0.0f; }
    int Loops() const { return core_ ? core_->loops : 0; }
    int CompletedLoops() const { return core_ ? core_->completedLoops : 0; }
    /// The target it was made for, empty for free tweens and sequences.
    const TweenTarget& Target() const;

    /// `overshootOrAmplitude` is the back overshoot or elastic amplitude,
    /// `period` the elastic period (see Evaluate).
    Tween& SetEase(Ease ease, float overshootOrAmplitude = DefaultOvershoot, float period = DefaultPeriod);
    Tween& SetDelay(float seconds);
    /// `loops` plays in all; -1 repeats without end. 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs on real time, unaffected by the time scale (pauses included).
    Tween& SetUnscaled(bool unscaled = true);
    /// Killed when it finishes (the default); off keeps it for Restart.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetTarget(TweenTarget target);
    /// The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    /// Start value to use instead of the current one; with `setNow` it is
    /// applied at once. Only for value tweens of type T, before they start.
    template <class T>
    Tween& From(T value, bool setNow = true);

    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    /// After each loop, the last one included.
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    /// When it is killed, by a call or by auto-kill; not when its target dies.
    Tween& OnKill(std::function<void()> fn);

    void Pause();
    void Play();
    /// Back to the start and playing, optionally with the delay again.
    void Restart(bool includeDelay = true);
    /// Jumps to the end and runs the callbacks a normal finish runs. Endless
    /// tweens have no end: nothing happens.
    void Complete();
    /// Stops it; with `complete` it first jumps to its end.
    void Kill(bool complete = false);

    detail::TweenCore* core() const { return core_.get(); }
    const std::shared_ptr<detail::TweenCore>& shared() const { return core_; }

protected:
    /// The tween when it can still be changed (not killed), else nullptr.
    detail::TweenCore* Editable() const { return core_ && !core_->killed ? core_.get() : nullptr; }

    std::shared_ptr<detail::TweenCore> core_;
};

template <class T>
Tween& Tween::From(T value, bool setNow) {
    auto* v = dynamic_cast<detail::ValueCore<T>*>(core_.get());
    if (!v || v->startupDone) {
        Log::Warning("Tween.From: not a value tween of this type, or already started");
        return *this;
    }
    v->from = value;
    if (setNow && v->setter && v->target.IsAlive()) v->setter(value);
    return *this;
}

/// Lets a task wait for a tween or a sequence: `co_await Completion(tween)`.
/// The task resumes on its first pass after the tween ended, whether it ran to
/// its end or was killed (its target gone included), so a task never waits on
/// a tween that cannot finish. Yields true when it ran to its end. An empty
/// handle or an ended tween does not wait.
class Completion {
public:
    explicit Completion(Tween tween) : tween_(std::move(tween)) {}
    bool await_ready() const { return Ended(tween_); }
    void await_suspend(Task::Handle h) {
        Until wait([tween = tween_] { return Ended(tween); });
        wait.await_suspend(h);
    }
    bool await_resume() const { return tween_.IsComplete(); }

private:
    static bool Ended(const Tween& t) { return !t.IsActive() || t.IsComplete(); }
    Tween tween_;
};

}  // namespace Engine
