#pragma once
#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class Transform;

/// How a looping tween starts its next loop: from the start again, or by
/// running back to the start (every second loop goes backwards).
enum class LoopType { Restart, Yoyo };

/// What a tween animates. It names the tween for Kill and tells whether the
/// thing still exists; a tween whose target is gone stops without a word.
/// A transform is named by itself but lives as long as its object.
struct TweenTarget {
    const void* id = nullptr;
    std::shared_ptr<LifeToken> life;

    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    TweenTarget(const Object* o) : id(o), life(o ? o->Life() : nullptr) {}
    TweenTarget(const Object& o) : TweenTarget(&o) {}
    TweenTarget(const Transform* t);
    TweenTarget(const Transform& t) : TweenTarget(&t) {}

    bool IsSet() const { return id != nullptr; }
    /// An unset target never dies.
    bool IsAlive() const { return !life || life->alive; }
};

namespace detail {

/// Two moments closer than this count as the same; keeps frame sums such as
/// 30 x (1/60) from missing a boundary by a rounding error.
inline constexpr double TweenTimeEpsilon = 1e-5;

/// The state behind a tween handle. Its value at any moment is a function of
/// its parameters and its position on its own timeline; updates only move the
/// position. Runs on the main thread only.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings -------------------------------------------------------------
    float duration = 0;
    float delay = 0;
    int loops = 1;  // -1: without end
    LoopType loopType = LoopType::Restart;
    Ease ease = DefaultEase;
    float overshoot = DefaultOvershoot;
    float period = DefaultPeriod;
    bool unscaled = false;
    bool autoKill = true;
    bool relative = false;
    TweenTarget target;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State ----------------------------------------------------------------
    TweenCore* parent = nullptr;  // the sequence that drives this tween
    int createdFrame = 0;
    double delayElapsed = 0;
    double position = 0;  // seconds after the delay, loops included
    int completedLoops = 0;
    bool startupDone = false;
    bool playedOnce = false;
    bool complete = false;
    bool killed = false;
    bool paused = false;

    /// Length of all loops without the delay; infinite for endless loops.
    double LoopedDuration() const {
        if (loops < 0) return duration > 0 ? INFINITY : 0.0;
        return static_cast<double>(duration) * loops;
    }
    /// Length as a part of a sequence: delay plus loops.
    double SpanInSequence() const { return delay + LoopedDuration(); }

    /// One frame of `dt` seconds, for a tween the system drives.
    void Tick(double dt);
    /// Moves to `pos` seconds after the delay, running callbacks when asked.
    void GoTo(double pos, bool withCallbacks);
    /// Moves to `local` seconds of the tween's span (delay included); used by sequences.
    void GoToSpan(double local, bool withCallbacks);
    /// Back to before its start: values at their start, no callbacks.
    virtual void Rewind();
    /// Jumps to the end, running the callbacks a normal finish would run.
    void Complete();
    void Kill(bool complete);
    /// Stops without any callback (its target is gone).
    void KillSilently();

protected:
    /// Reads the start values; false when the tween cannot run.
    virtual bool Startup() { return true; }
    /// Sets the animated value for progress `f` (0..1) within the current loop.
    virtual void Apply(float f) {}
    /// Brings the value to `pos`; a sequence also walks its timeline.
    virtual void ApplyPosition(double pos, bool withCallbacks);
    virtual void KillChildren() {}

    float Eased(float f) const { return Evaluate(ease, f, overshoot, period); }
    int LoopsAt(double pos) const;
    static void Fire(const std::function<void()>& fn) {
        if (fn) {
            auto copy = fn;  // the callback may replace itself
            copy();
        }
    }
};

/// Interpolation of the value types tweens know.
template <class T>
struct TweenValue;

template <>
struct TweenValue<float> {
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Add(float a, float b) { return a + b; }
};
template <>
struct TweenValue<Vector2> {
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
};
template <>
struct TweenValue<Vector3> {
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
};
template <>
struct TweenValue<Color> {
    static Color Lerp(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
};
template <>
struct TweenValue<Quaternion> {
    /// Shortest-path slerp that keeps going past the ends, so back and elastic
    /// eases overshoot a rotation as they do a position.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Add(const Quaternion& a, const Quaternion& b) { return b * a; }
};

/// A value read through a getter at start and written through a setter.
template <class T>
class ValueCore : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T end{};
    std::optional<T> from;

protected:
    bool Startup() override {
        if (!setter) return false;
        start_ = from ? *from : (getter ? getter() : T{});
        to_ = relative ? TweenValue<T>::Add(start_, end) : end;
        return true;
    }
    void Apply(float f) override { setter(TweenValue<T>::Lerp(start_, to_, Eased(f))); }

private:
    T start_{};
    T to_{};
};

/// A move by an offset applied as a change of the current value, so several
/// of them on one target add up, together with anything else moving it.
class BlendCore : public TweenCore {
public:
    std::function<Vector3()> getter;
    std::function<void(Vector3)> setter;
    Vector3 by;

protected:
    bool Startup() override;
    void Apply(float f) override;

private:
    Vector3 applied_;
};

/// A push away from the start and back in shrinking swings; ends exactly at the start.
class PunchCore : public TweenCore {
public:
    std::function<Vector3()> getter;
    std::function<void(Vector3)> setter;
    Vector3 punch;
    int vibrato = 10;
    float elasticity = 1;

    /// Offset factor at progress f: `vibrato` swings towards the punch, each
    /// followed by one the other way scaled by `elasticity`, fading to 0 at f = 1.
    static float Wave(float f, int vibrato, float elasticity);

protected:
    bool Startup() override;
    void Apply(float f) override;

private:
    Vector3 start_;
};

/// Moves to an end point while hopping `jumps` parabolic arcs of height
/// `power` over the straight path.
class JumpCore : public TweenCore {
public:
    std::function<Vector3()> getter;
    std::function<void(Vector3)> setter;
    Vector3 end;
    float power = 1;
    int jumps = 1;

protected:
    bool Startup() override;
    void Apply(float f) override;

private:
    Vector3 start_;
};

/// A timeline of tweens and callbacks placed at given times. The tweens in it
/// are driven by it alone: each is brought to its own position whenever the
/// timeline passes over it, and rewound when a loop starts again.
class SequenceCore : public TweenCore {
public:
    struct Item {
        double at = 0;
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
    };

    /// Places a tween not yet started and not in another sequence; false otherwise.
    bool AddTween(double at, const std::shared_ptr<TweenCore>& t);
    void AddCallback(double at, std::function<void()> fn);
    /// Shifts everything `seconds` later.
    void Prepend(double seconds);
    /// Start of the tween added last, where Join places the next one.
    double LastTweenStart() const { return lastTweenAt_; }
    bool CanAdd() const { return !startupDone && !killed; }

    void Rewind() override;

protected:
    bool Startup() override;
    void ApplyPosition(double pos, bool withCallbacks) override;
    void KillChildren() override;

private:
    void RunSpan(double from, double to, bool forward, bool inclusiveStart, bool withCallbacks);
    void RewindChildren();

    std::vector<Item> items_;
    double lastTweenAt_ = 0;
    int loopIndex_ = 0;
    double local_ = 0;      // seconds into the current loop
    bool entered_ = false;  // whether the loop's first moment has been run
};

}  // namespace detail
}  // namespace Engine
