/*
 * Checks that JSON text which cannot be read gives an empty result and one logged error, while a
 * large but representable number still loads; files are written to a temporary directory that
 * serves as the asset directory.
 */
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(Resources, ABadJsonResourceIsLoggedAndGivesNothing) {
    TestSupport::TempDir dir;
    Engine::Paths::SetAssetDirectory(dir.Path());
    struct Case {
        const char* name;
        const char* text;
    };
    // The second is well-formed, but holds a number the reader refuses with another exception.
    for (const Case& c : {Case{"syntax", "{\"a\": [1,]}"}, Case{"huge", "{\"a\": 1e400}"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Engine::Files::WriteTextAtomic(dir.File(std::string(c.name) + ".json"), c.text));
        // A fresh capture for each case keeps the expected count at one error.
        Engine::LogCapture log;
        EXPECT_FALSE(Engine::Resources::LoadJson(c.name).has_value());
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    }
    ASSERT_TRUE(Engine::Files::WriteTextAtomic(dir.File("fine.json"), "{\"a\": 1e30}"));
    EXPECT_EQ(Engine::Resources::LoadJson("fine")->at("a").get<double>(), 1e30);
    Engine::Paths::Reset();
}
