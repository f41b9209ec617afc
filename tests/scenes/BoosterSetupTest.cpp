// The shipped booster records, read as the game reads them at start.
#include "engine/Resources.h"
#include "scenes/BoosterSetup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Mintfall::BoosterType;

TEST(BoosterSetupTest, TheShippedRecordsReadCleanlyInBarOrder) {
    std::optional<nlohmann::json> file = Engine::Resources::LoadJson(Mintfall::BoosterSetup::SettingsResource);
    // Stops the test when the resource is absent, because the optional is dereferenced below.
    ASSERT_TRUE(file);
    std::vector<std::string> errors;
    const auto records = Mintfall::BoosterSetup::Read(*file, errors);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Must be fatal: the loop uses the record index on the three expected entries.
    ASSERT_EQ(records.size(), 3u);
    struct Expected {
        BoosterType type;
        int introducedAt;
    };
    // Bar order is not unlock order: Undo opens at level 3 but stands after TempTray, which opens
    // at 5.
    const Expected expected[] = {{BoosterType::TempTray, 5}, {BoosterType::Undo, 3}, {BoosterType::Shuffle, 9}};
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].boosterType, expected[i].type);
        EXPECT_EQ(records[i].introductedAtLevel, expected[i].introducedAt);
        EXPECT_TRUE(records[i].isEnabled);
        EXPECT_TRUE(records[i].boosterSpriteEnabled);
        EXPECT_TRUE(records[i].boosterSpriteDisabled);
        EXPECT_TRUE(records[i].previewImage);
    }
}

}  // namespace
