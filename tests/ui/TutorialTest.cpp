// The lesson base and the first-tap lesson's choice of pile.
#include "core/Group.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "services/SecurePrefs.h"
#include "support/StartedStoreFixture.h"
#include "ui/Tutorial.h"
#include "ui/TutorialGameplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Mintfall::Group;
using Mintfall::Tutorial;
using Mintfall::TutorialGameplay;

namespace {

// Lessons are components and their completion lives in SecurePrefs, so the tests need a runtime on
// top of the store fixture.
class TutorialTest : public TestSupport::StartedStoreFixture {
protected:
    Engine::Runtime rt;
};

TEST_F(TutorialTest, CompletionIsTheStoredBooleanAndABadOrEmptyKeyIsReportedNotFatal) {
    auto* lesson = Engine::GameObject::Create("Lesson")->AddComponent<Tutorial>();
    lesson->id = "tutorial_test";
    EXPECT_FALSE(lesson->IsTutorialCompleted());
    lesson->SetAsCompleted();
    EXPECT_TRUE(lesson->IsTutorialCompleted());
    // Reads the store directly to pin down the key: it is the lesson's id, with nothing added.
    EXPECT_TRUE(Oriel::SecurePrefs::GetBool("tutorial_test"));

    // Replaces the boolean with an integer under the same key. The lesson must then count as not
    // completed and log one warning that names the key.
    Oriel::SecurePrefs::SetInt("tutorial_test", 7);
    {
        // This capture ends with the block, so the count covers a single read.
        Engine::LogCapture log;
        EXPECT_FALSE(lesson->IsTutorialCompleted());
        const auto lines = log.Texts(Engine::LogLevel::Warning);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("\"tutorial_test\""), std::string::npos) << lines[0];
    }

    Engine::LogCapture log;
    lesson->id.clear();
    lesson->SetAsCompleted();
    EXPECT_TRUE(log.Contains("tutorial: id cannot be empty"));
    EXPECT_TRUE(lesson->IsTutorialCompleted()) << "the empty key is still used";
    // The base class answers false and logs a message, so a lesson that forgets to override this
    // shows up in the log.
    EXPECT_FALSE(lesson->IsTutorialLevel());
    EXPECT_TRUE(log.Contains("tutorial: IsTutorialLevel is not yet overridden"));
}

TEST_F(TutorialTest, TheFirstTapLessonTeachesTheThirdPileOrTheLastOfFewer) {
    std::vector<Group*> piles;
    for (int i = 0; i < 5; ++i) piles.push_back(Engine::GameObject::Create("Pile")->AddComponent<Group>());
    struct Case {
        size_t count;
        int expected;  // index, or -1 for none
    };
    // The expected index is the smaller of count and 3, minus 1: two piles give index 1, five give
    // index 2. An empty board gives null.
    for (const Case c : {Case{0, -1}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{5, 2}}) {
        // The board is a prefix of the same pointers, so the result can be compared by identity
        // with piles.
        const std::vector<Group*> board(piles.begin(), piles.begin() + static_cast<std::ptrdiff_t>(c.count));
        Group* chosen = TutorialGameplay::ChooseTarget(board);
        EXPECT_EQ(chosen, c.expected < 0 ? nullptr : piles[static_cast<size_t>(c.expected)]) << c.count << " piles";
    }
}

}  // namespace
