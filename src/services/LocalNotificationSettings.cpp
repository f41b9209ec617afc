/*
 * Converts the reminder settings from and to JSON. Read fills a copy and assigns it to the object
 * at the very end, so a refused record leaves the settings as they were. Write produces the same
 * three fields that Read looks for.
 */
#include "services/LocalNotificationSettings.h"

#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Oriel {

void LocalNotificationSettings::Read(const nlohmann::json& record) {
    const std::string who = "LocalNotification settings: ";
    if (!record.is_object()) throw std::invalid_argument(who + "the record must be a JSON object");
    // Starting from the current values lets a record be partial: one with just intervalInHours 48
    // keeps the switch and the texts.
    LocalNotificationSettings next = *this;
    if (auto it = record.find("enableLocalNotification"); it != record.end()) {
        if (!it->is_boolean()) throw std::invalid_argument(who + "enableLocalNotification must be true or false");
        next.enableLocalNotification = it->get<bool>();
    }
    if (auto it = record.find("intervalInHours"); it != record.end()) {
        // JSON 24.0 is a floating-point number to the parser and is refused; 24 passes.
        if (!it->is_number_integer()) throw std::invalid_argument(who + "intervalInHours must be a whole number");
        // Read as 64 bits so that the range test sees the real value: narrowed to 32 bits first,
        // 4294967297 would become 1 and pass.
        const auto hours = it->get<int64_t>();
        // Zero or negative hours would fire the whole series at once, or in the past.
        if (hours < 1 || hours > MaxIntervalInHours)
            throw std::invalid_argument(who + "intervalInHours must be from 1 to " + std::to_string(MaxIntervalInHours) +
                                        ", but it is " + std::to_string(hours));
        next.intervalInHours = static_cast<int32_t>(hours);
    }
    if (auto it = record.find("notifications"); it != record.end()) {
        if (!it->is_array()) throw std::invalid_argument(who + "notifications must be a list of texts");
        // A list in the record replaces the old texts rather than adding to them, and an empty
        // list leaves none.
        next.notifications.clear();
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& t = (*it)[i];
            if (!t.is_string())
                throw std::invalid_argument(who + "notifications[" + std::to_string(i) + "] must be text");
            const std::string text = t.get<std::string>();
            // An empty text would end the series early; an endless one has no place on a screen.
            if (text.empty() || text.size() > MaxTextLength) {
                Engine::Log::Warningf("{}notifications[{}] is {} bytes long (1 to {} allowed); it is left out", who,
                                      i, text.size(), MaxTextLength);
                // One unusable text does not reject the record, unlike an entry of the wrong type,
                // which throws above.
                continue;
            }
            next.notifications.push_back(text);
        }
    }
    *this = std::move(next);
}

nlohmann::json LocalNotificationSettings::Write() const {
    return {{"enableLocalNotification", enableLocalNotification},
            {"intervalInHours", intervalInHours},
            {"notifications", notifications}};
}

}  // namespace Oriel
