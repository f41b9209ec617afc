// The obstacles of the levels that introduce them, generated in the real
// puzzle scene with their templates, as the state dump reports them.
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/TweenSystem.h"
#include "obstacles/JailCell.h"
#include "scenes/ObstacleSetup.h"
#include "scenes/PuzzleScene.h"
#include "scenes/templates/JailCellTemplate.h"
#include "services/Level.h"
#include "services/SecurePrefsTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

using Mintfall::GameController;

namespace {

class ObstacleSetupTest : public StoreTest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // Start() answers with an error text that is empty on success; a fatal failure here keeps
        // the test body from running.
        ASSERT_EQ(Start(), "");
    }
};

TEST_F(ObstacleSetupTest, IntroductionLevelsShowTheirObstaclesAndCagesKeepTheirPiles) {
    struct Case {
        int level;
        const char* kind;
        int minCount, maxCount, life;
    };
    // Equal minCount and maxCount demand an exact number, such as 2 for JailCell, while Grass may
    // come out anywhere from 3 to 60.
    const Case cases[] = {{7, "JailCell", 2, 2, 2}, {11, "Grass", 3, 60, 2}, {16, "FakeCoin", 2, 2, 1}, {21, "Box", 2, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // The coin counts are static and outlive the previous case's runtime, so they are cleared
        // before the next scene is built.
        Mintfall::Coin::ResetCounts();
        // A fixed seed for each level, from 47 for level 7 to 61 for level 21, makes the generated
        // heap repeatable.
        Engine::Random::InitState(static_cast<uint64_t>(40 + c.level));
        Engine::Runtime rt;
        rt.AddSystem<Engine::PhysicsWorld2D>();
        rt.AddSystem<Engine::TweenSystem>();
        rt.scenes().RegisterBuilder("game", [](Engine::Scene& s) { Mintfall::PuzzleScene::Build(s); });
        Oriel::Level::Select("main", c.level);
        rt.scenes().LoadSceneAsync("game");
        // Running out of the 3000 frames is not a failure by itself; the IsGameStarted check below
        // decides.
        for (int f = 0; f < 3000; ++f) {
            rt.Step();
            if (GameController::Instance() && GameController::Instance()->IsGenerationDone()) break;
        }
        rt.RunFrames(300);  // the heap comes to rest
        ASSERT_TRUE(GameController::Instance() && GameController::Instance()->IsGameStarted());

        nlohmann::json state;
        Mintfall::ObstacleSetup::WriteState(state);
        std::map<std::string, int> kinds;
        for (const auto& o : state["obstacles"]) {
            ++kinds[o["kind"].get<std::string>()];
            EXPECT_EQ(o["life"], c.life);
            const float x = o["position"][0], y = o["position"][1];
            // Inside the funnel, resting in the heap.
            EXPECT_LT(std::fabs(x), 4.6f) << o.dump();
            EXPECT_GT(y, -4.3f) << o.dump();
            EXPECT_LT(y, 6.0f) << o.dump();
        }
        // Checked before the two lookups below, because operator[] would add a missing c.kind to
        // the map with count 0. Such a zero then fails minCount.
        EXPECT_EQ(kinds.size(), 1u);
        EXPECT_GE(kinds[c.kind], c.minCount);
        EXPECT_LE(kinds[c.kind], c.maxCount);

        // However the heap fell, every jailed pile is still inside its cage.
        for (auto* cell : Engine::FindObjectsOfType<Mintfall::JailCell>()) {
            ASSERT_TRUE(cell->GroupCoin());
            for (Mintfall::Coin* coin : cell->GroupCoin()->Coins()) {
                const Engine::Vector3 d = coin->transform().position() - cell->transform().position();
                // The distance is taken in the x-y plane, from the coin's centre to the cage's
                // centre, so it must stay under half the cage's side.
                EXPECT_LT(std::hypot(d.x, d.y), Mintfall::JailCellTemplate::Size * 0.5f);
            }
        }
    }
}

}  // namespace
