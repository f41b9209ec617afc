#pragma once
#include "platform/SettingsRecord.h"

namespace Oriel {

/// Haptics have nothing to configure; the host still wants a record.
class VibrationSettings : public Platform::SettingsRecord {
public:
    void Read(const nlohmann::json&) override {}
    nlohmann::json Write() const override { return nlohmann::json::object(); }
    std::unique_ptr<Platform::SettingsRecord> Clone() const override {
        return std::make_unique<VibrationSettings>(*this);
    }
};

}  // namespace Oriel
