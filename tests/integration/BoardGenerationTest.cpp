// Every shipped level generated in the real puzzle scene: colour totals
// repaired to eights, a match-tray queue for every eight, a heap that stays
// inside the funnel and has come to rest when play opens.
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/GroupTemplates.h"
#include "core/LevelLoader.h"
#include "core/StackController.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/Runtime.h"
#include "engine/TweenSystem.h"
#include "scenes/PuzzleCameras.h"
#include "scenes/PuzzleScene.h"
#include "services/Level.h"
#include "services/SecurePrefsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using Mintfall::Coin;
using Mintfall::ColorType;
using Mintfall::GameController;

namespace {

class BoardGenerationTest : public StoreTest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_EQ(Start(), "");
    }
};

TEST_F(BoardGenerationTest, EveryShippedLevelRepairsItsColoursAndKeepsItsHeapInTheFunnel) {
    for (int level = 1; level <= Mintfall::LevelLoader::ResourceCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Coin::ResetCounts();
        Engine::Random::InitState(static_cast<uint64_t>(100 + level));
        Engine::Runtime rt;
        rt.AddSystem<Engine::PhysicsWorld2D>();
        rt.AddSystem<Engine::TweenSystem>();
        rt.scenes().RegisterBuilder("game", [](Engine::Scene& s) { Mintfall::PuzzleScene::Build(s); });
        Oriel::Level::Select("main", level);
        rt.scenes().LoadSceneAsync("game");

        float lowest = 1e9f, widest = 0;
        auto watch = [&] {
            GameController* gc = GameController::Instance();
            if (!gc) return;
            for (Mintfall::Group* g : gc->gameObject().GetComponentsInChildren<Mintfall::Group>())
                for (Coin* c : g->Coins()) {
                    const auto p = c->transform().position();
                    lowest = std::min(lowest, p.y);
                    widest = std::max(widest, std::fabs(p.x));
                }
        };
        for (int f = 0; f < 3000; ++f) {
            rt.Step();
            watch();
            if (GameController::Instance() && GameController::Instance()->IsGameStarted()) break;
        }
        // Play opens on a heap at rest: no pile still falling or tumbling, none above the board.
        if (GameController* gc = GameController::Instance()) {
            for (Mintfall::Group* g : gc->gameObject().GetComponentsInChildren<Mintfall::Group>()) {
                Engine::Rigidbody2D* body = g->Rigidbody.get();
                if (!body || body->IsSleeping()) continue;
                EXPECT_LT(body->linearVelocity().Magnitude(), 0.1f) << g->gameObject().name;
                EXPECT_LT(std::fabs(body->angularVelocity()), 6.0f) << g->gameObject().name;
                EXPECT_LT(g->transform().position().y, Mintfall::PuzzleCameras::FloorY + 8) << g->gameObject().name;
            }
        }
        // And a few seconds for the heap to come to rest.
        for (int f = 0; f < 240; ++f) {
            rt.Step();
            watch();
        }
        GameController* gc = GameController::Instance();
        ASSERT_NE(gc, nullptr);
        ASSERT_TRUE(gc->IsGameStarted());

        // A remainder is repairable when one template, or a pair of them, has the coins it needs.
        const auto& templates = gc->GetLevelData()->groups;
        auto has = [&templates](int coins) {
            return std::any_of(templates.begin(), templates.end(), [coins](const std::string& t) {
                return Mintfall::GroupTemplates::CoinCount(t) == coins;
            });
        };
        auto repairable = [&](int need) {
            if (has(need)) return true;
            for (auto [a, b] : GameController::GetNumberPairs(need))
                if (has(a) && has(b)) return true;
            return false;
        };
        int eights = 0;
        for (int c = 0; c < Mintfall::PlayableColorCount; ++c) {
            const int n = Coin::GetCount(static_cast<ColorType>(c));
            if (n % 8 != 0) {
                EXPECT_FALSE(repairable(8 - n % 8)) << Mintfall::ColorTypeName(static_cast<ColorType>(c));
            }
            eights += n / 8;
        }
        // The tray took two colours off the queue's front for its two match trays.
        auto* tray = Mintfall::StackController::Instance();
        ASSERT_NE(tray, nullptr);
        EXPECT_EQ(static_cast<int>(gc->ColorsReachedEightQueue.size()) + 2, eights);
        EXPECT_EQ(static_cast<int>(tray->matchTrayColor.size()), static_cast<int>(gc->ColorsReachedEightQueue.size()));
        // Nothing fell through the floor or over the walls.
        EXPECT_GT(lowest, Mintfall::PuzzleCameras::FloorY - 0.05f);
        EXPECT_LT(widest, 4.6f);
        // The pinned colours lead the queue (the first two now sit on the trays).
        const auto& pins = gc->GetLevelData()->targetTrayPredefinedData;
        if (!pins.empty()) {
            EXPECT_EQ(tray->trayColorMain, pins[0].color);
        }
        if (pins.size() > 1) {
            EXPECT_EQ(tray->trayColorNext, pins[1].color);
        }
    }
}

}  // namespace
