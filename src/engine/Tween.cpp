/*
 * Turns calls on a tween handle into reads and changes of the shared TweenCore. Setters go through
 * Editable(), which is null for an empty handle or a killed tween, so they then do nothing and
 * still return the handle for chaining. Pause, Play, Restart, Complete and Kill also ignore a
 * tween that has a parent, since its sequence drives it.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float Tween::Elapsed(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (includeLoops || core_->duration <= 0) return static_cast<float>(core_->position);
    // Once finished, the subtraction below would give 0, so the full length of the last loop is
    // returned.
    if (core_->complete) return core_->duration;
    // With a duration of 2, a position of 5 and two completed loops, this gives 1.
    return static_cast<float>(core_->position - static_cast<double>(core_->duration) * core_->completedLoops);
}

float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    return includeLoops ? static_cast<float>(core_->LoopedDuration()) : core_->duration;
}

const TweenTarget& Tween::Target() const {
    // A static empty target gives the returned reference something to refer to when there is no
    // core.
    static const TweenTarget none;
    return core_ ? core_->target : none;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (auto* c = Editable()) {
        c->ease = ease;
        c->overshoot = overshootOrAmplitude;
        c->period = period;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* c = Editable()) c->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = Editable()) {
        c->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
        // Inside a sequence an endless tween is cut to one loop, because the sequence needs a
        // finite span for it.
        if (c->parent && c->loops < 0) c->loops = 1;
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* c = Editable()) c->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* c = Editable()) c->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(TweenTarget target) {
    if (auto* c = Editable()) c->target = std::move(target);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* c = Editable()) c->relative = relative;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (auto* c = Editable()) c->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto* c = Editable()) c->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (auto* c = Editable()) c->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* c = Editable()) c->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (auto* c = Editable()) c->onKill = std::move(fn);
    return *this;
}

void Tween::Pause() {
    if (auto* c = Editable(); c && !c->parent) c->paused = true;
}

void Tween::Play() {
    if (auto* c = Editable(); c && !c->parent) c->paused = false;
}

void Tween::Restart(bool includeDelay) {
    auto* c = Editable();
    if (!c || c->parent) return;
    auto keep = core_;  // a callback run by the rewind may drop this handle
    c->Rewind();
    // Skipping the delay marks it as already elapsed, so the next tick moves the position at once.
    c->delayElapsed = includeDelay ? 0.0 : c->delay;
    // Lets onStart fire again. startupDone is left set, so the start values read on the first run
    // are used again.
    c->playedOnce = false;
    c->complete = false;
    c->paused = false;
}

void Tween::Complete() {
    if (auto* c = Editable(); c && !c->parent) {
        auto keep = core_;
        c->Complete();
    }
}

void Tween::Kill(bool complete) {
    if (auto* c = Editable(); c && !c->parent) {
        auto keep = core_;
        c->Kill(complete);
    }
}

}  // namespace Engine
