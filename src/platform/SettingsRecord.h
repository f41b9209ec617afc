#pragma once
#include <nlohmann/json.hpp>

#include <memory>

namespace Platform {

/// Base of every module's settings record. The host reads the authored record
/// `assets/settings/<Name>.json` into a copy of the module's current record
/// and hands that over with the module's `ApplySettings`.
class SettingsRecord {
public:
    virtual ~SettingsRecord() = default;
    /// Takes the fields present in `record`; absent fields keep their values.
    /// Throws std::invalid_argument naming the field when one has the wrong type.
    virtual void Read(const nlohmann::json& record) = 0;
    virtual nlohmann::json Write() const = 0;
    virtual std::unique_ptr<SettingsRecord> Clone() const = 0;
};

/// An empty record, for modules whose settings carry nothing.
class EmptySettingsRecord : public SettingsRecord {
public:
    void Read(const nlohmann::json&) override {}
    nlohmann::json Write() const override { return nlohmann::json::object(); }
    std::unique_ptr<SettingsRecord> Clone() const override { return std::make_unique<EmptySettingsRecord>(*this); }
};

}  // namespace Platform
