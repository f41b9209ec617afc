// A whole level played to the win by taps injected at the screen points of
// coins, in the running game.
#include "GameHarness.h"
#include "TapTargets.h"
#include "LessonTaps.h"

#include "app/UserData.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/StackController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "platform/Analytics.h"
#include "ui/InGameUIController.h"

#include <gtest/gtest.h>

#include <algorithm>

using Mintfall::Coin;
using Mintfall::ColorType;
using Mintfall::GameController;
using Mintfall::Group;
using Mintfall::StackController;

namespace {

class PlaythroughTest : public TestSupport::GameHarness {};

TEST_F(PlaythroughTest, LevelTwoIsWonByTapsOnItsCoins) {
    auto o = Options();
    o.level = 2;
    Boot(o);
    ASSERT_GT(StepUntil(PlayIsOpen, 5000), 0);

    // Level 2 opens with the tray lesson, put away by one tap.
    EXPECT_TRUE(TestSupport::DismissLesson([this] { game->Step(); }));

    GameController& gc = *GameController::Instance();
    StackController& tray = *StackController::Instance();
    EXPECT_EQ(gc.CurrentLevel, 2);
    int taps = 0;
    while (!gc.IsTriggerWin() && !gc.IsTriggerLose() && taps < 200) {
        // Piles under others may be covered: the best uncovered one.
        Group* pile = TestSupport::ChoosePile();
        ASSERT_NE(pile, nullptr) << "no pile left to tap";
        Engine::Input::InjectTap(*TestSupport::PileScreenPoint(*pile));
        ++taps;
        game->Step();
        game->Step();
        EXPECT_FALSE(pile->IsCollectible) << "tap " << taps;
        StepUntil(TestSupport::BoardSettled, 600);
    }
    EXPECT_TRUE(gc.IsTriggerWin());
    EXPECT_FALSE(gc.IsTriggerLose());
    StepUntil([] { return Mintfall::InGameUIController::ShowingPanel() == Mintfall::HudPanel::Win; }, 600);
    EXPECT_EQ(Mintfall::InGameUIController::ShowingPanel(), Mintfall::HudPanel::Win);
    EXPECT_EQ(Mintfall::UserData::GetUserCurrentLevel("main"), 3);
    EXPECT_EQ(Platform::Analytics::EventsNamed("mission_completed").size(), 1u);
    EXPECT_GT(tray.GetMatchedCoinsCount(), 0);
    EXPECT_EQ(tray.GetMatchedCoinsCount() % 8, 0);
}

}  // namespace
