/*
 * Builds the exception's what() text, one line per fault, and keeps the faults themselves for
 * callers.
 */
#include "core/LevelDataError.h"

namespace Mintfall {

namespace {
std::string JoinFaults(const std::string& file, const std::vector<LevelFault>& faults) {
    std::string s;
    for (const LevelFault& f : faults) {
        if (!s.empty()) s += '\n';
        s += f.Describe(file);
    }
    return s.empty() ? file + ": level data fault" : s;
}
}  // namespace

// The base is initialised first, so the text is built before both arguments are moved from.
LevelDataError::LevelDataError(std::string file, std::vector<LevelFault> faults)
    : std::runtime_error(JoinFaults(file, faults)), file_(std::move(file)), faults_(std::move(faults)) {}

}  // namespace Mintfall
