#pragma once
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

namespace Engine {

/// Sections of the `--dump-state` JSON. Whoever owns a piece of state that a
/// test or a tool wants to read registers a writer for it at start-up; the
/// application writes them all into one object.
class StateDump {
public:
    using Writer = std::function<void(nlohmann::json&)>;
    /// Registering a name again replaces its writer (every boot registers anew).
    static void AddSection(std::string name, Writer writer);
    /// Every section's keys, in the order of their names.
    static void WriteSections(nlohmann::json& out);
    static void Clear();
};

}  // namespace Engine
