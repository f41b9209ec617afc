/*
 * Checks how a linked chain of chapters counts its levels, maps level numbers and indices to
 * chapters, loads itself from JSON assets and reads level texts. Levels count from 1 and chapter
 * indices from 0. Tests that need no files build their chains with MakeChain and turn returned
 * pointers back into positions with IndexOf; the others use a fixture that points the engine at a
 * temporary asset directory. Failures are judged by the returned value and by the errors a
 * LogCapture gathers, so a capture has to be opened before the calls whose messages it should
 * hold.
 */
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "services/Chapter.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <fstream>
#include <memory>
#include <vector>

using Engine::LogCapture;
using Engine::LogLevel;
using Oriel::Chapter;
using testing::ElementsAre;

namespace {

/// Chapters of the given sizes, linked in order; the chain is owned by its head.
std::shared_ptr<Chapter> MakeChain(const std::vector<int32_t>& counts, bool repeatable = false) {
    // While `last` is null the conditional below assigns to `head`; afterwards it assigns to the
    // `next` of the newest chapter. An empty list of counts returns null.
    std::shared_ptr<Chapter> head, last;
    for (size_t i = 0; i < counts.size(); ++i) {
        auto c = std::make_shared<Chapter>();
        // Expected log texts further down spell out these names, so changing the pattern breaks
        // them.
        c->name = "chapter_" + std::to_string(i);
        c->levelType = "forest";
        c->levelCount = counts[i];
        c->repeatable = repeatable;
        (last ? last->next : head) = c;
        last = c;
    }
    return head;
}

// A null chapter gives -1 without a search, so a failed lookup compares as a number and logs no
// second error.
int32_t IndexOf(const Chapter& head, const Chapter* c) { return c ? head.FindChapterIndex(c) : -1; }

// Totals start at the chapter that is asked, not at the head: 3 + 4 + 5 = 12 from the first, 4 + 5
// = 9 from the second.
TEST(ChapterTest, CountsWalkFromTheChapterAsked) {
    auto head = MakeChain({3, 4, 5});
    EXPECT_EQ(head->LevelCount(), 3);
    EXPECT_EQ(head->LevelCountFromAllChapters(), 12);
    EXPECT_EQ(head->ChapterCount(), 3);
    EXPECT_EQ(head->next->LevelCountFromAllChapters(), 9);
    EXPECT_EQ(head->next->ChapterCount(), 2);
    EXPECT_THAT(head->GetAllChapters(), ElementsAre(head.get(), head->next.get(), head->next->next.get()));
}

// The expected values fit (level - 1) % total + 1. With ten levels, 13 gives 12 % 10 + 1 = 3,
// while 10 gives 9 % 10 + 1 and stays 10 instead of becoming 0. For -3 the remainder is -4, and
// adding 1 gives -3 again.
TEST(ChapterTest, RepeatedLevelsFoldOntoTheWholeChain) {
    struct Case {
        std::vector<int32_t> counts;
        int64_t level, expected;
    };
    const std::vector<Case> cases = {
        {{5, 5}, 13, 3}, {{5, 5}, 10, 10}, {{5, 5}, 11, 1}, {{5, 5}, 1, 1}, {{5, 5}, 20, 10},
        {{0}, 13, 13},  // an empty chain leaves levels alone
        {{5, 5}, 0, 0}, // the remainder keeps the dividend's sign
        {{5, 5}, -3, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " over " << c.counts.size() << " chapters");
        // The chain is a temporary that dies with this statement; only a number is taken from it.
        EXPECT_EQ(MakeChain(c.counts)->GetRepeatedLevel(c.level), c.expected);
    }
}

TEST(ChapterTest, LevelsFindTheirChapterAndAChainThatEndsEarlySaysSo) {
    auto head = MakeChain({3, 4, 5});
    // Both edges of each chapter are covered: levels 1 to 3 belong to index 0, 4 to 7 to index 1,
    // 8 to 12 to index 2.
    const std::vector<std::pair<int64_t, int32_t>> cases = {{1, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {12, 2}};
    for (auto [level, index] : cases) EXPECT_EQ(IndexOf(*head, head->GetChapterByLevel(level)), index) << level;

    LogCapture log;
    EXPECT_EQ(head->GetChapterByLevel(13), nullptr);
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("Chapter 3 ends and cannot access chapter after it"));

    // The last `next` is still null here; wrapping comes from the `repeatable` flag alone. Level
    // 13 folds to 1, 16 to 4 and 24 to 12, which lie in chapters 0, 1 and 2.
    auto ring = MakeChain({3, 4, 5}, true);
    EXPECT_EQ(IndexOf(*ring, ring->GetChapterByLevel(13)), 0);
    EXPECT_EQ(IndexOf(*ring, ring->GetChapterByLevel(16)), 1);
    EXPECT_EQ(IndexOf(*ring, ring->GetChapterByLevel(24)), 2);
}

TEST(ChapterTest, ChaptersByIndexWrapOnlyWhenRepeatable) {
    auto head = MakeChain({3, 4, 5});
    EXPECT_EQ(head->GetChapter(0), head.get());
    EXPECT_EQ(head->GetChapter(2), head->next->next.get());
    {
        LogCapture log;
        EXPECT_EQ(head->GetChapter(3), nullptr);
        EXPECT_EQ(head->GetChapter(-1), nullptr);
        EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("Chapter 2 ends and cannot access chapter 3",
                                                            "Chapter index -1 is before the first chapter"));
    }
    // Three chapters wrap in both directions: 4 becomes 1, 6 becomes 0 and -1 becomes the last
    // index, 2.
    auto ring = MakeChain({3, 4, 5}, true);
    EXPECT_EQ(IndexOf(*ring, ring->GetChapter(4)), 1);
    EXPECT_EQ(IndexOf(*ring, ring->GetChapter(6)), 0);
    EXPECT_EQ(IndexOf(*ring, ring->GetChapter(-1)), 2);
}

TEST(ChapterTest, IndicesAndLevelsBeforeAChapter) {
    auto head = MakeChain({3, 4, 5});
    auto other = MakeChain({1});
    // MakeChain would have called it chapter_0, the same as the head, and the error text could not
    // tell them apart.
    other->name = "elsewhere";
    EXPECT_EQ(head->FindChapterIndex(head->next->next.get()), 2);
    EXPECT_EQ(head->next->FindChapterIndex(head->next->next.get()), 1);

    struct Case {
        int32_t index;
        int64_t expected;
        std::vector<std::string> errors;
    };
    // The result is the sum of the counts before the index, so index 2 gives 3 + 4 = 7. One past
    // the end still gives the full 12 but logs an error; one further gives -1 and logs two.
    const std::vector<Case> cases = {
        {0, 0, {}},
        {1, 3, {}},
        {2, 7, {}},
        {3, 12, {"There are only 3 chapters, but you tried to access chapter 4"}},
        {4, -1,
         {"There are only 3 chapters, but you tried to access chapter 5",
          "Chapter 3 ends and cannot access chapter 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // A capture per case keeps the errors of one index out of the comparison for the next.
        LogCapture log;
        EXPECT_EQ(head->GetTotalLevelsBeforeChapter(c.index), c.expected);
        EXPECT_EQ(log.Texts(LogLevel::Error), c.errors);
    }

    LogCapture log;
    EXPECT_EQ(head->FindChapterIndex(other.get()), -1);
    EXPECT_EQ(head->next->FindChapterIndex(head.get()), -1);  // only forwards
    // The number in each message is the last index as counted from the chapter searched, hence 2
    // from the head and 1 from the second.
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("Chapter 2 ends and cannot access chapter elsewhere",
                                                        "Chapter 1 ends and cannot access chapter chapter_0"));
}

TEST(ChapterTest, AChainThatLoopsEndsWhereItWouldRepeat) {
    auto head = MakeChain({3, 4});
    // Two shared pointers now own each other, so dropping `head` alone would never free them.
    head->next->next = head;
    LogCapture log;
    EXPECT_EQ(head->ChapterCount(), 2);
    EXPECT_EQ(head->LevelCountFromAllChapters(), 7);
    EXPECT_EQ(head->GetChapterByLevel(8), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Chapter chapter_1 leads back to chapter_0; the chain ends there"));
    head->next->next.reset();  // lets the chain go
}

/// An asset directory of its own for each case.
class ChapterAssetsTest : public ::testing::Test {
protected:
    // The asset directory is global state, so TearDown has to reset it. `assets` outlives both
    // calls because it is a member.
    void SetUp() override { Engine::Paths::SetAssetDirectory(assets.Path()); }
    void TearDown() override { Engine::Paths::Reset(); }
    void Write(const std::string& relative, const std::string& text) {
        std::string path = assets.File(relative);
        // An ofstream does not create missing directories. The stream below is a temporary, so the
        // file is closed and complete when Write returns.
        Engine::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
        std::ofstream(path, std::ios::binary) << text;
    }
    TestSupport::TempDir assets;
};

TEST_F(ChapterAssetsTest, AChainLoadsFromItsAssetsAndStopsAtAMissingOrLoopingNext) {
    // Prefix, postfix and `repeatable` are left out here, so the values expected of the first
    // chapter are the defaults.
    Write("chapters/forest_1.json", R"({"levelType": "forest", "levelCount": 5, "next": "chapters/forest_2"})");
    Write("chapters/forest_2.json",
          R"({"levelType": "caves", "levelPrefix": "cave_", "levelPostfix": ".lvl", "levelCount": 7,
              "repeatable": true, "next": "chapters/forest_3"})");
    LogCapture log;
    auto head = Chapter::Load("chapters/forest_1");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->name, "forest_1");
    EXPECT_EQ(head->levelType, "forest");
    EXPECT_EQ(head->levelPrefix, "level_");
    EXPECT_EQ(head->levelPostfix, ".txt");
    EXPECT_FALSE(head->repeatable);
    // Fatal on failure, because the next line dereferences `head->next`.
    ASSERT_EQ(head->ChapterCount(), 2);
    const Chapter& second = *head->next;
    EXPECT_EQ(second.levelType, "caves");
    EXPECT_EQ(second.levelPrefix, "cave_");
    EXPECT_EQ(second.levelPostfix, ".lvl");
    EXPECT_EQ(second.levelCount, 7);
    EXPECT_TRUE(second.repeatable);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Chapter forest_2 is followed by chapters/forest_3, which could not be loaded; "
                             "the chain ends there"));

    log.Clear();
    Write("chapters/forest_3.json", R"({"levelCount": 1, "next": "chapters/forest_1"})");
    // `second` refers into the chain that this assignment lets go, so it must not be used from
    // here on.
    head = Chapter::Load("chapters/forest_1");
    EXPECT_EQ(head->ChapterCount(), 3);
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("Chapter forest_3 leads back to chapters/forest_1; the chain ends there"));
}

TEST_F(ChapterAssetsTest, BadChapterAssetsLoadAsNothing) {
    Write("chapters/broken.json", "{ levelCount: ");
    Write("chapters/typed.json", R"({"levelCount": "five"})");
    Write("chapters/negative.json", R"({"levelCount": -2})");
    // A missing file, malformed JSON, a count of the wrong type and a negative count each give
    // null and exactly one error.
    for (const char* name : {"chapters/missing", "chapters/broken", "chapters/typed", "chapters/negative"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(Chapter::Load(name), nullptr);
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    }
}

TEST_F(ChapterAssetsTest, LevelTextsPreferTheVariantAndFallBackToThePlainFile) {
    Write("Levels/forest/level_3.txt", "plain 3");
    Write("Levels/forest/level_3_hard.txt", "hard 3");
    Write("Levels/forest/level_4.txt", "plain 4");
    auto chain = MakeChain({5, 5});
    auto ring = MakeChain({5, 5}, true);
    struct Case {
        const Chapter* chapter;
        int64_t level;
        const char* variant;
        std::optional<std::string> expected;
    };
    // The variant is a suffix placed before the extension. Level 4 has no hard file and falls back
    // to the plain one; level 13 folds to 3 in the repeatable chain of ten but finds nothing in
    // the other.
    const std::vector<Case> cases = {
        {chain.get(), 3, "", "plain 3"},
        {chain.get(), 3, "_hard", "hard 3"},
        {chain.get(), 4, "_hard", "plain 4"},
        {ring.get(), 13, "_hard", "hard 3"},  // folded onto the chain
        {chain.get(), 13, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << c.variant);
        EXPECT_EQ(c.chapter->ReadLevel(c.level, c.variant), c.expected);
    }
    EXPECT_EQ(chain->LevelPath(3, "_hard"), assets.File("Levels/forest/level_3_hard.txt"));
    LogCapture log;
    // Level 6 is the first of the second chapter, yet the file asked for is level_6.txt: numbers
    // in file names run on across chapters.
    EXPECT_EQ(chain->ReadLevel(6), std::nullopt);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);  // the missing plain file, named
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("level_6.txt"), std::string::npos);
}

TEST_F(ChapterAssetsTest, GetLevelDeliversOnALaterFrame) {
    Write("Levels/forest/level_2.txt", "two");
    Engine::Runtime rt;
    std::vector<std::optional<std::string>> results;
    {
        auto chain = MakeChain({5});
        chain->GetLevel(2, "_easy", [&](std::optional<std::string> bytes) { results.push_back(std::move(bytes)); });
        // Level 9 has no file, and its callback still runs, with nullopt.
        chain->GetLevel(9, "", [&](std::optional<std::string> bytes) { results.push_back(std::move(bytes)); });
    }  // the chapter may go before the read completes
    EXPECT_TRUE(results.empty());
    // The file changes before the read: the request reads what is there when it runs.
    Write("Levels/forest/level_2.txt", "two, revised");
    LogCapture log;
    rt.Step();
    EXPECT_THAT(results, ElementsAre(std::optional<std::string>("two, revised"), std::nullopt));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // Further frames show that neither callback is called twice.
    rt.RunFrames(3);
    EXPECT_EQ(results.size(), 2u);
}

}  // namespace
