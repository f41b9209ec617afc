// A whole level played to the win by taps injected at the screen points of
// coins, in the running game.
#include "GameHarness.h"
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

// The pile a careful player would take: the most coins for the match tray,
// then coins that join colours already in the tray, then the smallest.
Group* ChoosePile(GameController& gc, StackController& tray) {
    Group* best = nullptr;
    int bestScore = -1000000;
    for (Group* g : gc.gameObject().GetComponentsInChildren<Group>()) {
        if (!g->IsCollectible) continue;
        int score = -g->CoinCount();
        for (Coin* c : g->Coins()) {
            if (!c) continue;
            if (c->Color() == tray.currentTrayColor) score += 20;
            else if (c->Color() == tray.nextTrayColor) score += 6;
            else if (std::any_of(tray.Stack().begin(), tray.Stack().end(), [c](Coin* s) { return s->Color() == c->Color(); }))
                score += 3;
        }
        if (score > bestScore) {
            bestScore = score;
            best = g;
        }
    }
    return best;
}

// A screen point whose tap picks a coin of `g`, if any of its coins is uncovered.
bool ScreenPointOf(GameController& gc, Group* g, Engine::Vector2& out) {
    Engine::Camera* cam = GameController::GameCamera();
    if (!cam) return false;
    for (Coin* c : g->Coins()) {
        if (!c) continue;
        const Engine::Vector3 s = cam->WorldToScreenPoint(c->transform().position());
        Coin* picked = gc.PickCoin({s.x, s.y});
        if (picked && picked->GetGroup() == g) {
            out = {s.x, s.y};
            return true;
        }
    }
    return false;
}

class PlaythroughTest : public TestSupport::GameHarness {};

TEST_F(PlaythroughTest, LevelTwoIsWonByTapsOnItsCoins) {
    auto o = Options();
    o.level = 2;
    Boot(o);
    ASSERT_GT(StepUntil([] {
                  auto* g = GameController::Instance();
                  return g && g->IsGameStarted();
              }, 3000),
              0);
    // Until the loading screen and fade have let go of the screen.
    ASSERT_GT(StepUntil([] {
                  return !Engine::UI::EventSystem::current()->IsPointerOverGameObject(Engine::Vector2{135, 240});
              }, 2000),
              0);

    // Level 2 opens with the tray lesson, put away by one tap.
    EXPECT_TRUE(TestSupport::DismissLesson([this] { game->Step(); }));

    GameController& gc = *GameController::Instance();
    StackController& tray = *StackController::Instance();
    EXPECT_EQ(gc.CurrentLevel, 2);
    int taps = 0;
    while (!gc.IsTriggerWin() && !gc.IsTriggerLose() && taps < 200) {
        Group* pile = ChoosePile(gc, tray);
        ASSERT_NE(pile, nullptr) << "no pile left to tap";
        // Piles under others may be covered: tap the best uncovered one.
        Engine::Vector2 at{};
        if (!ScreenPointOf(gc, pile, at)) {
            bool found = false;
            for (Group* g : gc.gameObject().GetComponentsInChildren<Group>())
                if (g->IsCollectible && ScreenPointOf(gc, g, at)) {
                    pile = g;
                    found = true;
                    break;
                }
            ASSERT_TRUE(found);
        }
        Engine::Input::InjectTap(at);
        ++taps;
        game->Step();
        game->Step();
        EXPECT_FALSE(pile->IsCollectible) << "tap " << taps;
        StepUntil([&] {
            return gc.IsTriggerWin() || gc.IsTriggerLose() ||
                   (!tray.HasMoveInProgress() && !tray.IsMatching && !tray.checkMatchRequest && gc.collectDelay <= 0);
        }, 600);
    }
    EXPECT_TRUE(gc.IsTriggerWin());
    EXPECT_FALSE(gc.IsTriggerLose());
    StepUntil([] { return Mintfall::InGameUIController::ShowingPanel() == "win"; }, 600);
    EXPECT_EQ(Mintfall::InGameUIController::ShowingPanel(), "win");
    EXPECT_EQ(Mintfall::UserData::GetUserCurrentLevel("main"), 3);
    EXPECT_EQ(Platform::Analytics::EventsNamed("mission_completed").size(), 1u);
    EXPECT_GT(tray.GetMatchedCoinsCount(), 0);
    EXPECT_EQ(tray.GetMatchedCoinsCount() % 8, 0);
}

}  // namespace
