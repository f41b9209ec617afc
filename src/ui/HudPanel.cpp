/*
 * Turns a HudPanel into the lower-case word it is printed as.
 */
#include "ui/HudPanel.h"

#include <ostream>

namespace Mintfall {

const char* HudPanelName(HudPanel panel) {
    switch (panel) {
        case HudPanel::Win: return "win";
        case HudPanel::Lose: return "lose";
        case HudPanel::Revive: return "revive";
        case HudPanel::Retry: return "retry";
        case HudPanel::None: break;
    }
    // None and any value outside the enumerators end up here, so a valid string is returned.
    return "none";
}

std::ostream& operator<<(std::ostream& out, HudPanel panel) { return out << HudPanelName(panel); }

}  // namespace Mintfall
