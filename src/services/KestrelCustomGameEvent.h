#pragma once
#include "platform/GameEvent.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Oriel {

/// The service library's custom analytics event: a named event whose
/// attribution payload names the event the attribution SDK receives.
class KestrelCustomGameEvent : public Platform::GameEvent {
public:
    KestrelCustomGameEvent(std::string eventName, std::string attributionPayload,
                           nlohmann::json additionalData = nullptr, bool isCalledExplicitly = false);

    std::string GetAttributionPayloadEventName() const override { return attributionPayload; }

    /// Reports that an app-open ad was displayed by `network`.
    static void AppOpenShow(const std::string& network, const nlohmann::json& additionalData = nullptr);

    std::string attributionPayload;
};

}  // namespace Oriel
