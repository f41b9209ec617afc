#pragma once
#include <optional>
#include <string>

namespace Engine {

/// Errors that escaped the work of a frame (a timed task, an update), kept for
/// the application's frame loop, which alone decides what the player is told.
/// The first one is kept until it is taken: what follows from it says less.
class FrameErrors {
public:
    struct Error {
        std::string doing;  // what the game was doing, in words
        std::string what;   // the error's own message
        bool logged = false;  // the reporter has already written the log line
    };
    static void Report(std::string doing, std::string what, bool logged = false);
    /// The error kept since the last Take, if any.
    static std::optional<Error> Take();
    static void Reset();
};

}  // namespace Engine
