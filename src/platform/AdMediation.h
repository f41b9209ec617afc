#pragma once

namespace Platform {

/// Stand-in for the ad mediation SDK, reduced to its initialisation query: it
/// initialises at once when the application starts and carries no ad
/// inventory, so nothing waits on it and no ad is ever ready.
class AdMediation {
public:
    /// What the application calls at start-up; later calls do nothing.
    static void Initialize();
    static bool IsInitialized();
    /// Back to not initialised (tests).
    static void Reset();
};

}  // namespace Platform
