/*
 * Checks the path of a level from JSON text to a level ready for play, along with the colour and
 * layer tables it leans on. Parse turns text into a LevelData or throws a LevelDataError that
 * carries the file name and a list of faults. The validator then looks for errors and warnings in
 * a parsed level. Prepare throws when there is an error, logs the warnings otherwise, and fills
 * the obstacle dictionary. Many checks compare field paths and messages word for word, so a new
 * wording must be changed here too.
 */
#include "core/ColorType.h"
#include "core/GroupTemplates.h"
#include "core/Layers.h"
#include "core/LevelData.h"
#include "core/LevelDataError.h"
#include "core/LevelLoader.h"
#include "core/LevelValidator.h"
#include "engine/Files.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>

using namespace Mintfall;
using Severity = LevelFault::Severity;

namespace {

// Every field of the format, in the form an author writes it.
const char* kFullLevel = R"({
  "notes": "every field",
  "groups": ["group_3", "group_4", "group_4"],
  "groupMaxColor": 3,
  "coinData": [
    {"color": "Red", "count": 16}, {"color": "Blue", "count": 0}, {"color": "Red", "count": 8},
    {"color": "LightBlue", "count": 8}
  ],
  "predefinedData": [{"group": "group_3", "color": ["Red", "LightBlue", "Red"]}],
  "targetTrayPredefinedData": [{"color": "LightBlue"}],
  "obstacleData": [{"type": "JailCell", "count": 1}, {"type": "Grass", "count": 0}],
  "placedObstacles": [{"kind": "Box", "position": [1.5, 4], "rotation": 15, "life": 2},
                      {"kind": "FakeCoin", "position": [-2, 3.25], "life": 1}]
})";

LevelData Full() {
    return LevelLoader::Parse(kFullLevel, "full.json");
}

// A clean level that each validation case spoils in one way.
LevelData Clean() {
    LevelData l;
    // The plan is 96 coins, four eights of each colour, in three entries. The cases below build on
    // these numbers: an added entry is coinData[3], 4 more Blue coins make 36, and predefined
    // piles are taken off the 96.
    l.groups = {"group_3", "group_4", "group_5"};
    l.coinData = {{ColorType::Red, 32}, {ColorType::Blue, 32}, {ColorType::Green, 32}};
    return l;
}

// Returns an empty list when the text parses, so a caller that expects faults fails on its size
// check.
std::vector<LevelFault> ParseFaults(const std::string& text) {
    try {
        LevelLoader::Parse(text, "bad.json");
    } catch (const LevelDataError& e) {
        EXPECT_EQ(e.File(), "bad.json");
        return e.Faults();
    }
    return {};
}

}  // namespace

TEST(ColorType, NamesAndValuesRoundTrip) {
    for (int v = 0; v <= 11; ++v) {
        auto c = ColorTypeFromValue(v);
        ASSERT_TRUE(c);
        EXPECT_EQ(ColorTypeFromName(ColorTypeName(*c)), c);
    }
    EXPECT_EQ(ColorTypeName(ColorType::DarkGreen), "DarkGreen");
    EXPECT_EQ(static_cast<int>(*ColorTypeFromName("Pink")), 9);
    // Lookup by name is case sensitive.
    EXPECT_FALSE(ColorTypeFromName("red"));
    EXPECT_FALSE(ColorTypeFromValue(12));
    EXPECT_FALSE(IsPlayableColor(ColorType::Fake));
}

TEST(Layers, RegisterNamesEveryGameLayerInFreeSlots) {
    // Layer names are shared by the whole process, so the table is reset here and again at the
    // end; otherwise this test would depend on, or affect, other tests.
    Engine::LayerMask::Reset();
    Layers::Register();
    const std::pair<const char*, int> expected[] = {
        {"Default", Layers::Default},     {"UI", Layers::UI},
        {"Collect", Layers::Collect},     {"Destructible", Layers::Destructible},
        {"JailInside", Layers::Jail},     {"JailCoin", Layers::JailCoin},
        {"BoosterUI", Layers::BoosterUI}, {"Highlight", Layers::Highlight},
        {"Stack", Layers::Stack},
    };
    std::set<int> slots;
    for (auto [name, layer] : expected) {
        EXPECT_EQ(Engine::LayerMask::NameToLayer(name), layer) << name;
        slots.insert(layer);
    }
    // Nine distinct slots for nine names: no two layers share a number.
    EXPECT_EQ(slots.size(), 9u);
    EXPECT_EQ(Layers::Default, 0);
    EXPECT_EQ(Layers::UI, 5);
    // The engine's other built-in names are left alone.
    EXPECT_EQ(Engine::LayerMask::NameToLayer("Water"), 4);
    Engine::LayerMask::Reset();
}

TEST(LevelData, ParsesEveryFieldAndRoundTrips) {
    LevelData l = Full();
    EXPECT_EQ(l.groups, (std::vector<std::string>{"group_3", "group_4", "group_4"}));
    EXPECT_EQ(l.groupMaxColor, 3);
    // Entries of one colour add up: 16 + 8 = 24.
    EXPECT_EQ(l.PlannedCount(ColorType::Red), 24);
    EXPECT_EQ(l.PlannedCount(ColorType::Blue), 0);
    EXPECT_EQ(l.PlannedCoinCount(), 32);
    // 24 Red make three eights and 8 LightBlue make one.
    EXPECT_EQ(l.PlannedEights(), 4);
    ASSERT_EQ(l.predefinedData.size(), 1u);
    EXPECT_EQ(l.predefinedData[0].color[1], ColorType::LightBlue);
    ASSERT_EQ(l.placedObstacles.size(), 2u);
    EXPECT_EQ(l.placedObstacles[0].position, Engine::Vector2(1.5f, 4.0f));
    EXPECT_EQ(l.placedObstacles[0].rotation, 15.0f);
    EXPECT_EQ(l.placedObstacles[1].kind, PlacedObstacleKind::FakeCoin);
    EXPECT_TRUE(l.ObstacleDataDict.empty());  // built only when prepared for play

    // Writing and parsing again goes through text, so a field left out by either side would make
    // the two levels differ.
    LevelData again = LevelLoader::Parse(l.ToJson().dump(2), "again.json");
    EXPECT_EQ(again, l);
}

TEST(LevelData, ParseFaultsNameTheFieldAndTheProblem) {
    struct Case {
        const char* text;
        const char* field;
        const char* message;
    };
    // 3000000000 is a whole number but beyond a signed 32-bit integer, so it gets its own message,
    // unlike 8.5 or a quoted 8. A root that is not an object has no field to name, so its path is
    // empty.
    const Case cases[] = {
        {R"({"groups": ["group_3"], "coinData": [{"color": "Rde", "count": 8}]})", "coinData[0].color",
         "unknown colour \"Rde\""},
        {R"({"groups": ["group_3"], "coinData": [{"color": "Red", "count": "8"}]})", "coinData[0].count",
         "must be a whole number"},
        {R"({"groups": ["group_3"], "coinData": [{"color": "Red", "count": 8.5}]})", "coinData[0].count",
         "must be a whole number"},
        {R"({"groups": ["group_3"], "coinData": [{"color": "Red"}]})", "coinData[0].count", "is required"},
        {R"({"groups": ["group_3"]})", "coinData", "is required"},
        {R"({"groups": "group_3", "coinData": []})", "groups", "must be an array"},
        {R"({"groups": ["group_3"], "coinData": [], "predefineData": []})", "predefineData", "unknown field"},
        {R"({"groups": ["group_3"], "coinData": [], "obstacleData": [{"type": "Jail", "count": 1}]})",
         "obstacleData[0].type", "unknown obstacle type \"Jail\""},
        {R"({"groups": ["group_3"], "coinData": [], "placedObstacles": [{"kind": "Box", "position": [1], "life": 1}]})",
         "placedObstacles[0].position", "must be an array of two numbers [x, y]"},
        {R"({"groups": ["group_3"], "coinData": [{"color": "Red", "count": 3000000000}]})", "coinData[0].count",
         "is out of range"},
        {R"([1, 2])", "", "must be an object"},
    };
    for (const Case& c : cases) {
        auto faults = ParseFaults(c.text);
        ASSERT_EQ(faults.size(), 1u) << c.text;
        EXPECT_EQ(faults[0].field, c.field) << c.text;
        EXPECT_EQ(faults[0].message, c.message) << c.text;
        EXPECT_EQ(faults[0].severity, Severity::Error);
    }
    // Every fault of a file is reported, not only the first.
    auto many = ParseFaults(R"({"groups": [3], "coinData": [{"color": "Rde", "count": 8}], "extra": 1})");
    // One each for the number in groups, the unknown colour and the unknown field.
    EXPECT_EQ(many.size(), 3u);
}

TEST(LevelData, MalformedJsonReportsFileAndParserMessage) {
    try {
        LevelLoader::Parse("{\"groups\": [\"group_3\",]}", "main/level_9.json");
        FAIL() << "no error";
    } catch (const LevelDataError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("main/level_9.json: malformed JSON"), std::string::npos) << what;
        EXPECT_NE(what.find("parse error"), std::string::npos) << what;  // the parser's own text
    }
    // The parser refuses a number beyond a double's range with another kind of
    // exception; it must still come back as a fault of the file.
    auto huge = ParseFaults(R"({"groups": ["group_3"], "coinData": [{"color": "Red", "count": 1e400}]})");
    // 1e400 is past the largest double, about 1.8e308. The message stays general and the parser's
    // own words go into detail.
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0].message, "malformed JSON");
    EXPECT_NE(huge[0].detail.find("number overflow"), std::string::npos) << huge[0].detail;
}

TEST(LevelData, ObstacleCleanUpAndDictionary) {
    LevelData l = Clean();
    l.obstacleData = {{ObstacleType::Grass, 0}, {ObstacleType::JailCell, 0}};
    l.ValidateObstacleData();
    // Grass at 0 becomes 30, while JailCell at 0 is kept.
    EXPECT_EQ(l.obstacleData[0].count, 30);
    EXPECT_EQ(l.obstacleData[1].count, 0);
    // Grass counts above 100 are cut to 100, 1 to 100 are kept, and zero or less becomes 30: 250
    // gives 100 and -5 gives 30.
    for (auto [authored, stored] : {std::pair{250, 100}, {100, 100}, {99, 99}, {1, 1}, {-5, 30}}) {
        l.obstacleData = {{ObstacleType::Grass, authored}};
        l.ValidateObstacleData();
        EXPECT_EQ(l.obstacleData[0].count, stored) << authored;
    }

    l.obstacleData = {{ObstacleType::FakeCoin, 2}, {ObstacleType::Grass, 40}};
    l.BuildObstacleDataDict();
    EXPECT_EQ(l.ObstacleDataDict,
              (std::map<ObstacleType, int32_t>{{ObstacleType::FakeCoin, 2}, {ObstacleType::Grass, 40}}));

    l.obstacleData = {};
    l.BuildObstacleDataDict();
    // An empty list clears what the previous build stored, so the dictionary is rebuilt each time
    // and not added to.
    EXPECT_TRUE(l.ObstacleDataDict.empty());

    // A repeated type keeps neither value.
    l.obstacleData = {{ObstacleType::JailCell, 1}, {ObstacleType::Grass, 40}, {ObstacleType::JailCell, 3}};
    try {
        l.BuildObstacleDataDict();
        FAIL() << "no error";
    } catch (const LevelDataError& e) {
        ASSERT_EQ(e.Faults().size(), 1u);
        EXPECT_EQ(e.Faults()[0].field, "obstacleData[2].type");
        EXPECT_EQ(e.Faults()[0].message, "obstacle type JailCell is listed more than once");
    }
    // Nothing is left behind by the failed build, not even the Grass entry that was listed once.
    EXPECT_TRUE(l.ObstacleDataDict.empty());
}

TEST(LevelValidator, EachFaultGivesItsFieldAndMessage) {
    // One way to spoil the clean level and the first fault it must give. Further faults are
    // counted through faultCount but not compared.
    struct Case {
        const char* name;
        std::function<void(LevelData&)> spoil;
        Severity severity;
        const char* field;
        const char* message;
        const char* detail;  // nullptr: not checked
        size_t faultCount = 1;
    };
    // Two counts of 2147483640 add up to 4294967280, which a signed 32-bit total cannot hold, so
    // the sum must be made in a wider type to be reported right.
    const Case cases[] = {
        {"duplicate obstacle type",
         [](LevelData& l) {
             l.obstacleData = {{ObstacleType::Grass, 30}, {ObstacleType::Grass, 50}};
         },
         Severity::Error, "obstacleData[1].type", "obstacle type Grass is listed more than once", nullptr},
        {"predefined length",
         [](LevelData& l) {
             l.predefinedData = {{"group_4", {ColorType::Red, ColorType::Red, ColorType::Blue}}};
         },
         Severity::Error, "predefinedData[0].color", "InitPredefined: ColorList count and group mismatch",
         "group_4 holds 4 coins, 3 colours given"},
        {"unknown template", [](LevelData& l) { l.groups[1] = "group_13"; }, Severity::Error, "groups[1]",
         "no group template named \"group_13\"", nullptr},
        {"unknown predefined template",
         [](LevelData& l) {
             l.predefinedData = {{"pile", {ColorType::Red}}};
         },
         Severity::Error, "predefinedData[0].group", "no group template named \"pile\"", nullptr},
        {"no templates", [](LevelData& l) { l.groups.clear(); }, Severity::Error, "groups",
         "the level names no group template", nullptr},
        {"more coins than the board holds", [](LevelData& l) { l.coinData = {{ColorType::Red, 100000}}; },
         Severity::Error, "coinData", "plans 100000 coins, more than the board holds", "at most 400"},
        {"counts at the edge of 32 bits",
         [](LevelData& l) { l.coinData = {{ColorType::Red, 2147483640}, {ColorType::Blue, 2147483640}}; },
         Severity::Error, "coinData", "plans 4294967280 coins, more than the board holds", "at most 400"},
        {"more predefined coins than the board holds",
         [](LevelData& l) {
             // 101 piles of 4 make 404 coins, just over the limit of 400. They are also far more
             // than the 32 Red coins planned, which is a second fault.
             l.predefinedData.assign(101, {"group_4", std::vector<ColorType>(4, ColorType::Red)});
         },
         Severity::Error, "predefinedData", "paints 404 coins, more than the board holds", "at most 400", 2},
        {"a single eight", [](LevelData& l) { l.coinData = {{ColorType::Red, 8}}; }, Severity::Warning, "coinData",
         "plans a single eight: the first match wins the level", nullptr},
        {"no coins",
         [](LevelData& l) {
             l.coinData = {{ColorType::Red, 0}};
         },
         Severity::Error, "coinData", "the level plans no coins", nullptr},
        {"fake planned",
         [](LevelData& l) {
             l.coinData.push_back({ColorType::Fake, 8});
         },
         Severity::Error, "coinData[3].color", "Fake cannot be planned", nullptr},
        {"not eights",
         [](LevelData& l) {
             // Joins the 32 Blue coins of the clean plan. The total per colour is judged, 36 = 4 x
             // 8 + 4, so the fault names coinData and not the entry.
             l.coinData.push_back({ColorType::Blue, 4});
         },
         Severity::Warning, "coinData", "Blue totals 36 coins, not a multiple of 8", nullptr},
        {"negative coin count",
         [](LevelData& l) {
             // The negative entry is reported once and left out of the totals, so no further fault
             // about Pink follows.
             l.coinData.push_back({ColorType::Pink, -8});
         },
         Severity::Warning, "coinData[3].count", "negative count is ignored", "-8"},
        {"more pins than eights",
         [](LevelData& l) {
             l.coinData = {{ColorType::Red, 8}, {ColorType::Blue, 8}};
             l.targetTrayPredefinedData = {{ColorType::Red}, {ColorType::Blue}, {ColorType::Red}};
         },
         Severity::Warning, "targetTrayPredefinedData", "pins 3 match trays but the level plans only 2 eights", nullptr,
         2},  // and the second Red pin itself
        {"pinned colour without an eight",
         [](LevelData& l) {
             // Red has four eights, so its pin passes; only the Pink one is reported.
             l.targetTrayPredefinedData = {{ColorType::Red}, {ColorType::Pink}};
         },
         Severity::Warning, "targetTrayPredefinedData[1].color",
         "pins Pink for the 1st time but the level plans only 0 eights of Pink", nullptr},
        {"predefined beyond the plan",
         [](LevelData& l) {
             l.predefinedData = {{"group_2", {ColorType::Pink, ColorType::Pink}}};
         },
         Severity::Warning, "predefinedData", "paints 2 Pink coins but coinData plans only 0", nullptr},
        {"negative obstacle count",
         [](LevelData& l) {
             l.obstacleData = {{ObstacleType::FakeCoin, -1}};
         },
         Severity::Warning, "obstacleData[0].count", "FakeCoin count is negative", "-1"},
        {"negative grass share",
         [](LevelData& l) {
             // The validator reports the count as authored, not the 30 that ValidateObstacleData
             // would put in its place.
             l.obstacleData = {{ObstacleType::Grass, -20}};
         },
         Severity::Warning, "obstacleData[0].count", "Grass count is negative", "-20"},
        {"box without life",
         [](LevelData& l) {
             l.placedObstacles = {{PlacedObstacleKind::Box, {0, 4}, 0, 0}};
         },
         Severity::Warning, "placedObstacles[0].life", "hand-placed Box has no life", nullptr},
        {"box off the board",
         [](LevelData& l) {
             l.placedObstacles = {{PlacedObstacleKind::Box, {4.5f, 4}, 0, 2}};
         },
         Severity::Warning, "placedObstacles[0].position", "x 4.5 lies outside the board (-3.75 to 3.75)", nullptr},
        {"placed fake coin the board never clears",
         [](LevelData& l) {
             // The clean level has no FakeCoin entry in obstacleData, which is what makes a placed
             // one worth a warning.
             l.placedObstacles = {{PlacedObstacleKind::FakeCoin, {0, 4}, 0, 1}};
         },
         Severity::Warning, "placedObstacles[0].kind", "hand-placed FakeCoin on a level that drops no fake coins",
         nullptr},
        {"too many jail cells for the random groups",
         [](LevelData& l) {
             // 96 coins, 3 cells: one per 32 coins, but predefined groups take 12 of them.
             l.predefinedData = {{"group_4", {ColorType::Red, ColorType::Red, ColorType::Red, ColorType::Red}},
                                 {"group_4", {ColorType::Blue, ColorType::Blue, ColorType::Blue, ColorType::Blue}},
                                 {"group_4", {ColorType::Green, ColorType::Green, ColorType::Green, ColorType::Green}}};
             // The pace comes from the full plan, 96 / 3 = 32 coins per cell, but only 84 coins go
             // to random groups: 84 / 32 rounds down to 2 cells.
             l.obstacleData = {{ObstacleType::JailCell, 3}};
         },
         Severity::Warning, "obstacleData[0].count", "asks for 3 jail cells but the level can place at most 2",
         "84 coins go to random groups, one cell per 32 coins"},
        {"eight fake coins",
         [](LevelData& l) {
             // 6 dropped and 2 placed make 8, one above the 7 that may be left. As fake coins are
             // dropped here, the warning about placed ones on a level without drops does not join
             // in.
             l.obstacleData = {{ObstacleType::FakeCoin, 6}};
             l.placedObstacles = {{PlacedObstacleKind::FakeCoin, {-1, 2}, 0, 1}, {PlacedObstacleKind::FakeCoin, {1, 2}, 0, 1}};
         },
         Severity::Warning, "obstacleData", "8 fake coins dropped and placed: the level is won only with at most 7 left",
         nullptr},
        {"jail cells with only big templates",
         [](LevelData& l) {
             // Both templates exceed the 6 coins a jail cell's group may have, so not even one
             // cell can be placed.
             l.groups = {"group_7", "group_9"};
             l.obstacleData = {{ObstacleType::JailCell, 1}};
         },
         Severity::Warning, "obstacleData[0].count", "asks for 1 jail cell but the level can place at most 0",
         "no group template of the level holds 6 coins or fewer"},
        {"more jail cells than coins",
         [](LevelData& l) {
             // 8 coins fill at most two groups of four, so two cells are the limit whatever is
             // asked.
             l.coinData = {{ColorType::Red, 8}};
             l.groups = {"group_4"};
             l.obstacleData = {{ObstacleType::JailCell, 9}};
         },
         Severity::Warning, "obstacleData[0].count", "asks for 9 jail cells but the level can place at most 2",
         "8 coins go to random groups of at least 4 coins", 2},  // and a single eight
    };

    // If the clean level had faults of its own, they would mix with those of each case and the
    // counts would mean nothing.
    ASSERT_TRUE(LevelValidator::Check(Clean()).empty());
    for (const Case& c : cases) {
        LevelData l = Clean();
        c.spoil(l);
        auto faults = LevelValidator::Check(l);
        ASSERT_EQ(faults.size(), c.faultCount) << c.name << ": " << (faults.empty() ? "none" : faults[0].Describe("x"));
        EXPECT_EQ(faults[0].severity, c.severity) << c.name;
        EXPECT_EQ(faults[0].field, c.field) << c.name;
        EXPECT_EQ(faults[0].message, c.message) << c.name;
        if (c.detail) {
            EXPECT_EQ(faults[0].detail, c.detail) << c.name;
        }
    }
}

TEST(LevelValidator, JailCellsWithinReachAreFine) {
    LevelData l = Clean();
    // Without predefined groups any count up to the coin total fits the pacing.
    for (int n : {1, 3, 7, 96}) {
        // With n cells the pace is one per 96 / n coins, so 3 cells need 3 x 32 = 96 coins, which
        // are all available.
        l.obstacleData = {{ObstacleType::JailCell, n}};
        EXPECT_GE(LevelValidator::MaxPlaceableJailCells(l), n) << n;
    }
    l.obstacleData = {{ObstacleType::JailCell, 2}};
    // The pace still counts all 96 coins: 96 / 2 = 48. The pile of four leaves 92, which is less
    // than 2 x 48, so the second cell is lost.
    l.predefinedData = {{"group_4", {ColorType::Red, ColorType::Red, ColorType::Red, ColorType::Red}}};
    EXPECT_EQ(LevelValidator::MaxPlaceableJailCells(l), 1);  // 92 coins left, one cell per 48
}

TEST(LevelLoader, PrepareThrowsOnErrorsAndLogsWarnings) {
    LevelData broken = Clean();
    // group_0 is an error and the extra Blue coins a warning, so the exception must list both.
    broken.groups.push_back("group_0");
    broken.coinData.push_back({ColorType::Blue, 4});
    try {
        LevelLoader::Prepare(broken, "main/level_5.json");
        FAIL() << "no error";
    } catch (const LevelDataError& e) {
        EXPECT_EQ(e.File(), "main/level_5.json");
        EXPECT_EQ(e.Faults().size(), 2u);  // the warning travels with the error
        EXPECT_NE(std::string(e.what()).find("main/level_5.json: groups[3]: no group template named \"group_0\""),
                  std::string::npos)
            << e.what();
    }

    LevelData playable = Clean();
    playable.coinData.push_back({ColorType::Blue, 4});
    playable.obstacleData = {{ObstacleType::Grass, 0}};
    // Warnings alone do not stop Prepare; they go to the log, which has to be captured before the
    // call.
    Engine::LogCapture log;
    LevelLoader::Prepare(playable, "main/level_5.json");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "main/level_5.json: coinData: Blue totals 36 coins, not a multiple of 8"));
    // The count of 0 reads 30 here, so Prepare cleans the obstacle data before it builds the
    // dictionary.
    EXPECT_EQ(playable.ObstacleDataDict.at(ObstacleType::Grass), 30);
}

TEST(LevelLoader, MissingFileIsAFault) {
    // CheckFile reports a missing file as a fault in its result, while LoadResource throws for a
    // missing resource.
    auto faults = LevelLoader::CheckFile("/nonexistent/level_1.json");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].message, "level file not found");
    EXPECT_THROW(LevelLoader::LoadResource("main/level_0"), LevelDataError);
}

TEST(ShippedLevels, AllLoadAndValidateWithoutFaults) {
    for (int n = 1; n <= LevelLoader::ResourceCount; ++n) {
        std::string name = LevelLoader::ResourceName(n);
        auto faults = LevelLoader::CheckFile(Engine::Resources::PathOf(name));
        // Each fault, warnings included, is a failure of its own and the loop goes on, so one run
        // can list the faults of several levels.
        for (const LevelFault& f : faults) ADD_FAILURE() << f.Describe(name);
        LevelData level;
        ASSERT_NO_THROW(level = LevelLoader::LoadResource(name)) << name;
        EXPECT_GT(level.PlannedEights(), 0) << name;
    }
    // The first-tap lesson points at the third pile of level 1.
    LevelData first = LevelLoader::LoadResource(LevelLoader::ResourceName(1));
    ASSERT_GE(first.predefinedData.size(), 3u);
    ASSERT_FALSE(first.targetTrayPredefinedData.empty());
    // The first coin of the third pile must have the colour of the first pinned tray, or the
    // lesson would point at a pile that does not suit that tray.
    EXPECT_EQ(first.predefinedData[2].color[0], first.targetTrayPredefinedData[0].color);
}
