// The HUD inside the running game: built with the puzzle scene, reached
// through real taps, and leading into the play flow and the rewarded-ad entry.
#include "GrantingAds.h"
#include "GameHarness.h"
#include "TapTargets.h"

#include "app/GameSettings.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/NativeDialog.h"
#include "scenes/HudArt.h"
#include "scenes/art/GameArt.h"
#include "services/ui/ButtonEx.h"
#include "ui/DialogUIController.h"
#include "ui/InGameUIController.h"
#include "util/InputUtils.h"
#include "ui/PanelWinUIController.h"
#include "ui/RetryUIController.h"
#include "ui/ReviveUIController.h"
#include "ui/TrayPictureUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using Mintfall::GameController;
using Mintfall::InGameUIController;

namespace {

using TestSupport::GrantingAds;

// Every test starts on an open board in a freshly booted game. Input goes in at screen positions,
// while wins and losses are triggered directly on the controller.
class HudFlowTest : public TestSupport::GameHarness {
protected:
    // A fatal failure here keeps the test body from running, so the tests can take an open level
    // for granted. The limit is well above StepUntil's default of 1200 frames because it spans the
    // whole way from launch to play.
    void SetUp() override {
        // No rewarded video unless a test brings its own.
        Boot(WithoutRewardedAds(Options()));
        ASSERT_GT(StepUntil(PlayIsOpen, 4200), 0);
    }

    // Dereferences without a check; SetUp has already waited for PlayIsOpen, which requires the
    // controller to exist.
    static GameController& Game() { return *GameController::Instance(); }


    // Only queues a tap at the element's place on screen and lets two frames handle it. It does
    // not check that the element accepts taps, which one test below uses on purpose.
    void Tap(Component& c) {
        Input::InjectTap(TestSupport::ElementScreenPoint(c));
        game->Step();
        game->Step();
    }

    // The panel is looked at after every frame, up to 600, so one that shows only briefly is still
    // noticed.
    bool WaitForPanel(Mintfall::HudPanel panel) {
        return StepUntil([&] { return InGameUIController::ShowingPanel() == panel; }, 600) > 0;
    }
};

TEST_F(HudFlowTest, TheHudComesUpWithTheBoardWithItsLevelAndNothingOpen) {
    auto* hud = InGameUIController::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->levelText->text, "LEVEL " + std::to_string(Game().CurrentLevel));
    EXPECT_EQ(InGameUIController::ShowingPanel(), Mintfall::HudPanel::None);
    EXPECT_FALSE(hud->rectCheats->gameObject().activeSelf());
    // Taps on the top bar are the interface's, not the board's.
    EXPECT_EQ(hud->buttonRetry->gameObject().layer(), Mintfall::Layers::UI);
    // The layer query reads the current pointer, so the pointer is moved onto the button and given
    // a frame before asking.
    Input::InjectMove(TestSupport::ElementScreenPoint(*hud->buttonRetry));
    game->Step();
    EXPECT_TRUE(Mintfall::InputUtils::IsPointerOverLayer(Mintfall::Layers::UI));

    Tap(*hud->buttonRetry);
    EXPECT_TRUE(WaitForPanel(Mintfall::HudPanel::Retry));
}

TEST_F(HudFlowTest, ReviveWithoutAnAdSaysSoAndWithARewardPlaysOn) {
    // Declares the loss directly, so the test does not depend on filling the tray by play.
    Game().TriggerLose();
    ASSERT_TRUE(WaitForPanel(Mintfall::HudPanel::Revive));
    auto* revive = Mintfall::UI::ReviveUIController::Instance();
    // The panel being shown is not enough: its button may need some frames more before it takes a
    // tap.
    ASSERT_GT(StepUntil([&] { return TestSupport::TakesTaps(*revive->buttonRevive); }, 60), 0);

    Tap(*revive->buttonRevive);
    const auto& dialogs = Platform::NativeDialog::History();
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Oops");
    EXPECT_EQ(dialogs[0].message, "No ads available, please try again later.");
    EXPECT_EQ(dialogs[0].button, "Ok");
    // A refused revive must change nothing: after a further frame the panel is still up, its
    // button still works and the level still counts as lost.
    game->Step();
    EXPECT_TRUE(revive->IsShowing());
    EXPECT_TRUE(revive->buttonRevive->interactable);
    EXPECT_TRUE(Game().IsTriggerLose());

    // The message is the game's own popup, over the revive panel until its button is pressed.
    auto* dialog = Mintfall::UI::DialogUIController::Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsShowing());
    EXPECT_EQ(dialog->messageText->text, "No ads available, please try again later.");
    EXPECT_EQ(dialog->buttonText->text, "Ok");
    EXPECT_TRUE(Mintfall::InputUtils::IsCustomPointerOverLayer(TestSupport::ElementScreenPoint(*revive->buttonRevive), Mintfall::Layers::UI));
    // The popup's button is not relied on to work at once, so the tap waits until it is
    // interactable.
    ASSERT_GT(StepUntil([&] { return dialog->button->interactable; }, 60), 0);
    Tap(*dialog->button);
    EXPECT_FALSE(dialog->IsShowing());
    // IsShowing turns false right after the tap, but the popup object may stay active for some
    // frames. The next tap goes to the button beneath it, so the test waits until it is gone.
    ASSERT_GT(StepUntil([&] { return !dialog->rectPopup->gameObject().activeSelf(); }, 60), 0);

    // This provider runs the reward callback inside ShowRewardedAd, so the revive needs no time
    // for an ad to play.
    GrantingAds ads;
    Oriel::RewardedAdProvider::SetCurrent(&ads);
    Tap(*revive->buttonRevive);
    // Comparing the whole list also proves that one tap asked for one ad only.
    EXPECT_EQ(ads.shown, (std::vector<std::string>{"rv_revive"}));
    ASSERT_TRUE(WaitForPanel(Mintfall::HudPanel::None));
    EXPECT_TRUE(Game().IsGameStarted());
    EXPECT_FALSE(Game().IsTriggerLose());
    // The provider is a local of this test, so the process-wide pointer to it is dropped once the
    // revive is done.
    Oriel::RewardedAdProvider::SetCurrent(nullptr);

    // A second loss after the revive runs the banner and the popup again.
    Game().TriggerLose();
    // The order is part of the check: waiting for the revive panel alone would not notice a banner
    // that failed to come back.
    EXPECT_TRUE(WaitForPanel(Mintfall::HudPanel::Lose));
    EXPECT_TRUE(WaitForPanel(Mintfall::HudPanel::Revive));
}

// The popup about the tray pictures the player's tray: its colours slot by
// slot, empty wells where the tray has none.
TEST_F(HudFlowTest, TheRevivePopupPicturesThePlayersOwnTray) {
    auto* tray = Mintfall::StackController::Instance();
    // Each round waits for the tray to come to rest, so the next pile is chosen from a settled
    // board and the colours read afterwards are final.
    for (int taps = 0; taps < 3; ++taps) {
        Mintfall::Group* pile = TestSupport::ChoosePile(true);
        ASSERT_NE(pile, nullptr);
        ASSERT_TRUE(TestSupport::TapPile(*pile));
        ASSERT_GT(StepUntil(TestSupport::TrayAtRest, 300), 0);
    }
    // Copied before the loss, so the picture is compared with the tray as the player left it.
    std::vector<Mintfall::ColorType> colours;
    for (const auto& c : tray->Stack()) colours.push_back(c->Color());
    // These bounds make both branches of the loop below run: at least two slots hold a coin and at
    // least one is empty.
    ASSERT_GE(colours.size(), 2u);
    ASSERT_LT(colours.size(), static_cast<size_t>(Mintfall::GameArt::MainTraySlots));

    Game().TriggerLose();
    ASSERT_TRUE(WaitForPanel(Mintfall::HudPanel::Revive));
    auto* picture = Mintfall::UI::ReviveUIController::Instance()->gameObject().GetComponentInChildren<Mintfall::UI::TrayPictureUI>();
    ASSERT_NE(picture, nullptr);
    // One image per tray slot, empty ones included, so an index means the same slot in the picture
    // and in the tray.
    ASSERT_EQ(picture->coins.size(), static_cast<size_t>(Mintfall::GameArt::MainTraySlots));
    for (size_t i = 0; i < picture->coins.size(); ++i) {
        // Adds the slot number to any failure inside the loop.
        SCOPED_TRACE(i);
        const Engine::UI::Image& coin = *picture->coins[i];
        if (i < colours.size()) {
            ASSERT_TRUE(coin.enabled());
            // The expected face depends on the coin symbols setting as well as the colour, so the
            // setting is read here and not assumed.
            EXPECT_EQ(coin.sprite.image, picture->face(static_cast<int>(colours[i]), Mintfall::GameSettings::CoinSymbols()));
        } else {
            EXPECT_FALSE(coin.enabled()) << "an empty well";
        }
    }
}

TEST_F(HudFlowTest, NextLevelWaitsForTheWinPanelAndAdvancesOnce) {
    const int64_t level = Game().CurrentLevel;
    Game().TriggerWin();
    ASSERT_TRUE(WaitForPanel(Mintfall::HudPanel::Win));
    auto* win = Mintfall::UI::PanelWinUIController::Instance();
    // The button is not yet interactable, so this tap must be lost and the level stay as it was.
    Tap(*win->buttonNextLevel);  // still scaling in
    EXPECT_EQ(Game().CurrentLevel, level);
    ASSERT_GT(StepUntil([&] { return win->buttonNextLevel->interactable; }, 120), 0);
    // Both taps are queued before a frame runs, which Tap would not do since it steps after each
    // one. The second must not count: from level 1 the game goes to 2, not 3.
    Input::InjectTap(TestSupport::ElementScreenPoint(*win->buttonNextLevel));
    Input::InjectTap(TestSupport::ElementScreenPoint(*win->buttonNextLevel));
    // Four frames, two for each tap, so a second advance would have had time to show.
    game->Step();
    game->Step();
    game->Step();
    game->Step();
    EXPECT_EQ(Game().CurrentLevel, level + 1);
}

TEST_F(HudFlowTest, TheWinPanelsRaysArePaintedWhenThePanelFirstShows) {
    auto* win = Mintfall::UI::PanelWinUIController::Instance();
    ASSERT_NE(win, nullptr);
    // Looked up by name, so renaming that object in the scene breaks this test.
    Transform* rays = win->rectPopup->transform().Find("Rays");
    ASSERT_NE(rays, nullptr);
    auto* image = rays->gameObject().GetComponent<Engine::UI::Image>();
    ASSERT_NE(image, nullptr);
    // Draws one frame before the win. Without it the check for an empty image would prove nothing,
    // as nothing would have been drawn yet.
    game->renderer()->CaptureFrame();
    EXPECT_EQ(image->sprite.image, nullptr) << "a level that is never won never paints them";
    Game().TriggerWin();
    ASSERT_TRUE(WaitForPanel(Mintfall::HudPanel::Win));
    // Headless frames are drawn only when captured.
    ASSERT_GT(StepUntil([&] {
                  game->renderer()->CaptureFrame();
                  return image->sprite.image != nullptr;
              }, 120),
              0);
    EXPECT_EQ(image->sprite.image, Mintfall::HudArt::Sunburst());
}

}  // namespace
