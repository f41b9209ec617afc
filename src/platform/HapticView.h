#pragma once
#include <functional>
#include <memory>

namespace Platform {

/// The app's content view as the mobile platform's haptic interface shows it:
/// the three calls the game makes on it, named as the platform names them.
class HapticView {
public:
    virtual ~HapticView() = default;
    /// Plays one of the platform's feedback constants; false when it did not play.
    virtual bool performHapticFeedback(int feedbackConstant, int flags) = 0;
    virtual bool isHapticFeedbackEnabled() = 0;
    virtual void setHapticFeedbackEnabled(bool enabled) = 0;
};

/// Whether the game runs on a mobile platform, and the bridge to its current
/// activity's content view. The desktop is no mobile platform and has no such
/// view; a mobile build (or a test) installs its bridge here.
class HapticPlatform {
public:
    /// Reaches the content view. May throw or answer null when the
    /// platform's objects cannot be obtained.
    using ViewFinder = std::function<std::unique_ptr<HapticView>()>;

    static bool IsMobilePlatform();
    /// The content view of the current activity, or null on the desktop.
    /// Throws whatever the installed bridge throws.
    static std::unique_ptr<HapticView> FindContentView();

    /// Makes this a mobile platform whose content view `finder` reaches.
    static void InstallMobileBridge(ViewFinder finder);
    /// Back to the desktop (tests).
    static void Reset();
};

}  // namespace Platform
