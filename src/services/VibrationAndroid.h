#pragma once
#include "platform/HapticView.h"

#include <memory>

namespace Oriel {

/// The bridge to the current activity's content view, which performs the
/// feedback. Without a view every call fails softly.
class VibrationAndroid {
public:
    /// Reaches the content view; logs when it cannot.
    VibrationAndroid();

    /// Plays `constant` even when the device's touch feedback is switched off;
    /// false when it did not play.
    bool PerformHapticFeedback(int constant);
    bool IsHapticFeedbackEnabled();
    void SetHapticFeedbackEnabled(bool value);
    bool HasView() const { return view != nullptr; }

private:
    std::unique_ptr<Platform::HapticView> view;
};

}  // namespace Oriel
