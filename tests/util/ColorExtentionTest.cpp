/*
 * Checks that a colour can be copied with some components replaced, for float and byte colours
 * alike. An omitted component is nullopt and keeps its value.
 */
#include "util/ColorExtention.h"

#include <gtest/gtest.h>

namespace Mintfall {
namespace {

TEST(ColorExtentionTest, ReplacesOnlyTheGivenComponents) {
    const Engine::Color c(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(ColorExtention::With(c), c);
    EXPECT_EQ(ColorExtention::With(c, std::nullopt, std::nullopt, std::nullopt, 0.0f),
              Engine::Color(0.1f, 0.2f, 0.3f, 0.0f));
    EXPECT_EQ(ColorExtention::With(c, 1.0f, std::nullopt, 0.5f), Engine::Color(1.0f, 0.2f, 0.5f, 0.4f));

    const Engine::Color32 c32(10, 20, 30, 40);
    // Zero is a real value here, not a missing one: green becomes 0 while the other components
    // stay.
    EXPECT_EQ(ColorExtention::With(c32, std::nullopt, uint8_t{0}), Engine::Color32(10, 0, 30, 40));
    EXPECT_EQ(ColorExtention::With(c32, std::nullopt, std::nullopt, std::nullopt, uint8_t{255}),
              Engine::Color32(10, 20, 30, 255));
}

}  // namespace
}  // namespace Mintfall
