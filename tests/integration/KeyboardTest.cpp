// The keyboard in the running game: Esc and Enter act on the window on top
// (or open the pause panel), F11 asks for full screen, 1 2 3 press boosters.
#include "GameHarness.h"

#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/PileHover.h"
#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/NativeDialog.h"
#include "services/ui/ButtonEx.h"
#include "ui/DialogUIController.h"
#include "ui/InGameUIController.h"
#include "ui/RetryUIController.h"
#include "ui/SettingsUIController.h"

#include <gtest/gtest.h>

using namespace Engine;
using Mintfall::GameController;
using Mintfall::UI::SettingsUIController;

namespace {

class KeyboardTest : public TestSupport::GameHarness {
protected:
    void SetUp() override {
        Boot();
        ASSERT_GT(StepUntil(PlayIsOpen, 3000),
                  0);
    }
    void Key(Engine::Key k, int frames = 2) {
        Input::InjectKey(k);
        for (int i = 0; i < frames; ++i) game->Step();
    }
};

TEST_F(KeyboardTest, EscOpensThePausePanelAndClosesTheWindowOnTopEvenWhileItOpens) {
    auto* settings = SettingsUIController::Instance();
    ASSERT_NE(settings, nullptr);
    Key(Key::Escape);
    EXPECT_TRUE(settings->IsShowing());
    EXPECT_TRUE(Time::IsPaused());
    // Still scaling in: Esc closes it all the same, and the game runs on.
    Key(Key::Escape);
    EXPECT_FALSE(settings->IsShowing());
    EXPECT_FALSE(Time::IsPaused());
    StepUntil([&] { return !settings->rectPopup->gameObject().activeSelf(); }, 60);

    // The retry popup: Esc is its cancel button.
    Mintfall::InGameUIController::Instance()->ButtonRetry_OnClick();
    auto* retry = Mintfall::RetryUIController::Instance();
    ASSERT_TRUE(retry->IsShowing());
    Key(Key::Escape);
    EXPECT_FALSE(retry->IsShowing());
    EXPECT_FALSE(settings->IsShowing()) << "the key went to the popup, not to the pause panel";
}

TEST_F(KeyboardTest, EnterPressesTheMainButtonOnlyOnceItCanBeClicked) {
    Platform::NativeDialog::Show("Oops", "No ads available, please try again later.", "Ok");
    auto* dialog = Mintfall::UI::DialogUIController::Instance();
    ASSERT_TRUE(dialog->IsShowing());
    Key(Key::Return, 1);
    EXPECT_TRUE(dialog->IsShowing()) << "the button is not clickable while the panel scales in";
    ASSERT_GT(StepUntil([&] { return dialog->button->interactable; }, 60), 0);
    Key(Key::Space);
    EXPECT_FALSE(dialog->IsShowing());
    // Nothing open: Enter does nothing at all.
    Key(Key::Return);
    EXPECT_FALSE(SettingsUIController::Instance()->IsShowing());
    EXPECT_EQ(Mintfall::InGameUIController::ShowingPanel(), Mintfall::HudPanel::None);
}

TEST_F(KeyboardTest, DigitsPressTheBoosterButtonsAndF11AsksForFullScreen) {
    auto* bar = Mintfall::BoosterUIController::Instance();
    ASSERT_NE(bar, nullptr);
    const auto buttons = bar->bottomElementContainer->gameObject().GetComponentsInChildren<Mintfall::BoosterUI>();
    ASSERT_GE(buttons.size(), 1u);
    int tries = 0;
    buttons[0]->onTryActivate.Add([&tries] { ++tries; });
    const bool clickable = buttons[0]->Button() && buttons[0]->Button()->IsInteractable();
    Key(Key::Alpha1);
    EXPECT_EQ(tries, clickable ? 1 : 0);
    // Headless there is no window to fill the screen with: asked, nothing breaks.
    Key(Key::F11);
    EXPECT_FALSE(Screen::fullScreen());
}

}  // namespace

namespace {

TEST_F(KeyboardTest, ThePileUnderTheMouseGlowsWhenAClickWouldTakeIt) {
    auto hover = Runtime::Instance().FindObjectsOfType<Mintfall::PileHover>();
    ASSERT_EQ(hover.size(), 1u);
    // The mouse over a coin of a pile that a click would take.
    Mintfall::Group* target = nullptr;
    Vector2 at{};
    for (Mintfall::Coin* c : Runtime::Instance().FindObjectsOfType<Mintfall::Coin>()) {
        const Vector3 s = GameController::GameCamera()->WorldToScreenPoint(c->transform().position());
        Mintfall::Coin* picked = GameController::Instance()->PickCoin({s.x, s.y});
        if (picked && picked->GetGroup() && picked->GetGroup()->IsCollectible) {
            target = picked->GetGroup();
            at = {s.x, s.y};
            break;
        }
    }
    ASSERT_NE(target, nullptr);
    Input::Inject(InputEvent::PointerMove(at));
    for (int i = 0; i < 3; ++i) game->Step();
    EXPECT_EQ(hover[0]->Hovered(), target);
    // Under the pause panel nothing glows.
    Key(Key::Escape);
    EXPECT_EQ(hover[0]->Hovered(), nullptr);
}

}  // namespace
