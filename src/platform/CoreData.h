#pragma once
#include <string>

namespace Platform {

/// What the host tells its core modules about itself at start-up.
struct CoreData {
    std::string hostVersion = "1.0.0";
    /// Where authored settings records are read from.
    std::string settingsDirectory;
};

}  // namespace Platform
