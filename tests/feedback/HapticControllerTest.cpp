/*
 * Drives a haptics controller through real button taps and the currency effects' static events,
 * then reads the fake phone's record of what was performed. The setting lives in the secure store,
 * so the tests vary whether Start runs before or after the controller is created. Frames have to
 * run in between, because the controller does its setup as the runtime steps.
 */
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiScene.h"
#include "feedback/HapticController.h"
#include "services/CurrencyEffectManager.h"
#include "services/HapticFeedbackConstants.h"
#include "services/SecurePrefs.h"
#include "services/Vibration.h"
#include "services/ui/ButtonEx.h"
#include "support/FakeMobileHaptics.h"
#include "services/SecurePrefsTestSupport.h"

#include <gmock/gmock.h>

using Mintfall::HapticController;
using Oriel::SecurePrefs;
using Oriel::Vibration;
using testing::ElementsAre;

namespace {

constexpr int Click = Oriel::HapticFeedbackConstants::VIRTUAL_KEY;

class HapticControllerTest : public StoreTest::StoreFixture {
protected:
    // Screen state is global, so it is put back here. The runtime and the phone are members and
    // still exist at this point; they go when the fixture is destroyed.
    void TearDown() override {
        Engine::Screen::Reset();
        StoreFixture::TearDown();
    }
    Oriel::UI::ButtonEx* MakeButton() {
        auto* canvas = UiScene::MakeCanvas();
        auto* b = UiScene::MakeImage(canvas->transform(), "ok", {}, {200, 200})
                      ->gameObject()
                      .AddComponent<Oriel::UI::ButtonEx>();
        // Lays the canvas out at once, so a tap can find the button even if no frame has run since
        // it was made.
        Engine::UI::Canvas::ForceUpdateCanvases();
        return b;
    }
    // Press and release go in as two separate steps at one point. (540, 960) is the middle of a
    // 1080 by 1920 screen, which falls inside the centred 200 by 200 button.
    void Tap() {
        auto& events = Engine::UI::EventSystem::Ensure();
        events.Process(true, false, {540, 960});
        events.Process(false, true, {540, 960});
    }

    Engine::Runtime rt;
    TestSupport::FakeMobileHaptics phone;
};

TEST_F(HapticControllerTest, ANewPlayerGetsHapticsOnceTheStoreHasLoadedAndButtonsClick) {
    auto* controller = Engine::GameObject::Create("HapticController")->AddComponent<HapticController>();
    auto* button = MakeButton();
    rt.RunFrames(3);
    // The store starts later than the controller, as it may at launch.
    EXPECT_FALSE(HapticController::Enable());
    ASSERT_EQ(Start(), "");
    // One frame after the store starts is enough for the waiting controller to notice it and save
    // the default.
    rt.RunFrames(1);
    EXPECT_TRUE(SecurePrefs::HasKey(Vibration::PrefsVibrationIsEnabled));
    EXPECT_TRUE(HapticController::Enable());

    Tap();
    EXPECT_THAT(phone.Constants(), ElementsAre(Click));
    button->interactable = false;
    Tap();
    EXPECT_THAT(phone.Constants(), ElementsAre(Click)) << "a refused press gives no click";
    button->interactable = true;

    // The button stays interactable, so silence after this can only come from the controller
    // having let go of the click event.
    Engine::Runtime::Instance().DestroyImmediate(&controller->gameObject());
    Tap();
    EXPECT_THAT(phone.Constants(), ElementsAre(Click)) << "a destroyed controller no longer listens";
}

TEST_F(HapticControllerTest, CurrencyIconsClickAsTheyBurstOutAndLandOnEitherKindOfCanvas) {
    ASSERT_EQ(Start(), "");
    auto* controller = Engine::GameObject::Create("HapticController")->AddComponent<HapticController>();
    rt.RunFrames(1);
    Oriel::CurrencyEffectOverlay::OnSpawn().Invoke();
    Oriel::CurrencyEffectOverlay::OnArrive().Invoke();
    Oriel::CurrencyEffectScreenSpace::OnSpawn().Invoke();
    Oriel::CurrencyEffectScreenSpace::OnArrive().Invoke();
    EXPECT_THAT(phone.Constants(), ElementsAre(Click, Click, Click, Click));
    Engine::Runtime::Instance().DestroyImmediate(&controller->gameObject());
    Oriel::CurrencyEffectOverlay::OnSpawn().Invoke();
    // The count stays at the four from before: the static event outlives the controller, which
    // must have unsubscribed.
    EXPECT_EQ(phone.Constants().size(), 4u);
}

TEST_F(HapticControllerTest, APlayersChoiceOfNoHapticsIsKept) {
    ASSERT_EQ(Start(), "");
    // Saved before the controller exists, so its startup finds a stored value and must not replace
    // it with the default for new players.
    HapticController::SetEnable(false);
    Engine::GameObject::Create("HapticController")->AddComponent<HapticController>();
    MakeButton();
    rt.RunFrames(2);
    EXPECT_FALSE(HapticController::Enable());
    Tap();
    EXPECT_TRUE(phone.record().performed.empty());
}

}  // namespace
