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
#include "app/GameSettings.h"
#include "TapTargets.h"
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

// A key held down sends its press again and again on some systems; two keys
// can land in one frame. Neither may press a button twice or press through
// the window that the first key closed.
TEST_F(KeyboardTest, AHeldKeyActsOnceAndOneFrameTakesOneKey) {
    auto* settings = SettingsUIController::Instance();
    settings->Show();
    ASSERT_GT(StepUntil([&] { return settings->buttonResume->IsInteractable(); }, 60), 0);
    Platform::NativeDialog::Show("Oops", "No ads available, please try again later.", "Ok");
    auto* dialog = Mintfall::UI::DialogUIController::Instance();
    ASSERT_GT(StepUntil([&] { return dialog->button->interactable; }, 60), 0);

    // Esc and Enter together: the message goes, the pause panel under it stays.
    Input::Inject(InputEvent::KeyDown(Key::Escape));
    Input::Inject(InputEvent::KeyDown(Key::Return));
    game->Step();
    EXPECT_FALSE(dialog->IsShowing());
    EXPECT_TRUE(settings->IsShowing());

    // Enter still held, its press repeated: nothing more.
    for (int i = 0; i < 5; ++i) {
        Input::Inject(InputEvent::KeyDown(Key::Return));
        game->Step();
    }
    EXPECT_TRUE(settings->IsShowing());
    Input::Inject(InputEvent::KeyUp(Key::Return));
    Input::Inject(InputEvent::KeyUp(Key::Escape));
    game->Step();
    Key(Key::Return);
    EXPECT_FALSE(settings->IsShowing()) << "a fresh press acts";
}

}  // namespace

namespace {

// Hover reads as hover: the button under the mouse rises a little and comes
// back to exactly its own size, never holds a scale a panel gives it, and
// stays still with reduced motion (where the tint alone shows it).
TEST_F(KeyboardTest, AButtonUnderTheMouseRisesAndSettlesBack) {
    Oriel::UI::ButtonEx& retry = *Mintfall::InGameUIController::Instance()->buttonRetry;
    const Vector3 rest = retry.transform().localScale();
    const Vector2 over = TestSupport::ElementScreenPoint(retry);
    Input::Inject(InputEvent::PointerMove(over));
    for (int i = 0; i < 10; ++i) game->Step();
    ASSERT_TRUE(retry.IsHovered());
    EXPECT_NEAR(retry.transform().localScale().x, rest.x * (1 + Oriel::UI::ButtonEx::HoverLift), 1e-4f);

    // Pressed while lifted: the press's wobble runs from the lifted size
    // and the lift carries on from there, however many presses come.
    for (int press = 0; press < 3; ++press) {
        Oriel::UI::ButtonEx::OnMouseClick().Invoke(&retry);
        for (int i = 0; i < 30; ++i) game->Step();
    }
    EXPECT_NEAR(retry.transform().localScale().x, rest.x * (1 + Oriel::UI::ButtonEx::HoverLift), 1e-3f);

    Input::Inject(InputEvent::PointerMove({1, 1}));
    for (int i = 0; i < 10; ++i) game->Step();
    EXPECT_EQ(retry.transform().localScale(), rest);

    // Hovered, then hidden by someone else: their scale stands.
    Input::Inject(InputEvent::PointerMove(over));
    for (int i = 0; i < 10; ++i) game->Step();
    retry.transform().SetLocalScale({0, 0, 0});
    for (int i = 0; i < 5; ++i) game->Step();
    EXPECT_EQ(retry.transform().localScale(), (Vector3{0, 0, 0}));
    retry.transform().SetLocalScale(rest);

    Mintfall::GameSettings::SetReducedMotion(true);
    Input::Inject(InputEvent::PointerMove({1, 1}));
    game->Step();
    Input::Inject(InputEvent::PointerMove(over));
    for (int i = 0; i < 10; ++i) game->Step();
    EXPECT_TRUE(retry.IsHovered());
    EXPECT_EQ(retry.transform().localScale(), rest);
    Mintfall::GameSettings::SetReducedMotion(false);
}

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

// Every window the game can show answers Esc and Enter as its own buttons do.
#include "LessonTaps.h"
#include "app/UserData.h"
#include "boosters/Booster.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterEnums.h"
#include "boosters/BoosterShuffle.h"
#include "boosters/BoosterUnlockedPopUpUI.h"
#include "boosters/GetBoosterPopUpController.h"
#include "boosters/GetBoosterPopUpUI.h"
#include "ui/CheatPopupUIController.h"
#include "ui/PanelLoseUIController.h"
#include "ui/PanelWinUIController.h"
#include "ui/ReviveUIController.h"
#include "ui/KeyboardUIController.h"

namespace {

using Mintfall::BoosterType;
using Oriel::UI::ButtonEx;
namespace MUI = Mintfall::UI;

enum class Effect {
    Pressed,    // the window's button was clicked, once
    Closed,     // the window went away
    Swallowed,  // nothing happened, and the key went no further (no pause under it)
};

struct WindowKeyCase {
    const char* name;
    int64_t level;  // on a fresh profile; 0 = the first level
    void (*open)();
    bool (*isOpen)();
    Engine::Key key;
    Effect effect;
    ButtonEx* (*button)();     // the button the key must press, or that must not be pressed
    bool (*ready)() = nullptr;  // waited for before the key; none: the key comes while the window opens
    bool (*after)() = nullptr;  // what else must hold once the key has acted
};
// Printed by name: the bytes gtest prints otherwise hold addresses, which put a
// new test name into ctest on every build and lose its timings and reruns.
void PrintTo(const WindowKeyCase& c, std::ostream* os) { *os << c.name; }

MUI::DialogUIController* Dialog() { return MUI::DialogUIController::Instance(); }
Mintfall::GetBoosterPopUpUI* Offer() { return Mintfall::GetBoosterPopUpController::Instance()->getBoosterPopUpUI.get(); }
Mintfall::BoosterUnlockedPopUpUI* Gift() { return FindObjectOfType<Mintfall::BoosterUnlockedPopUpUI>(); }
Mintfall::BoosterShuffle* Shuffle() {
    return dynamic_cast<Mintfall::BoosterShuffle*>(Mintfall::BoosterController::Instance()->GetBooster(BoosterType::Shuffle));
}
MUI::PanelWinUIController* Win() { return MUI::PanelWinUIController::Instance(); }
MUI::PanelLoseUIController* Lose() { return MUI::PanelLoseUIController::Instance(); }
MUI::ReviveUIController* ReviveUi() { return MUI::ReviveUIController::Instance(); }
Mintfall::RetryUIController* Retry() { return Mintfall::RetryUIController::Instance(); }
MUI::CheatPopupUIController* Debug() { return MUI::CheatPopupUIController::Instance(); }
SettingsUIController* Pause() { return SettingsUIController::Instance(); }
Mintfall::BoosterUIController* Bar() { return Mintfall::BoosterUIController::Instance(); }
bool Clickable(ButtonEx* b) { return b && b->gameObject().activeInHierarchy() && b->IsInteractable(); }
// What an empty undo's tap opens.
void OpenUndoOffer() {
    auto* offer = Mintfall::GetBoosterPopUpController::Instance()->GetPopUpOfType(BoosterType::Undo);
    offer->SetPayment(Mintfall::PaymentMethod::RewardedVideo);
    offer->Show();
}

const WindowKeyCase WindowKeyCases[] = {
    {"DialogEscWhileItOpens", 0, [] { Platform::NativeDialog::Show("Oops", "No ads.", "Ok"); },
     [] { return Dialog()->IsShowing(); }, Key::Escape, Effect::Closed, [] { return Dialog()->button.get(); }},
    {"DialogEnter", 0, [] { Platform::NativeDialog::Show("Oops", "No ads.", "Ok"); },
     [] { return Dialog()->IsShowing(); }, Key::Return, Effect::Pressed, [] { return Dialog()->button.get(); },
     [] { return Clickable(Dialog()->button.get()); }},
    {"PauseSpace", 0, [] { Pause()->Show(); },
     [] { return Pause()->IsShowing(); }, Key::Space, Effect::Pressed,
     [] { return Pause()->buttonResume.get(); },
     [] { return Clickable(Pause()->buttonResume.get()); }},
    {"RetryEscWhileItOpens", 0, [] { Mintfall::InGameUIController::Instance()->ButtonRetry_OnClick(); },
     [] { return Retry()->IsShowing(); }, Key::Escape, Effect::Closed,
     [] { return Retry()->buttonRetry.get(); }},
    {"RetryEnter", 0, [] { Mintfall::InGameUIController::Instance()->ButtonRetry_OnClick(); },
     [] { return Retry()->IsShowing(); }, Key::Return, Effect::Pressed,
     [] { return Retry()->buttonRetry.get(); },
     [] { return Clickable(Retry()->buttonRetry.get()); }},
    {"WinEnter", 0, [] { Win()->Show(); },
     [] { return Win()->IsShowing(); }, Key::Return, Effect::Pressed,
     [] { return Win()->buttonNextLevel.get(); },
     [] { return Clickable(Win()->buttonNextLevel.get()); }},
    {"WinEsc", 0, [] { Win()->Show(); },
     [] { return Win()->IsShowing(); }, Key::Escape, Effect::Swallowed,
     [] { return Win()->buttonNextLevel.get(); },
     [] { return Clickable(Win()->buttonNextLevel.get()); }},
    {"LoseBannerEsc", 0, [] { Lose()->Show(); },
     [] { return Lose()->IsShowing(); }, Key::Escape, Effect::Swallowed,
     [] { return Lose()->buttonRetry.get(); }},
    {"ReviveEsc", 0, [] { ReviveUi()->Show(); },
     [] { return ReviveUi()->IsShowing(); }, Key::Escape, Effect::Pressed,
     [] { return ReviveUi()->buttonClose.get(); },
     [] { return Clickable(ReviveUi()->buttonRevive.get()); }},
    {"ReviveEnter", 0, [] { ReviveUi()->Show(); },
     [] { return ReviveUi()->IsShowing(); }, Key::Return, Effect::Pressed,
     [] { return ReviveUi()->buttonRevive.get(); },
     [] { return Clickable(ReviveUi()->buttonRevive.get()); }},
    {"ReviveEnterWhileItOpens", 0, [] { ReviveUi()->Show(); },
     [] { return ReviveUi()->IsShowing(); }, Key::Return, Effect::Swallowed,
     [] { return ReviveUi()->buttonRevive.get(); }},
    {"OfferEsc", 0,
     OpenUndoOffer,
     [] { return Offer()->IsShowing(); }, Key::Escape, Effect::Pressed, [] { return Offer()->buttonClose.get(); },
     [] { return Clickable(Offer()->buttonClose.get()); }},
    {"OfferEnter", 0,
     OpenUndoOffer,
     [] { return Offer()->IsShowing(); }, Key::Return, Effect::Pressed, [] { return Offer()->buttonBuyWithRv.get(); },
     [] { return Clickable(Offer()->buttonBuyWithRv.get()); }},
    {"GiftEsc", 0, [] { Gift()->Show(true); }, [] { return Gift()->IsShowing(); }, Key::Escape, Effect::Pressed,
     [] { return Gift()->buttonCollect.get(); }, [] { return Clickable(Gift()->buttonCollect.get()); }},
    {"GiftSpace", 0, [] { Gift()->Show(true); }, [] { return Gift()->IsShowing(); }, Key::Space, Effect::Pressed,
     [] { return Gift()->buttonCollect.get(); }, [] { return Clickable(Gift()->buttonCollect.get()); }},
    {"GiftEscWhileItOpens", 0, [] { Gift()->Show(true); }, [] { return Gift()->IsShowing(); }, Key::Escape,
     Effect::Swallowed, [] { return Gift()->buttonCollect.get(); }},
    // Level 2 teaches the tray with a message that a tap puts away.
    {"LessonEsc", 2, [] {}, [] { return TestSupport::ModalLesson() != nullptr; }, Key::Escape, Effect::Closed,
     [] { return static_cast<ButtonEx*>(nullptr); }, [] { return TestSupport::ModalLesson()->IsWaitingForTap(); }},
    {"LessonEnter", 2, [] {}, [] { return TestSupport::ModalLesson() != nullptr; }, Key::Return, Effect::Closed,
     [] { return static_cast<ButtonEx*>(nullptr); }, [] { return TestSupport::ModalLesson()->IsWaitingForTap(); }},
    {"LessonEscWhileItAppears", 2, [] {}, [] { return TestSupport::ModalLesson() != nullptr; }, Key::Escape,
     Effect::Swallowed, [] { return static_cast<ButtonEx*>(nullptr); }},
    {"ShufflePreviewEsc", 12, [] { MUI::KeyboardUIController::PressBooster(2); },
     [] { return Shuffle()->IsAwaitingConfirm(); }, Key::Escape, Effect::Pressed,
     [] { return Shuffle()->GetBoosterUI()->buttonCancel.get(); },
     [] { return Clickable(Shuffle()->GetBoosterUI()->buttonCancel.get()); }},
    // The confirm button forgets its listeners once used: the shuffle going on tells it was pressed.
    {"ShufflePreviewEnter", 12, [] { MUI::KeyboardUIController::PressBooster(2); },
     [] { return Shuffle()->IsAwaitingConfirm(); }, Key::Return, Effect::Closed,
     [] { return static_cast<ButtonEx*>(nullptr); },
     [] { return Clickable(Bar()->buttonConfirmBooster.get()); },
     [] { return Shuffle()->IsActive; }},
    {"DebugEscWhileItOpens", 0, [] { Debug()->Show(); },
     [] { return Debug()->IsShowing(); }, Key::Escape, Effect::Closed,
     [] { return Debug()->buttonClose.get(); }},
};

class WindowKeyTest : public TestSupport::GameHarness, public ::testing::WithParamInterface<WindowKeyCase> {
protected:
    void Key(Engine::Key k) {
        Input::InjectKey(k);
        game->Step();
        game->Step();
    }
};

TEST_P(WindowKeyTest, TheKeyActsOnTheWindowOnTopAsItsButtonWould) {
    const WindowKeyCase& c = GetParam();
    auto o = Options();
    if (c.level > 0) o.level = c.level;
    if (c.level >= 12) o.boosterStock = 3;
    Boot(o);
    if (c.level >= 12) {
        for (BoosterType t : {BoosterType::TempTray, BoosterType::Undo, BoosterType::Shuffle})
            Mintfall::UserData::SetBoosterIntroduced(t);
        TestSupport::SkipLessons([this] { game->Step(); });
    }
    if (c.level == 2) {
        ASSERT_GT(StepUntil([] { return TestSupport::ModalLesson() != nullptr; }, 3000), 0);
    } else {
        ASSERT_GT(StepUntil(PlayIsOpen, 3000), 0);
    }
    c.open();
    game->Step();
    ASSERT_TRUE(c.isOpen());
    if (c.ready) {
        ASSERT_GT(StepUntil(c.ready, 120), 0);
    }
    int clicks = 0;
    if (ButtonEx* b = c.button()) b->onClick.Add([&clicks] { ++clicks; });

    Key(c.key);
    switch (c.effect) {
        case Effect::Pressed: EXPECT_EQ(clicks, 1); break;
        case Effect::Closed: EXPECT_FALSE(c.isOpen()); break;
        case Effect::Swallowed:
            EXPECT_EQ(clicks, 0);
            EXPECT_TRUE(c.isOpen());
            break;
    }
    if (c.after) {
        EXPECT_TRUE(c.after());
    }
    // (A restart or the next level may have taken the scene away by now.)
    auto* pause = SettingsUIController::Instance();
    EXPECT_FALSE(pause && pause->IsShowing()) << "the key went past the window";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowKeyTest, ::testing::ValuesIn(WindowKeyCases),
                         [](const ::testing::TestParamInfo<WindowKeyCase>& p) { return std::string(p.param.name); });

}  // namespace
