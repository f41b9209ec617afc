/*
 * Builds the tweens that callers ask for and hands them to the tween system. Transform tweens wrap
 * a property in a getter and a setter, put them into a core together with the end value, and pass
 * through Register, which sets length and target, lists the core and returns a handle sharing it.
 * Nothing is animated here: the getters and setters are stored and run later, when the system
 * ticks the core. The control functions at the end forward to the system by target id.
 */
#include "engine/Tweens.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace Engine {

namespace {

// The transform outlives nothing its tween touches: the tween's target is the
// transform, whose object's life is checked before every getter and setter.
template <class T>
Tween TransformValue(Transform& t, T end, float duration, T (Transform::*get)() const, void (Transform::*set)(T)) {
    // The lambdas outlive this call, so they capture the transform's address and the member
    // pointers by value. The getter runs when the tween starts, not here, so a move made in
    // between still counts towards the start value.
    Transform* tr = &t;
    return Tweens::To<T>(
        TweenTarget(t), [tr, get] { return (tr->*get)(); }, [tr, set](T v) { (tr->*set)(v); }, end, duration);
}

// Animates one coordinate as a plain float: axis 0 is x, 1 is y, and any other value is z.
Tween Axis(Transform& t, int axis, bool local, float end, float duration) {
    Transform* tr = &t;
    auto read = [tr, local] { return local ? tr->localPosition() : tr->position(); };
    return Tweens::To<float>(
        TweenTarget(t),
        [read, axis] {
            Vector3 p = read();
            return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        },
        [tr, read, axis, local](float v) {
            // The whole vector is read again on each write so the other two coordinates keep what
            // others gave them. Writing x = 3 at (1, 5, 2) gives (3, 5, 2), which lets MoveX and
            // MoveY run together on one transform.
            Vector3 p = read();
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
            if (local)
                tr->SetLocalPosition(p);
            else
                tr->SetPosition(p);
        },
        end, duration);
}

Tween EulerRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode, bool local) {
    if (mode == RotateMode::Fast) {
        // A quaternion holds only the final orientation, so full turns vanish: from no rotation,
        // an end of 720 degrees about one axis does not turn at all, and 350 goes 10 degrees
        // backwards.
        Quaternion q = Quaternion::Euler(endEuler);
        return local ? Tweens::LocalRotate(t, q, duration) : Tweens::Rotate(t, q, duration);
    }
    // Here the three angles are interpolated as plain numbers, which keeps full turns: from 0 to
    // 720 with a linear ease, the halfway value is 360. The start is whatever angles the transform
    // reports when the tween starts.
    return local ? TransformValue<Vector3>(t, endEuler, duration, &Transform::localEulerAngles,
                                           &Transform::SetLocalEulerAngles)
                 : TransformValue<Vector3>(t, endEuler, duration, &Transform::eulerAngles, &Transform::SetEulerAngles);
}

}  // namespace

Tween Tweens::Register(std::shared_ptr<detail::TweenCore> core, TweenTarget target, float duration) {
    // Negative lengths become 0, since the loop arithmetic in the core multiplies the duration by
    // the loop count and would otherwise place the end before the start.
    core->duration = std::max(0.0f, duration);
    core->target = std::move(target);
    // The system gets a copy of the pointer and the handle takes the original, so the move has to
    // come after this call.
    TweenSystem::Get().Add(core);
    return Tween(std::move(core));
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    // A value tween without a setter refuses to start, so an empty function is replaced by one
    // that does nothing; the tween then still runs through its time and its callbacks. No target
    // is set, so Kill by target does not reach it unless one is given later.
    if (!onValue) onValue = [](float) {};
    return To<float>([from] { return from; }, std::move(onValue), to, duration);
}

Tween Tweens::Move(Transform& t, Vector3 end, float duration) {
    return TransformValue<Vector3>(t, end, duration, &Transform::position, &Transform::SetPosition);
}
Tween Tweens::MoveX(Transform& t, float end, float duration) { return Axis(t, 0, false, end, duration); }
Tween Tweens::MoveY(Transform& t, float end, float duration) { return Axis(t, 1, false, end, duration); }
Tween Tweens::MoveZ(Transform& t, float end, float duration) { return Axis(t, 2, false, end, duration); }
Tween Tweens::LocalMove(Transform& t, Vector3 end, float duration) {
    return TransformValue<Vector3>(t, end, duration, &Transform::localPosition, &Transform::SetLocalPosition);
}
Tween Tweens::LocalMoveX(Transform& t, float end, float duration) { return Axis(t, 0, true, end, duration); }
Tween Tweens::LocalMoveY(Transform& t, float end, float duration) { return Axis(t, 1, true, end, duration); }
Tween Tweens::LocalMoveZ(Transform& t, float end, float duration) { return Axis(t, 2, true, end, duration); }

Tween Tweens::Scale(Transform& t, Vector3 end, float duration) {
    return TransformValue<Vector3>(t, end, duration, &Transform::localScale, &Transform::SetLocalScale);
}

Tween Tweens::Rotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
    return EulerRotate(t, endEuler, duration, mode, false);
}
Tween Tweens::Rotate(Transform& t, Quaternion end, float duration) {
    return TransformValue<Quaternion>(t, end, duration, &Transform::rotation, &Transform::SetRotation);
}
Tween Tweens::LocalRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
    return EulerRotate(t, endEuler, duration, mode, true);
}
Tween Tweens::LocalRotate(Transform& t, Quaternion end, float duration) {
    return TransformValue<Quaternion>(t, end, duration, &Transform::localRotation, &Transform::SetLocalRotation);
}

// Two of these running together, by (1, 0, 0) and by (0, 2, 0), end at the start plus (1, 2, 0),
// whereas two Move tweens would overwrite each other's position.
Tween Tweens::BlendableMoveBy(Transform& t, Vector3 by, float duration) {
    Transform* tr = &t;
    auto core = std::make_shared<detail::BlendCore>();
    core->getter = [tr] { return tr->position(); };
    core->setter = [tr](Vector3 p) { tr->SetPosition(p); };
    core->by = by;
    return Register(std::move(core), TweenTarget(t), duration);
}

Tween Tweens::BlendableLocalMoveBy(Transform& t, Vector3 by, float duration) {
    Transform* tr = &t;
    auto core = std::make_shared<detail::BlendCore>();
    core->getter = [tr] { return tr->localPosition(); };
    core->setter = [tr](Vector3 p) { tr->SetLocalPosition(p); };
    core->by = by;
    return Register(std::move(core), TweenTarget(t), duration);
}

Tween Tweens::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    Transform* tr = &t;
    auto core = std::make_shared<detail::PunchCore>();
    core->getter = [tr] { return tr->localScale(); };
    core->setter = [tr](Vector3 s) { tr->SetLocalScale(s); };
    core->punch = punch;
    core->vibrato = vibrato;
    core->elasticity = elasticity;
    core->ease = Ease::Linear;  // the swings carry their own shape
    return Register(std::move(core), TweenTarget(t), duration);
}

// Works on the local position although the name does not say so, so a parent that moves meanwhile
// carries the swing along.
Tween Tweens::PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    Transform* tr = &t;
    auto core = std::make_shared<detail::PunchCore>();
    core->getter = [tr] { return tr->localPosition(); };
    core->setter = [tr](Vector3 p) { tr->SetLocalPosition(p); };
    core->punch = punch;
    core->vibrato = vibrato;
    core->elasticity = elasticity;
    core->ease = Ease::Linear;
    return Register(std::move(core), TweenTarget(t), duration);
}

Tween Tweens::Jump(Transform& t, Vector3 end, float jumpPower, int jumps, float duration) {
    Transform* tr = &t;
    auto core = std::make_shared<detail::JumpCore>();
    core->getter = [tr] { return tr->position(); };
    core->setter = [tr](Vector3 p) { tr->SetPosition(p); };
    core->end = end;
    core->power = jumpPower;
    core->jumps = jumps;
    return Register(std::move(core), TweenTarget(t), duration);
}

// The end point is in the parent's space here, while Jump takes a world position; the arcs are
// otherwise set up the same way.
Tween Tweens::LocalJump(Transform& t, Vector3 end, float jumpPower, int jumps, float duration) {
    Transform* tr = &t;
    auto core = std::make_shared<detail::JumpCore>();
    core->getter = [tr] { return tr->localPosition(); };
    core->setter = [tr](Vector3 p) { tr->SetLocalPosition(p); };
    core->end = end;
    core->power = jumpPower;
    core->jumps = jumps;
    return Register(std::move(core), TweenTarget(t), duration);
}

Tween Tweens::DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
    // The base core animates nothing and its startup always succeeds, so it serves as a bare
    // timer. The wait is stored as its duration, and its own delay field stays 0.
    auto core = std::make_shared<detail::TweenCore>();
    core->onStepComplete = std::move(fn);  // leaves OnComplete free for the caller
    core->unscaled = unscaled;
    // The empty target means the call is not tied to an object's life: whatever fn touches must
    // still exist when it runs, and Kill by target cannot cancel it unless a target is set.
    return Register(std::move(core), TweenTarget{}, delay);
}

Sequence Tweens::NewSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    // Register is skipped because there is no length or target to set yet. The sequence is listed
    // at once and accepts additions only until it starts up, so it must be filled before the
    // system starts it.
    TweenSystem::Get().Add(core);
    return Sequence(std::move(core));
}

// Only the id is compared, so an unset target matches nothing and gives 0 or false. A transform is
// named by itself, so passing its game object does not find tweens made for the transform.
int Tweens::Kill(const TweenTarget& target, bool complete) { return TweenSystem::Get().Kill(target.id, complete); }
int Tweens::Complete(const TweenTarget& target) { return TweenSystem::Get().Complete(target.id); }
int Tweens::KillAll(bool complete) { return TweenSystem::Get().KillAll(complete); }
bool Tweens::IsTweening(const TweenTarget& target) { return TweenSystem::Get().IsTweening(target.id); }

}  // namespace Engine
