/*
 * Checks how a level's heap is built and then repaired so that each colour's coin total becomes a
 * multiple of eight where the templates allow it. A test describes a level, hands it to MakeBoard
 * and lets RunUntilBuilt run the generation; predefined piles come first, then random ones, then
 * repair piles for colours that fall short. The captured log shows which repair was chosen: one
 * template of the needed size, or else a pair that adds up to it. The finished board also holds
 * the queue of colours that reached eight, which pins reorder.
 */
#include "BoardFixture.h"

#include "engine/Log.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace BoardTest;
using Mintfall::CoinData;
using Mintfall::LevelData;
using Mintfall::PredefinedData;

namespace {

TEST(LevelNumbersTest, LevelNumbersFoldOntoTheThirtyResources) {
    // Multiples of 30 are the edge: 30 and 60 must give 30, where a plain remainder would give 0.
    const std::pair<int64_t, int> cases[] = {{1, 1}, {29, 29}, {30, 30}, {31, 1}, {59, 29}, {60, 30}, {61, 1}};
    for (auto [level, resource] : cases) EXPECT_EQ(GameController::ResourceNumber(level), resource) << level;
}

TEST(LevelNumbersTest, NumberPairsRunFromTwoUpToTheNumber) {
    using P = std::vector<std::pair<int, int>>;
    // Both parts of each pair add up to the number, and starting at 2 leaves 1 without a pair.
    EXPECT_EQ(GameController::GetNumberPairs(5), (P{{2, 3}, {3, 2}, {4, 1}, {5, 0}}));
    EXPECT_EQ(GameController::GetNumberPairs(2), (P{{2, 0}}));
    EXPECT_TRUE(GameController::GetNumberPairs(1).empty());
}

class GenerationTest : public BoardFixture {
protected:
    /// A level whose heap is fixed by predefined piles (no random pile is
    /// needed), so the repair sees exact counts.
    static LevelData Fixed(std::vector<std::string> templates, std::vector<PredefinedData> piles,
                           std::vector<CoinData> plan) {
        LevelData level;
        level.groups = std::move(templates);
        level.predefinedData = std::move(piles);
        level.coinData = std::move(plan);
        return level;
    }
    static PredefinedData Pile(int n, ColorType c) { return {"group_" + std::to_string(n), std::vector<ColorType>(n, c)}; }
};

TEST_F(GenerationTest, ThirteenCoinsTakeOneThreeCoinPileWhenTheLevelHasOne) {
    // Set up before the board, so that lines logged during generation are captured.
    Engine::LogCapture log;
    auto* gc = MakeBoard(Fixed({"group_2", "group_1", "group_3"}, {Pile(12, ColorType::Red), Pile(1, ColorType::Red)},
                               {{ColorType::Red, 13}}));
    RunUntilBuilt(gc);
    // 13 coins are 5 past a full eight, so 3 more are needed to reach 16, and the template at
    // index 2 supplies them in one pile.
    EXPECT_EQ(Coin::GetCount(ColorType::Red), 16);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              (std::vector<std::string>{"Red: ODD NUMBER: 5", "REMAINING: 3", "SPAWN SINGLE GROUP: 3"}));
    EXPECT_TRUE(log.Contains("0: 3 == 2"));
    EXPECT_TRUE(log.Contains("2: 3 == 3"));
    EXPECT_FALSE(log.Contains("Pair is"));
}

TEST_F(GenerationTest, WithoutAThreeCoinPileThirteenCoinsTakeATwoAndAOne) {
    Engine::LogCapture log;
    auto* gc = MakeBoard(Fixed({"group_2", "group_1"}, {Pile(12, ColorType::Red), Pile(1, ColorType::Red)},
                               {{ColorType::Red, 13}}));
    RunUntilBuilt(gc);
    EXPECT_EQ(Coin::GetCount(ColorType::Red), 16);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Pair is COMPATIBLE: 2 & 1"));
    EXPECT_TRUE(log.Contains("TEMP COUNT: 2"));
    // The two predefined piles plus the repair piles of 2 and 1.
    EXPECT_EQ(gc->GroupList.size(), 4u);
}

TEST_F(GenerationTest, APairIsCreatedInTheOrderOfTheLevelsTemplates) {
    // Need 5 from templates 3, 3, 2: (2, 3) fits; the first 3 stands before the 2.
    Engine::LogCapture log;
    auto* gc = MakeBoard(Fixed({"group_3", "group_3", "group_2"}, {Pile(11, ColorType::Blue)}, {{ColorType::Blue, 11}}));
    RunUntilBuilt(gc);
    EXPECT_EQ(Coin::GetCount(ColorType::Blue), 16);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              (std::vector<std::string>{"Blue: ODD NUMBER: 3", "REMAINING: 5", "Pair is COMPATIBLE: 2 & 3"}));
    ASSERT_EQ(gc->GroupList.size(), 3u);
    EXPECT_EQ(gc->GroupList[1]->CoinCount(), 3);
    EXPECT_EQ(gc->GroupList[2]->CoinCount(), 2);
}

TEST_F(GenerationTest, ASingleTwoCoinTemplateIsUsedTwiceForFour) {
    Engine::LogCapture log;
    auto* gc = MakeBoard(Fixed({"group_2"}, {Pile(12, ColorType::Green)}, {{ColorType::Green, 12}}));
    RunUntilBuilt(gc);
    // 12 + 4 = 16: the need of 4 is met by using the same template for both halves of the pair.
    EXPECT_EQ(Coin::GetCount(ColorType::Green), 16);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              (std::vector<std::string>{"Green: ODD NUMBER: 4", "REMAINING: 4", "Pair is COMPATIBLE: 2 & 2"}));
}

TEST_F(GenerationTest, AColourThatNoTemplateCanRepairKeepsItsCount) {
    Engine::LogCapture log;
    auto* gc = MakeBoard(Fixed({"group_4"}, {Pile(12, ColorType::Pink), Pile(1, ColorType::Pink)},
                               {{ColorType::Pink, 13}}));
    RunUntilBuilt(gc);
    // Reaching 16 takes 3 more, but the only template holds 4, so both pairs for 3 are refused and
    // the total stays at 13.
    EXPECT_EQ(Coin::GetCount(ColorType::Pink), 13);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              (std::vector<std::string>{"Pink: ODD NUMBER: 5", "REMAINING: 3",
                                        "Pair is not compatible with current groups: 2 & 1",
                                        "Pair is not compatible with current groups: 3 & 0"}));
    EXPECT_TRUE(gc->IsGameStarted());
    // 13 coins hold one full eight; the 5 left over add nothing to the queue.
    EXPECT_EQ(gc->ColorsReachedEightQueue.size(), 1u);
}

TEST_F(GenerationTest, APredefinedPileOfTheWrongLengthStopsGeneration) {
    Engine::LogCapture log;
    auto* gc = MakeBoard(Fixed({"group_2"}, {{"group_3", {ColorType::Red, ColorType::Red}}}, {{ColorType::Red, 8}}));
    RunUntilBuilt(gc);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "InitPredefined: ColorList count and group mismatch"));
    EXPECT_FALSE(gc->IsGameStarted());
    EXPECT_EQ(Coin::GetCount(ColorType::Red), 0);
    // The time scale must be back at 1 after a failed build too, or the game would go on at
    // another speed.
    EXPECT_EQ(Engine::Time::timeScale(), 1);
}

TEST_F(GenerationTest, PinnedTrayColoursMoveForwardInTheQueue) {
    LevelData level = Fixed({"group_8"}, {Pile(8, ColorType::Red), Pile(8, ColorType::Blue), Pile(8, ColorType::Red)},
                            {{ColorType::Red, 16}, {ColorType::Blue, 8}});
    level.targetTrayPredefinedData = {{ColorType::Blue}};
    auto* gc = MakeBoard(level);
    RunUntilBuilt(gc);
    // Three eights give three entries. The pin only changes their order, putting Blue ahead of
    // both Reds.
    EXPECT_EQ(gc->ColorsReachedEightQueue,
              (std::vector<ColorType>{ColorType::Blue, ColorType::Red, ColorType::Red}));
}

TEST_F(GenerationTest, MorePinsThanEightsKeepThePinsThatFit) {
    LevelData level = Fixed({"group_8"}, {Pile(8, ColorType::Red), Pile(8, ColorType::Blue)},
                            {{ColorType::Red, 8}, {ColorType::Blue, 8}});
    level.targetTrayPredefinedData = {{ColorType::Blue}, {ColorType::Red}, {ColorType::Green}, {ColorType::Pink}};
    auto* gc = MakeBoard(level);
    RunUntilBuilt(gc);
    EXPECT_TRUE(gc->IsGameStarted());
    // Green and Pink have no eight in this heap, so their pins drop out and the queue keeps its
    // length of two.
    EXPECT_EQ(gc->ColorsReachedEightQueue, (std::vector<ColorType>{ColorType::Blue, ColorType::Red}));
}

TEST_F(GenerationTest, PredefinedPilesComeFirstAndRandomPilesRiseThroughTheBand) {
    LevelData level = Fixed({"group_4"}, {Pile(4, ColorType::Red)}, {{ColorType::Red, 16}, {ColorType::Blue, 8}});
    auto* gc = MakeBoard(level);
    // Two frames at 30x: the predefined pile and the first random pile exist.
    for (int i = 0; i < 400 && gc->GroupList.empty() && !gc->IsGenerationDone(); ++i) rt->Step();
    RunUntilBuilt(gc);
    // 24 planned coins in piles of four make at least six piles, one predefined and five random.
    ASSERT_GE(gc->GroupList.size(), 6u);
    EXPECT_EQ(gc->GroupList[0]->Coins()[0]->Color(), ColorType::Red);
    const int random = static_cast<int>(gc->GroupList.size()) - 1;
    // Each random pile raises the band by 0.3: after five it runs from 13.5 to 15.5.
    EXPECT_FLOAT_EQ(gc->YMinOffset, 12 + 0.3f * static_cast<float>(random));
    EXPECT_FLOAT_EQ(gc->YMaxOffset, 14 + 0.3f * static_cast<float>(random));
    EXPECT_EQ(Coin::GetCount(ColorType::Red) % 8, 0);
    EXPECT_EQ(Coin::GetCount(ColorType::Blue) % 8, 0);
    EXPECT_EQ(gc->AttemptNum, 1);
    EXPECT_EQ(Platform::Analytics::EventsNamed("mission_started").size(), 1u);
}

}  // namespace
