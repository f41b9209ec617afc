#pragma once
#include "platform/HostedModule.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform {

/// The list of module classes the host discovers at launch. Module libraries
/// join it once, before the host starts; the host creates one instance of
/// every entry.
class ModuleRegistry {
public:
    using Factory = std::function<HostedModule()>;
    struct Entry {
        std::string typeName;
        Factory create;
    };

    /// Adds a module class; a second entry of the same name is ignored.
    void Add(std::string typeName, Factory create);
    bool Contains(const std::string& typeName) const;
    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

    /// The process's registry, which the default host reads.
    static ModuleRegistry& Global();

private:
    std::vector<Entry> entries_;
};

}  // namespace Platform
