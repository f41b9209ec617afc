#pragma once
#include "platform/SettingsRecord.h"

#include <string>

namespace Oriel {

/// A module that takes a settings record from the host.
class SettingsProvider {
public:
    virtual ~SettingsProvider() = default;
    /// The record's name; the host reads assets/settings/<Name>.json.
    virtual std::string Name() const = 0;
    virtual const Platform::SettingsRecord& GetSettings() const = 0;
    /// Replaces the record. Throws std::invalid_argument for a record of another module.
    virtual void ApplySettings(const Platform::SettingsRecord& record) = 0;
};

}  // namespace Oriel
