#pragma once
#include "engine/Tween.h"

namespace Engine {

/// Handle to a timeline of tweens and callbacks (made with Tweens::NewSequence).
/// Build it in the frame it is made, before it starts: tweens put into it must
/// not have started either, and are driven by it from then on. Its own
/// settings chain like a tween's and keep the Sequence type.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(std::move(core)) {}

    /// At the end of the timeline.
    Sequence& Append(const Tween& t);
    /// At the start of the tween added last (together with it).
    Sequence& Join(const Tween& t);
    /// At `at` seconds from the start.
    Sequence& Insert(float at, const Tween& t);
    /// A pause at the end.
    Sequence& AppendInterval(float seconds);
    /// A pause at the start, moving everything later.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);

    Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
    Sequence& SetUnscaled(bool unscaled = true) { Tween::SetUnscaled(unscaled); return *this; }
    Sequence& SetAutoKill(bool autoKill) { Tween::SetAutoKill(autoKill); return *this; }
    Sequence& SetTarget(TweenTarget target) { Tween::SetTarget(std::move(target)); return *this; }
    Sequence& OnStart(std::function<void()> fn) { Tween::OnStart(std::move(fn)); return *this; }
    Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
    Sequence& OnStepComplete(std::function<void()> fn) { Tween::OnStepComplete(std::move(fn)); return *this; }
    Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
    Sequence& OnKill(std::function<void()> fn) { Tween::OnKill(std::move(fn)); return *this; }

private:
    detail::SequenceCore* Seq() const;
    void Add(double at, const Tween& t);
};

}  // namespace Engine
