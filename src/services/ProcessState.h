#pragma once

namespace Oriel {

/// Everything the process keeps outside its scenes: the static services of
/// every layer and the game's own counters. A fresh process starts with all
/// of it at its start-up values; whatever boots several games in one process
/// (the measuring runs, the test harness, fixtures) calls Reset between them,
/// so one game never leaks into the next.
///
/// A new static service adds its reset here (layers up to this library) or,
/// above it, registers one beside its state with a Registration.
class ProcessState {
public:
    /// Back to the start-up values, for every layer.
    static void Reset();

    /// For state in the layers above this library, which it cannot name:
    /// a namespace-scope object in the file that owns the state.
    struct Registration {
        Registration(const char* name, void (*reset)());
    };
};

}  // namespace Oriel
