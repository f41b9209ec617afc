#pragma once
#include "platform/SettingsRecord.h"

namespace Oriel {

/// The session counter has nothing to configure; the host still wants a record.
class SessionManagerSettings : public Platform::SettingsRecord {
public:
    void Read(const nlohmann::json&) override {}
    nlohmann::json Write() const override { return nlohmann::json::object(); }
    std::unique_ptr<Platform::SettingsRecord> Clone() const override {
        return std::make_unique<SessionManagerSettings>(*this);
    }
};

}  // namespace Oriel
