#pragma once
#include "core/LevelFault.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Mintfall {

/// Thrown when a level description cannot be used: the file is missing or
/// malformed, or it has faults of severity Error. The level start catches it.
class LevelDataError : public std::runtime_error {
public:
    LevelDataError(std::string file, std::vector<LevelFault> faults);

    /// The file or resource the level came from ("" when built in code).
    const std::string& File() const { return file_; }
    const std::vector<LevelFault>& Faults() const { return faults_; }

private:
    std::string file_;
    std::vector<LevelFault> faults_;
};

}  // namespace Mintfall
