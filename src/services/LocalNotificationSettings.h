#pragma once
#include "platform/SettingsRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Oriel {

/// What the reminders say and how often they come.
class LocalNotificationSettings : public Platform::SettingsRecord {
public:
    /// Longer texts (in bytes of UTF-8) are left out of a record: a reminder is a line, not a letter.
    static constexpr size_t MaxTextLength = 240;
    /// A year between reminders is as far apart as they may be.
    static constexpr int32_t MaxIntervalInHours = 24 * 365;

    bool enableLocalNotification = false;
    int32_t intervalInHours = 24;
    std::vector<std::string> notifications;

    /// Refuses (std::invalid_argument) a field of the wrong type and an
    /// interval below one hour or above a year; leaves out, with a warning,
    /// texts that are empty or too long.
    void Read(const nlohmann::json& record) override;
    nlohmann::json Write() const override;
    std::unique_ptr<Platform::SettingsRecord> Clone() const override {
        return std::make_unique<LocalNotificationSettings>(*this);
    }
};

}  // namespace Oriel
