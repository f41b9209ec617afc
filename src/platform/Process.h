#pragma once
#include <string>
#include <vector>

namespace Platform {

/// Starting other programs of the desktop. Arguments go to the program as
/// they are, through fork and exec: no shell ever reads them.
class Process {
public:
    /// The full path of `name` found on PATH, or empty.
    static std::string FindExecutable(const std::string& name);
    /// Runs `argv` (argv[0] a path or a name looked up on PATH) with its
    /// standard streams on /dev/null and waits for it. Returns its exit
    /// status, or -1 when it could not be started or did not exit normally.
    static int Run(const std::vector<std::string>& argv);
};

}  // namespace Platform
