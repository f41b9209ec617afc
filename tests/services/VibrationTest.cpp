/*
 * Checks that Vibration turns each feedback call into a haptic constant on the platform's view,
 * and only while the setting kept in SecurePrefs is on. FakeMobileHaptics stands in for the mobile
 * platform, and its record shows what reached the view; without it the desktop applies and nothing
 * plays. The last case also calls VibrationAndroid directly, to see how a view that throws ends in
 * false results and log lines.
 */
#include "engine/Log.h"
#include "platform/HapticView.h"
#include "services/HapticFeedbackConstants.h"
#include "services/SecurePrefs.h"
#include "services/Vibration.h"
#include "services/VibrationAndroid.h"
#include "support/FakeMobileHaptics.h"
#include "support/StartedStoreFixture.h"

#include <gmock/gmock.h>

using Oriel::HapticFeedbackConstants;
using Oriel::SecurePrefs;
using Oriel::Vibration;
using TestSupport::FakeMobileHaptics;
using testing::ElementsAre;

namespace {

class VibrationTest : public TestSupport::StartedStoreFixture {
protected:
    void TearDown() override {
        // Vibration keeps its view between calls, so it is reset here, before the base fixture's
        // own teardown, and the next case starts without this one's view.
        Vibration::Reset();
        StartedStoreFixture::TearDown();
    }
};

TEST_F(VibrationTest, EachFeedbackKindPerformsItsConstantIgnoringTheSystemSetting) {
    FakeMobileHaptics phone;
    phone.record().viewEnabled = false;  // the device's own touch feedback is off
    Vibration::SetIsEnabled(true);
    const struct {
        const char* kind;
        void (*call)();
        int constant;
    } cases[] = {
        {"Tick", Vibration::Tick, HapticFeedbackConstants::CONTEXT_CLICK},
        {"Click", Vibration::Click, HapticFeedbackConstants::VIRTUAL_KEY},
        {"MediumClick", Vibration::MediumClick, HapticFeedbackConstants::KEYBOARD_TAP},
        {"HeavyClick", Vibration::HeavyClick, HapticFeedbackConstants::LONG_PRESS},
        {"Vibrate", Vibration::Vibrate, HapticFeedbackConstants::VIRTUAL_KEY},
    };
    // Click and Vibrate share VIRTUAL_KEY, so the constant alone would not tell which row failed;
    // the trace names it. Clearing the list leaves each row with exactly one entry to match.
    for (auto& c : cases) {
        SCOPED_TRACE(c.kind);
        phone.record().performed.clear();
        c.call();
        EXPECT_THAT(phone.record().performed,
                    ElementsAre(FakeMobileHaptics::Performed{c.constant, HapticFeedbackConstants::FLAG_IGNORE_GLOBAL_SETTING}));
    }
    EXPECT_EQ(phone.record().viewsMade, 1) << "the view is reached once and kept";
}

TEST_F(VibrationTest, WithHapticsOffOrNeverSetNoFeedbackReachesTheView) {
    FakeMobileHaptics phone;
    // The missing key makes the first Click a test of the default, while the five calls after
    // SetIsEnabled(false) test a stored false. The record is read once, after all six.
    ASSERT_FALSE(SecurePrefs::HasKey(Vibration::PrefsVibrationIsEnabled));
    EXPECT_FALSE(Vibration::IsEnabled());
    Vibration::Click();
    Vibration::SetIsEnabled(false);
    for (auto call : {Vibration::Tick, Vibration::Click, Vibration::MediumClick, Vibration::HeavyClick, Vibration::Vibrate})
        call();
    EXPECT_TRUE(phone.record().performed.empty());
    // The setting lives in the store, so it comes back on the next launch.
    Vibration::SetIsEnabled(true);
    Relaunch();
    EXPECT_TRUE(Vibration::IsEnabled());
}

TEST_F(VibrationTest, OnTheDesktopNothingIsAvailableAndNothingPlays) {
    Platform::HapticPlatform::Reset();
    // Turned on so that the silence below comes from the platform and not from the setting.
    Vibration::SetIsEnabled(true);
    Engine::LogCapture log;
    EXPECT_FALSE(Platform::HapticPlatform::IsMobilePlatform());
    EXPECT_FALSE(Vibration::IsAvailable());
    Vibration::Click();
    Vibration::HeavyClick();
    EXPECT_TRUE(log.Lines().empty()) << "a desktop is not a phone that failed";
}

TEST_F(VibrationTest, AvailabilityFollowsTheViewsOwnSetting) {
    FakeMobileHaptics phone;
    EXPECT_TRUE(Vibration::IsAvailable());
    // The view reads this flag from the shared record on each query, so the change shows without a
    // new view.
    phone.record().viewEnabled = false;
    EXPECT_FALSE(Vibration::IsAvailable());
}

TEST_F(VibrationTest, AViewThatCannotBeReachedOrFailsIsReportedAndNeverThrows) {
    {
        // Scoped so that its destructor runs before the next fake is built; run later, it would
        // take away the bridge that the next one had installed.
        FakeMobileHaptics unreachable(false);
        Vibration::SetIsEnabled(true);
        Engine::LogCapture log;
        EXPECT_FALSE(Vibration::IsAvailable());
        Vibration::Click();
        // The match is exact, so the failed creation is logged once although two calls wanted the
        // view.
        EXPECT_THAT(log.Texts(Engine::LogLevel::Error),
                    ElementsAre("HapticFeedback: failed to create View object",
                                "HapticFeedback: failed to retrieve isHapticFeedbackEnabled"));
    }
    FakeMobileHaptics detached;
    // This view can be created but throws from each of its methods, unlike the one above, which is
    // never made.
    detached.record().failCalls = true;
    Oriel::VibrationAndroid bridge;
    Engine::LogCapture log;
    EXPECT_FALSE(bridge.PerformHapticFeedback(HapticFeedbackConstants::VIRTUAL_KEY));
    EXPECT_TRUE(log.Lines().empty()) << "a feedback that did not play is swallowed";
    // Unlike a lost feedback, a failed query or change of the view's setting is logged, and the
    // query falls back to false.
    EXPECT_FALSE(bridge.IsHapticFeedbackEnabled());
    bridge.SetHapticFeedbackEnabled(true);
    EXPECT_THAT(log.Texts(Engine::LogLevel::Error),
                ElementsAre("HapticFeedback: failed to retrieve isHapticFeedbackEnabled",
                            "HapticFeedback: failed to set hapticFeedbackEnabled"));
}

}  // namespace
