/*
 * Keeps at most one error for the whole process, which Report stores only into an empty slot and
 * Take or Reset clears.
 */
#include "engine/FrameErrors.h"

#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace Engine {
namespace {
std::optional<FrameErrors::Error>& Kept() {
    static std::optional<FrameErrors::Error> kept;
    return kept;
}
}  // namespace

void FrameErrors::Report(std::string doing, std::string what, bool logged) {
    if (!Kept()) Kept() = Error{std::move(doing), std::move(what), logged};
}

std::optional<FrameErrors::Error> FrameErrors::Take() {
    std::optional<Error> error = std::move(Kept());
    // A moved-from optional still holds a value, so without this reset the next Report would be
    // dropped.
    Kept().reset();
    return error;
}

void FrameErrors::Reset() { Kept().reset(); }

namespace {
const ProcessState::Registration frameErrorsRegistration{"FrameErrors", ProcessState::Stage::Engine, &FrameErrors::Reset,
                                              [] { return nlohmann::json{{"kept", Kept().has_value()}}; }};
}  // namespace

}  // namespace Engine
