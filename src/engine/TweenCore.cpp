/*
 * Advances tweens and sequences in time. Tick uses up the delay and passes the new position to
 * GoTo, which starts the tween if needed, applies the value through ApplyPosition and then runs
 * the callbacks. A plain tween turns the position into a fraction for Apply, while a sequence
 * replays its timeline and moves its children through GoToSpan. A callback may kill the tween that
 * runs it, so `killed` is checked again after each one.
 */
#include "engine/TweenCore.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// The address identifies the target, and the life token of its game object lets tweens find out
// that it has died without touching the transform.
TweenTarget::TweenTarget(const Transform* t) : id(t), life(t ? detail::LifeOf(t) : nullptr) {}

namespace detail {

namespace {
constexpr double Eps = TweenTimeEpsilon;
}

// --- timing -----------------------------------------------------------------

int TweenCore::LoopsAt(double pos) const {
    // A zero-length tween has played all its loops at once; an endless one reports 0. Returning
    // here also avoids dividing by zero.
    if (duration <= 0) return loops >= 0 ? loops : 0;
    double n = std::floor((pos + Eps) / duration);
    if (loops >= 0) n = std::min(n, static_cast<double>(loops));
    return static_cast<int>(std::max(n, 0.0));
}

void TweenCore::Tick(double dt) {
    if (killed || paused || complete) return;
    if (!target.IsAlive()) {
        KillSilently();
        return;
    }
    if (delayElapsed < delay) {
        delayElapsed += dt;
        if (delayElapsed < delay - Eps) return;
        // Time beyond the delay goes to playback: with a delay of 0.5, 0.4 elapsed and a step of
        // 0.3, the tween moves by 0.2.
        dt = std::max(0.0, delayElapsed - delay);
        delayElapsed = delay;
    }
    GoTo(position + dt, true);
}

void TweenCore::GoTo(double pos, bool withCallbacks) {
    if (killed) return;
    if (!target.IsAlive()) {
        // A child whose target is gone just stays still; only a tween without a parent is killed
        // here, and the rest of the sequence plays on.
        if (!parent) KillSilently();
        return;
    }
    if (!startupDone) {
        // Startup is put off until the first move, so start values are read after the delay and,
        // in a sequence, after earlier items have run.
        if (!Startup()) {
            if (!parent) KillSilently();
            return;
        }
        startupDone = true;
    }
    if (withCallbacks && !playedOnce) {
        playedOnce = true;
        Fire(onStart);
        if (killed) return;
    }

    bool completing = false;
    pos = std::max(pos, 0.0);
    if (loops >= 0 && pos >= LoopedDuration() - Eps) {
        pos = LoopedDuration();
        completing = true;
    }
    // Taken before ApplyPosition, because a sequence that goes back resets completedLoops in its
    // Rewind.
    const int loopsBefore = completedLoops;
    // `position` must still hold the old value here: a sequence compares the two to notice that it
    // is going back.
    ApplyPosition(pos, withCallbacks);
    if (killed) return;
    position = pos;
    completedLoops = LoopsAt(pos);
    const bool wasComplete = complete;
    complete = completing;
    if (!withCallbacks) return;

    if (onUpdate) {
        onUpdate();
        if (killed) return;
    }
    // One long step can finish several loops: going from 1 to 3 completed loops fires this twice.
    for (int i = loopsBefore; i < completedLoops; ++i) {
        Fire(onStepComplete);
        if (killed) return;
    }
    if (completing && !wasComplete) {
        Fire(onComplete);
        if (killed) return;
        // A child is kept alive after it completes, as its sequence may rewind and play it again.
        if (!parent && autoKill) Kill(false);
    }
}

void TweenCore::GoToSpan(double local, bool withCallbacks) {
    if (local < delay - Eps) {
        // Back before its own delay: it shows its start values again.
        if (startupDone && (position > 0 || complete)) GoTo(0, false);
        return;
    }
    // `local` counts from the tween's place in the sequence and includes its delay: 0.8 with a
    // delay of 0.5 is position 0.3.
    GoTo(local - delay, withCallbacks);
}

void TweenCore::ApplyPosition(double pos, bool) {
    const bool yoyo = loopType == LoopType::Yoyo;
    float f;
    if (duration <= 0) {
        f = yoyo && loops > 0 && loops % 2 == 0 ? 0.0f : 1.0f;
    } else if (loops >= 0 && pos >= LoopedDuration()) {
        // A yoyo tween ends where its last loop leads: two loops finish at the start value, three
        // at the end value.
        f = yoyo && (loops - 1) % 2 == 1 ? 0.0f : 1.0f;
    } else {
        double n = std::floor(pos / duration);
        double local = pos - n * duration;
        // With a duration of 2, position 4 gives n = 2 and local = 0, which becomes n = 1 and
        // local = 2, the end of the second loop.
        if (local < Eps && n > 0) {  // a loop's last moment shows its end
            n -= 1;
            local = duration;
        }
        f = static_cast<float>(std::clamp(local / duration, 0.0, 1.0));
        if (yoyo && std::fmod(n, 2.0) == 1.0) f = 1.0f - f;
    }
    Apply(f);
}

void TweenCore::Rewind() {
    if (startupDone) GoTo(0, false);
}

void TweenCore::Complete() {
    if (killed || complete || loops < 0) return;
    if (!target.IsAlive()) {
        if (!parent) KillSilently();
        return;
    }
    delayElapsed = delay;
    GoTo(LoopedDuration(), true);
}

void TweenCore::Kill(bool withComplete) {
    if (killed) return;
    if (!target.IsAlive()) {
        KillSilently();
        return;
    }
    if (withComplete) {
        Complete();
        // Completing may already have killed the tween through auto-kill; returning keeps onKill
        // from firing twice.
        if (killed) return;
    }
    // Set before onKill runs, so a Kill call made inside the callback returns at once.
    killed = true;
    KillChildren();
    Fire(onKill);
}

void TweenCore::KillSilently() {
    killed = true;
    KillChildren();
}

// --- values -----------------------------------------------------------------

Quaternion TweenValue<Quaternion>::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float cosTheta = Quaternion::Dot(a, b);
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way round.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations the sine below approaches 0, so a normalized linear blend
    // replaces the division by it.
    if (cosTheta > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .Normalized();
    }
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

bool BlendCore::Startup() {
    if (!getter || !setter) return false;
    applied_ = {};
    return true;
}

void BlendCore::Apply(float f) {
    const Vector3 offset = by * Eased(f);
    // Adds only the change since the last call: with `by` at 10, going from an eased 0.25 to 0.5
    // adds 2.5. Changes made to the value by others, such as a second blend, are thus kept.
    setter(getter() + (offset - applied_));
    applied_ = offset;
}

float PunchCore::Wave(float f, int vibrato, float elasticity) {
    if (f <= 0.0f || f >= 1.0f) return 0.0f;
    // Each vibrato is a swing out and a swing back. A vibrato of 2 gives four lobes with peaks of
    // 1, 0.75, 0.5 and 0.25; the second and fourth point the other way and are scaled by
    // elasticity.
    const int lobes = std::max(1, vibrato) * 2;
    const float u = f * static_cast<float>(lobes);
    const int i = std::min(static_cast<int>(u), lobes - 1);
    const float s = std::sin(Pi * (u - static_cast<float>(i))) * (1.0f - static_cast<float>(i) / lobes);
    return i % 2 == 0 ? s : -s * std::clamp(elasticity, 0.0f, 1.0f);
}

bool PunchCore::Startup() {
    if (!getter || !setter) return false;
    start_ = getter();
    return true;
}

void PunchCore::Apply(float f) { setter(start_ + punch * Wave(std::clamp(Eased(f), 0.0f, 1.0f), vibrato, elasticity)); }

bool JumpCore::Startup() {
    if (!getter || !setter) return false;
    start_ = getter();
    return true;
}

void JumpCore::Apply(float f) {
    const float e = Eased(f);
    Vector3 p = Vector3::Lerp(start_, end, e);
    // The last moment skips the hop, so the height has no rounding left over from the arc.
    if (f < 1.0f) {
        float u = e * static_cast<float>(std::max(1, jumps));
        u -= std::floor(u);  // phase within the current hop
        // The parabola is 0 at both ends of a hop and reaches `power` at u = 0.5; with two jumps
        // the first peak is at an eased 0.25.
        p.y += power * 4.0f * u * (1.0f - u);
    }
    setter(p);
}

// --- sequences --------------------------------------------------------------

bool SequenceCore::AddTween(double at, const std::shared_ptr<TweenCore>& t) {
    if (!t || !CanAdd()) return false;
    // Only a fresh tween fits: one that has a parent, is killed or has begun its delay or playback
    // is refused.
    if (t->parent || t->killed || t->startupDone || t->delayElapsed > 0) return false;
    // Looks through this sequence and its ancestors, so a sequence can never end up inside itself.
    for (const TweenCore* p = this; p; p = p->parent)
        if (p == t.get()) return false;
    if (t->loops < 0) t->loops = 1;  // an endless tween would never let the sequence go on
    t->parent = this;
    at = std::max(at, 0.0);
    items_.push_back({at, t, {}});
    lastTweenAt_ = at;
    duration = static_cast<float>(std::max<double>(duration, at + t->SpanInSequence()));
    return true;
}

void SequenceCore::AddCallback(double at, std::function<void()> fn) {
    if (!CanAdd() || !fn) return;
    at = std::max(at, 0.0);
    items_.push_back({at, nullptr, std::move(fn)});
    duration = static_cast<float>(std::max<double>(duration, at));
}

void SequenceCore::Prepend(double seconds) {
    if (!CanAdd() || seconds <= 0) return;
    for (Item& it : items_) it.at += seconds;
    lastTweenAt_ += seconds;
    duration = static_cast<float>(duration + seconds);
}

bool SequenceCore::Startup() {
    // RunSpan stops at the first item that lies too late, so it needs ascending times. The stable
    // sort keeps items with equal times in the order they were added.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
    return true;
}

void SequenceCore::Rewind() {
    RewindChildren();
    loopIndex_ = 0;
    local_ = 0;
    entered_ = false;
    position = 0;
    completedLoops = 0;
    complete = false;
}

void SequenceCore::RewindChildren() {
    // Latest first, so the earliest tween of a property leaves its start value.
    for (size_t i = items_.size(); i-- > 0;)
        if (items_[i].tween && items_[i].tween->startupDone) items_[i].tween->Rewind();
}

void SequenceCore::KillChildren() {
    // Children die with the sequence, but their own onKill callbacks do not run.
    for (Item& it : items_)
        if (it.tween) it.tween->KillSilently();
}

void SequenceCore::ApplyPosition(double pos, bool withCallbacks) {
    if (pos < position - Eps) {
        // Going back: replay from the start without callbacks; the values
        // depend only on the position, so they come out the same.
        Rewind();
        withCallbacks = false;
    }
    const double length = duration;
    if (length <= Eps) {
        // A sequence without length plays its items once; entered_ stops later calls from firing
        // its callbacks again until a rewind.
        if (!entered_) RunSpan(0, 0, true, true, withCallbacks);
        entered_ = true;
        return;
    }
    // Where `pos` falls: a moment on a loop boundary still belongs to the
    // loop that ends there; the next one starts once time has passed it.
    double n = std::floor(pos / length);
    double local = pos - n * length;
    if (local < Eps && n > 0) {
        n -= 1;
        local = length;
    } else if (local > length - Eps) {
        local = length;
    }
    if (loops >= 0 && n >= loops) {
        n = loops - 1;
        local = length;
    }
    const int targetLoop = static_cast<int>(n);
    // Plays every loop passed on the way: going from loop 0 to loop 2 runs the rest of loop 0, all
    // of loop 1 and then loop 2 up to `local`.
    while (!killed) {
        const bool forward = !(loopType == LoopType::Yoyo && loopIndex_ % 2 == 1);
        const double to = loopIndex_ < targetLoop ? length : std::max(local, local_);
        RunSpan(local_, to, forward, !entered_, withCallbacks);
        entered_ = true;
        local_ = to;
        if (killed || loopIndex_ >= targetLoop) break;
        ++loopIndex_;
        local_ = 0;
        entered_ = false;
        // Restart loops begin from the start values again. The other loop types go on from where
        // the children stand, which a yoyo needs to run back.
        if (loopType == LoopType::Restart) RewindChildren();
    }
}

void SequenceCore::RunSpan(double from, double to, bool forward, bool inclusiveStart, bool withCallbacks) {
    if (forward) {
        for (size_t i = 0; i < items_.size() && !killed; ++i) {
            const Item& it = items_[i];
            if (it.at > to + Eps) break;
            if (it.callback) {
                // The start counts only when a loop is entered. A callback at 1 thus fires in the
                // span 0 to 1 and not again in 1 to 2, while one at 0 still fires on entry.
                const bool inSpan = inclusiveStart ? it.at >= from - Eps : it.at > from + Eps;
                if (inSpan && withCallbacks) Fire(it.callback);
                continue;
            }
            TweenCore& t = *it.tween;
            const double span = t.SpanInSequence();
            double local = std::clamp(to - it.at, 0.0, span);
            if (local > span - Eps) local = span;
            if (t.complete && local >= span) continue;  // finished on an earlier step
            t.GoToSpan(local, withCallbacks);
        }
        return;
    }
    // Backwards through the timeline: a yoyo loop running back to the start.
    const double length = duration;
    // Maps played time onto the mirrored timeline: with a length of 5, playing from 1 to 2 covers
    // the times from 4 down to 3.
    const double hi = length - from, lo = length - to;
    for (size_t i = items_.size(); i-- > 0 && !killed;) {
        const Item& it = items_[i];
        if (it.callback) {
            if (withCallbacks && it.at > lo + Eps && it.at < hi - Eps) Fire(it.callback);
            continue;
        }
        TweenCore& t = *it.tween;
        const double span = t.SpanInSequence();
        // Leaves out tweens that the span does not touch and those that never started, which have
        // no start values to return to.
        if (!t.startupDone || it.at > hi + Eps || it.at + span < lo - Eps) continue;
        t.GoToSpan(std::clamp(lo - it.at, 0.0, span), false);
    }
}

}  // namespace detail
}  // namespace Engine
