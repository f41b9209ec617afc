#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Platform {

/// One JSON object per line, appended to a file of the persistent data
/// directory. The platform's event sinks write through it; a sink must never
/// disturb play, so a failed write warns once and the sink keeps going.
class JsonLinesFile {
public:
    explicit JsonLinesFile(std::string fileName) : fileName_(std::move(fileName)) {}

    /// Appends `line` with the wall-clock time in milliseconds as "time_ms".
    void Append(nlohmann::json line);
    /// The file in the current persistent data directory.
    std::string Path() const;
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }
    /// Warns again on the next failure (tests, a new data directory).
    void ResetWarning() { warned_ = false; }

private:
    std::string fileName_;
    bool enabled_ = true;
    bool warned_ = false;
};

}  // namespace Platform
