#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace Engine {

/// Everything the process keeps outside its scenes: the static services of
/// every layer and the game's own counters. A fresh process starts with all
/// of it at its start-up values; whatever boots several games in one process
/// (the measuring runs, the test harness, fixtures) calls Reset between them,
/// so one game never leaks into the next.
///
/// Each piece registers itself beside its state, with its reset and a
/// description of what it holds, so a new piece cannot be left out of the
/// reset in some other file; the tests compare the descriptions of a fresh
/// process with those after a game and a reset.
class ProcessState {
public:
    /// The order pieces are put back in, earlier first (by name within a stage).
    enum class Stage {
        Hosts,     ///< module hosts, whose modules may still call the services
        Services,  ///< static services: some still hold objects of the runtime or files of the data folder
        Game,      ///< the game's own counters
        Engine,    ///< engine-wide tables
        Store,     ///< the key-value store, read again from the default data folder once that is back
    };
    using ResetFunction = void (*)();
    /// What the piece holds, as plain values (counts, flags, names).
    using DescribeFunction = nlohmann::json (*)();

    /// A namespace-scope object in the file that owns the state.
    struct Registration {
        Registration(const char* name, Stage stage, ResetFunction reset, DescribeFunction describe);
    };

    /// Back to the start-up values, for every registered piece.
    static void Reset();
    /// Every piece's description, by name.
    static nlohmann::json Dump();
    static std::vector<std::string> Names();
};

}  // namespace Engine
