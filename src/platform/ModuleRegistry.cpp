/*
 * Keeps factories by type name in the order they were added, with one registry shared through
 * Global().
 */
#include "platform/ModuleRegistry.h"

#include <algorithm>

namespace Platform {

void ModuleRegistry::Add(std::string typeName, Factory create) {
    if (Contains(typeName)) return;
    entries_.push_back({std::move(typeName), std::move(create)});
}

bool ModuleRegistry::Contains(const std::string& typeName) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.typeName == typeName; });
}

// Built on first call, so code running during static initialization can already use it.
ModuleRegistry& ModuleRegistry::Global() {
    static ModuleRegistry registry;
    return registry;
}

}  // namespace Platform
