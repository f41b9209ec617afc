/*
 * Builds custom analytics events that carry a second event name for attribution, and fires the one
 * for a displayed app-open ad.
 */
#include "services/KestrelCustomGameEvent.h"

#include <nlohmann/json.hpp>

namespace Oriel {

KestrelCustomGameEvent::KestrelCustomGameEvent(std::string eventName, std::string attributionPayload_,
                                               nlohmann::json additionalData, bool isCalledExplicitly)
    : GameEvent(std::move(additionalData), isCalledExplicitly), attributionPayload(std::move(attributionPayload_)) {
    SetEventType(Platform::GameEventType::Custom);
    SetEventName(std::move(eventName));
}

void KestrelCustomGameEvent::AppOpenShow(const std::string& network, const nlohmann::json& additionalData) {
    // Analytics gets "AppOpenShow", while GetAttributionPayloadEventName returns "app_open_show"
    // for the same event.
    KestrelCustomGameEvent e("AppOpenShow", "app_open_show", additionalData, false);
    e.AddParameter("network", network, false);
    e.Fire();
}

}  // namespace Oriel
