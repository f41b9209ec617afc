/*
 * Replaces the sequence in a caller's variable, killing the old one before the handle is
 * overwritten, since afterwards nothing here could reach it to stop it.
 */
#include "util/TweenHelper.h"

#include "engine/Tweens.h"

namespace Mintfall {

void TweenHelper::Clear(Engine::Sequence& sequence) {
    if (!sequence) return;
    sequence.Kill();
    sequence.Reset();
}

void TweenHelper::Initialize(Engine::Sequence& sequence) {
    Clear(sequence);
    sequence = Engine::Tweens::NewSequence();
    sequence.SetUnscaled();
}

void TweenHelper::Loop(Engine::Sequence& sequence) {
    Initialize(sequence);
    sequence.SetLoops(-1).SetAutoKill(false);
}

}  // namespace Mintfall
