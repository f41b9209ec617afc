/*
 * Builds a timeline by passing each edit to the shared sequence core, at a time taken from the
 * caller, the current length or the start of the last tween. Every edit first goes through Seq,
 * which gives null when the handle holds no sequence or the sequence has started; the edit is then
 * dropped, and the public calls still return the handle for chaining.
 */
#include "engine/Sequence.h"

namespace Engine {

detail::SequenceCore* Sequence::Seq() const {
    auto* s = dynamic_cast<detail::SequenceCore*>(Editable());
    if (s && !s->CanAdd()) {
        Log::Warning("Sequence: cannot add to a sequence that has already started");
        return nullptr;
    }
    return s;
}

void Sequence::Add(double at, const Tween& t) {
    auto* s = Seq();
    if (!s || !t) return;
    if (!s->AddTween(at, t.shared()))
        Log::Warning("Sequence: a tween that has started, was killed or is in another sequence cannot be added");
}

Sequence& Sequence::Append(const Tween& t) {
    if (auto* s = Seq()) Add(s->duration, t);
    return *this;
}

Sequence& Sequence::Join(const Tween& t) {
    if (auto* s = Seq()) Add(s->LastTweenStart(), t);
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& t) {
    Add(at, t);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Zero and negative pauses are ignored, so the end never moves back over what is already
    // placed.
    if (auto* s = Seq(); s && seconds > 0) s->duration += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = Seq()) s->Prepend(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = Seq()) s->AddCallback(s->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (auto* s = Seq()) s->AddCallback(at, std::move(fn));
    return *this;
}

}  // namespace Engine
