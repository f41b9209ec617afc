/*
 * Wraps the content view so that a missing view or a throwing call ends in a false result or a log
 * line, not in an exception for the caller. The view is looked up once, in the constructor, so an
 * instance that found none stays without one.
 */
#include "services/VibrationAndroid.h"

#include "engine/Log.h"
#include "services/HapticFeedbackConstants.h"

#include <stdexcept>

namespace Oriel {

VibrationAndroid::VibrationAndroid() {
    try {
        view = Platform::HapticPlatform::FindContentView();
    } catch (...) {
        view.reset();
    }
    if (!view) Engine::Log::Error("HapticFeedback: failed to create View object");
}

bool VibrationAndroid::PerformHapticFeedback(int constant) {
    // A haptic that did not play is no news worth a log line on every tap.
    try {
        // The null test comes first, so a missing view gives false without a throw.
        return view && view->performHapticFeedback(constant, HapticFeedbackConstants::FLAG_IGNORE_GLOBAL_SETTING);
    } catch (...) {
        return false;
    }
}

bool VibrationAndroid::IsHapticFeedbackEnabled() {
    try {
        // Thrown only to reach the handler below: a missing view and a failing call share one log
        // line and one result.
        if (!view) throw std::runtime_error("no view");
        return view->isHapticFeedbackEnabled();
    } catch (...) {
        Engine::Log::Error("HapticFeedback: failed to retrieve isHapticFeedbackEnabled");
        return false;
    }
}

void VibrationAndroid::SetHapticFeedbackEnabled(bool value) {
    try {
        if (!view) throw std::runtime_error("no view");
        view->setHapticFeedbackEnabled(value);
    } catch (...) {
        Engine::Log::Error("HapticFeedback: failed to set hapticFeedbackEnabled");
    }
}

}  // namespace Oriel
