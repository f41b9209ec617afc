#pragma once
#include "engine/Sequence.h"
#include "engine/Tween.h"
#include "engine/TweenSystem.h"

#include <functional>
#include <type_traits>

namespace Engine {

class Transform;

/// How a rotation to Euler angles travels: the shortest way, or through the
/// angles as written (so 0 -> 720 turns twice).
enum class RotateMode { Fast, FastBeyond360 };

/// Makers of tweens. Every tween starts in the tween phase of the frame it is
/// made in, on scaled time with the default ease unless told otherwise, reads
/// its start value when it starts, and is bound to the object it animates:
/// it dies silently with it and is stopped by Kill(target).
class Tweens {
public:
    // Free values --------------------------------------------------------
    /// A value read through `getter` when the tween starts and written through
    /// `setter` every frame. Supported T: float, Vector2, Vector3, Color,
    /// Quaternion. Give it a target (the overload below, or SetTarget) when
    /// the setter touches an object, so it stops when the object goes.
    template <class T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
        return To<T>(TweenTarget{}, std::move(getter), std::move(setter), end, duration);
    }
    template <class T>
    static Tween To(TweenTarget target, std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
        auto core = std::make_shared<detail::ValueCore<T>>();
        core->getter = std::move(getter);
        core->setter = std::move(setter);
        core->end = end;
        return Register(std::move(core), std::move(target), duration);
    }
    /// A float from `from` to `to`, handed to `onValue` every frame.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);

    // Transforms ---------------------------------------------------------
    static Tween Move(Transform& t, Vector3 end, float duration);
    static Tween MoveX(Transform& t, float end, float duration);
    static Tween MoveY(Transform& t, float end, float duration);
    static Tween MoveZ(Transform& t, float end, float duration);
    static Tween LocalMove(Transform& t, Vector3 end, float duration);
    static Tween LocalMoveX(Transform& t, float end, float duration);
    static Tween LocalMoveY(Transform& t, float end, float duration);
    static Tween LocalMoveZ(Transform& t, float end, float duration);
    /// Local scale.
    static Tween Scale(Transform& t, Vector3 end, float duration);
    static Tween Scale(Transform& t, float end, float duration) { return Scale(t, Vector3{end, end, end}, duration); }
    static Tween Rotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween Rotate(Transform& t, Quaternion end, float duration);
    static Tween LocalRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, Quaternion end, float duration);
    /// Moves by `by` as changes of the current position, so several such moves
    /// (and other changes) on one object add up.
    static Tween BlendableMoveBy(Transform& t, Vector3 by, float duration);
    static Tween BlendableLocalMoveBy(Transform& t, Vector3 by, float duration);
    /// Local scale pushed by `punch` and swinging back to where it was:
    /// `vibrato` swings, `elasticity` (0..1) how far each one comes back past the start.
    static Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
    static Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
    /// World position to `end` in `jumps` hops rising `jumpPower` above the straight path.
    static Tween Jump(Transform& t, Vector3 end, float jumpPower, int jumps, float duration);
    static Tween LocalJump(Transform& t, Vector3 end, float jumpPower, int jumps, float duration);

    // Timing -------------------------------------------------------------
    /// Runs `fn` after `delay` seconds. It is a tween of that length, so a
    /// start delay set on it comes on top.
    static Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);
    /// An empty sequence to fill in this frame.
    static Sequence NewSequence();

    // Control ------------------------------------------------------------
    /// Kills every running tween made for `target` (not those inside
    /// sequences); with `complete` each first jumps to its end. Returns how many.
    static int Kill(const TweenTarget& target, bool complete = false);
    static int Complete(const TweenTarget& target);
    static int KillAll(bool complete = false);
    static bool IsTweening(const TweenTarget& target);

private:
    static Tween Register(std::shared_ptr<detail::TweenCore> core, TweenTarget target, float duration);
};

}  // namespace Engine
