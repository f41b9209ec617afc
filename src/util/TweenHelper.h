#pragma once
#include "engine/Sequence.h"

namespace Mintfall {

/// Reusable sequences kept in a variable of the caller's: each call replaces
/// whatever the variable held, so a screen never runs two of its animations at once.
class TweenHelper {
public:
    /// Kills the held sequence (without completing it) and empties the variable.
    static void Clear(Engine::Sequence& sequence);
    /// Clear, then a new empty sequence on real time in the variable.
    static void Initialize(Engine::Sequence& sequence);
    /// Initialize, then make it repeat without end and survive finishing.
    static void Loop(Engine::Sequence& sequence);
};

}  // namespace Mintfall
