#pragma once
#include "engine/Event.h"

namespace Engine {

/// Application life-cycle notifications. The frame loop raises them; static
/// services that are not components (the store, reminders) listen here, while
/// components get the same news through OnApplicationFocus.
struct AppEvents {
    /// true when the application gains focus, false when it loses it (the
    /// player switched away, closed the window or a headless run ended).
    static Event<bool>& FocusChanged() {
        static Event<bool> e;
        return e;
    }
};

}  // namespace Engine
