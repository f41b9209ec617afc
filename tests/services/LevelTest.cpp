/*
 * Exercises level selection, completion, scores and reset on top of a started SecurePrefs store.
 * Level keeps static state and announces changes through three events, which the fixture records
 * into vectors that the tests compare after each call. Completing a level reports the score gained
 * and the next level unlocked where they apply, and then the tests read the stored progress back.
 */
#include "services/Level.h"
#include "services/SecurePrefs.h"
#include "support/StartedStoreFixture.h"

#include <gmock/gmock.h>

#include <optional>
#include <vector>

using Oriel::Level;
using Oriel::SecurePrefs;

namespace {

class LevelTest : public TestSupport::StartedStoreFixture {
protected:
    void SetUp() override {
        // The store has to be running before Level is touched. TearDown goes the other way and
        // resets Level while the store is still up.
        StartedStoreFixture::SetUp();
        Level::ResetState();
        // The handlers capture this fixture, so the subscriptions are kept as its members and do
        // not outlive the test object.
        gain = Engine::Subscribe(Level::OnGainScore(), [this](const std::string& type, float g) {
            types.push_back(type);
            gains.push_back(g);
        });
        unlock = Engine::Subscribe(Level::OnUnlockLevel(), [this](const std::string& type, int64_t level) {
            types.push_back(type);
            unlocks.push_back(level);
        });
        complete = Engine::Subscribe(Level::OnComplete(), [this](const std::string& type, int64_t level, float score,
                                                                 float time) {
            types.push_back(type);
            completions.push_back({level, score, time});
        });
    }
    void TearDown() override {
        Level::ResetState();
        StartedStoreFixture::TearDown();
    }
    // The defaulted comparison lets whole vectors of completions be checked with one EXPECT_EQ.
    struct Completion {
        int64_t level;
        float score, time;
        bool operator==(const Completion&) const = default;
    };
    // The three handlers share this list, so one check covers the type passed by whichever events
    // fired.
    std::vector<std::string> types;
    std::vector<float> gains;
    std::vector<int64_t> unlocks;
    std::vector<Completion> completions;
    Engine::Subscription gain, unlock, complete;
};

TEST_F(LevelTest, SelectionIsStoredPerTypeUnderItsKey) {
    EXPECT_EQ(Level::GetPrefsKey("main"), "level_main");
    EXPECT_EQ(Level::GetPrefsKey("main", "completed"), "level_main_completed");
    EXPECT_EQ(Level::GetPrefsKey("main", "12"), "level_main_12");
    EXPECT_EQ(Level::SelectedType(), "main");
    EXPECT_EQ(Level::GetSelected("main"), 0);
    EXPECT_EQ(Level::GetCompletedLevels("main"), 0);
    EXPECT_EQ(Level::GetScore("main", 1), 0.0f);

    // Six billion does not fit in 32 bits, so a narrowing anywhere between Select and the stored
    // value would show.
    Level::Select("bonus", 6'000'000'000LL);
    EXPECT_EQ(Level::SelectedType(), "bonus");
    EXPECT_EQ(SecurePrefs::GetLong("level_bonus"), 6'000'000'000LL);
    EXPECT_EQ(Level::GetSelected("bonus"), 6'000'000'000LL);
    EXPECT_EQ(Level::GetSelected("main"), 0);
    EXPECT_FALSE(Engine::Files::Exists(SavePath()));  // reaches the disk with the store's next save
}

TEST_F(LevelTest, CompletionKeepsTheBestScoreAndTheHighestLevelAndNotifiesInOrder) {
    // Expected results of one Complete call: the events it raises, then the highest completed
    // level and the best score for that level.
    struct Step {
        const char* name;
        int64_t level;
        float score;
    std::vector<float> gains;
        std::vector<int64_t> unlocks;
        int64_t completed;
        float best;
    };
    // One profile through the whole table: each step builds on the previous ones.
    const std::vector<Step> steps = {
        {"first completion", 2, 3.0f, {3.0f}, {3}, 2, 3.0f},
        {"same score again", 2, 3.0f, {}, {}, 2, 3.0f},
        {"better score", 2, 5.5f, {2.5f}, {}, 2, 5.5f},
        {"worse score", 2, 1.0f, {}, {}, 2, 5.5f},
        {"an earlier level", 1, 4.0f, {4.0f}, {2}, 2, 4.0f},
        {"a later level", 9, 1.0f, {1.0f}, {10}, 9, 1.0f},
        // Without a score the level still counts as unscored, so every such completion unlocks.
        {"no score", 10, 0.0f, {}, {11}, 10, 0.0f},
        {"no score again", 10, 0.0f, {}, {11}, 10, 0.0f},
    };
    // The recorded events are cleared for each step but the profile is not, so reordering the rows
    // changes what they should expect.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        gains.clear();
        unlocks.clear();
        completions.clear();
        types.clear();
        // The gain is the rise over the old best: 5.5 after 3.0 reports 2.5, and 1.0 after 5.5
        // reports nothing. The unlock is the level plus one and depends on that level having no
        // score yet, not on overall progress, so level 1 still unlocks 2 after level 2 is done.
        Level::Complete("main", s.level, s.score, 12.5f);
        EXPECT_THAT(types, testing::Each(std::string("main")));
        EXPECT_EQ(gains, s.gains);
        EXPECT_EQ(unlocks, s.unlocks);
        EXPECT_EQ(completions, (std::vector<Completion>{{s.level, s.score, 12.5f}}));
        EXPECT_EQ(Level::GetCompletedLevels("main"), s.completed);
        EXPECT_EQ(Level::GetScore("main", s.level), s.best);
    }
}

TEST_F(LevelTest, ResetForgetsScoresButKeepsSelectionAndProgress) {
    Level::Select("main", 4);
    Level::Complete("main", 1, 2.0f, 0);
    Level::Complete("main", 3, 7.0f, 0);
    Level::Complete("side", 1, 9.0f, 0);
    Level::Reset("main");
    // Scores live under one key per level. Level 2 was never played, so the reset has to cope with
    // a gap between 1 and 3.
    EXPECT_FALSE(SecurePrefs::HasKey("level_main_1"));
    EXPECT_FALSE(SecurePrefs::HasKey("level_main_3"));
    EXPECT_EQ(Level::GetScore("main", 3), 0.0f);
    EXPECT_EQ(Level::GetCompletedLevels("main"), 3);
    EXPECT_EQ(Level::GetSelected("main"), 4);
    EXPECT_EQ(Level::GetScore("side", 1), 9.0f);
    // A replayed level is a first completion again.
    unlocks.clear();
    // Level 4 is announced again although the completed count stayed at 3, because the unlock
    // looks at the erased score.
    Level::Complete("main", 3, 7.0f, 0);
    EXPECT_EQ(unlocks, (std::vector<int64_t>{4}));
}

}  // namespace
