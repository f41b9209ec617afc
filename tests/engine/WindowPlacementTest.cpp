// The first window of a run: sized from the desktop, or where the player
// left it, made to fit the displays there are now; and the file that keeps it.
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/WindowPlacement.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::DesktopRect;
using Engine::WindowPlacement;
using Engine::WindowSettings;

namespace {

// Builds a placement for the tables below. An empty x and y stand for a window that has a size but
// no position yet.
WindowPlacement At(int w, int h, std::optional<int> x, std::optional<int> y, bool fullscreen = false) {
    WindowPlacement p;
    p.width = w;
    p.height = h;
    p.x = x;
    p.y = y;
    p.fullscreen = fullscreen;
    return p;
}

TEST(WindowPlacementTest, TheFirstWindowFitsTheDesktopsThereAreNow) {
    const std::vector<DesktopRect> one{{0, 0, 1920, 1080}};
    // The second display starts at x = 1920. A window 800 wide at x = 1800 has 120 pixels on the
    // first and 680 on the second, so it is moved to x = 1920.
    const std::vector<DesktopRect> two{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
    const std::vector<DesktopRect> portraitPhoneLike{{0, 0, 720, 1280}};
    struct Case {
        const char* name;
        std::vector<DesktopRect> displays;
        std::optional<WindowPlacement> remembered;
        // A window that hangs over an edge is moved and not resized: 600 wide on a 1920 display
        // goes to x = 1320, 900 high on 1080 to y = 180. On the 150 x 120 display the result stays
        // at 200 x 200, larger than the display, with its top-left corner on the display's.
        int w, h;
        std::optional<int> x, y;
        const char* says;  // the one line the player's log gets, or nothing
    } cases[] = {
        {"first run: portrait, 85 % of the height", one, std::nullopt, 516, 918, std::nullopt, std::nullopt, nullptr},
        {"first run on a tall display", portraitPhoneLike, std::nullopt, 612, 1088, std::nullopt, std::nullopt, nullptr},
        {"remembered on the second display", two, At(800, 900, 2200, 100), 800, 900, 2200, 100, nullptr},
        {"its display unplugged: centred on the primary", one, At(800, 900, 2200, 100), 800, 900, std::nullopt, std::nullopt,
         "display is gone"},
        {"larger than every display: shrunk, shape kept", one, At(3000, 1500, 0, 0), 1920, 960, 0, 0, "larger than its display"},
        {"larger than its display, never placed", two, At(3000, 1500, std::nullopt, std::nullopt), 1920, 960, std::nullopt,
         std::nullopt, "larger than its display"},
        {"unplugged and larger than the primary: one line for both", one, At(3000, 1500, 2500, 100), 1920, 960, std::nullopt,
         std::nullopt, "gone and it is larger"},
        {"across two displays: onto the one it covers most", two, At(800, 900, 1800, 100), 800, 900, 1920, 100, nullptr},
        {"hanging off the edge: pulled back in", one, At(600, 900, 1500, 400), 600, 900, 1320, 180, nullptr},
        {"a size nobody can play: the default", one, At(20, 30, 0, 0), 516, 918, std::nullopt, std::nullopt, "too small"},
        {"a negative size: the default", one, At(-640, 960, 0, 0), 516, 918, std::nullopt, std::nullopt, "too small"},
        {"no display known: a sane size", {}, std::nullopt, 489, 870, std::nullopt, std::nullopt, nullptr},
        {"a display smaller than any window: its corner", {{0, 0, 150, 120}}, At(600, 900, -250, -400), 200, 200, 0, 0,
         "larger than its display"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the line count belongs to that case alone.
        Engine::LogCapture log;
        const WindowPlacement p = WindowPlacement::Choose(c.displays, c.remembered);
        EXPECT_EQ(p.width, c.w) << c.name;
        EXPECT_EQ(p.height, c.h) << c.name;
        EXPECT_EQ(p.x, c.x) << c.name;
        EXPECT_EQ(p.y, c.y) << c.name;
        if (c.says) {
            // Has to stop the test when it fails, because the next line reads the first entry and
            // there might be none.
            ASSERT_EQ(log.Lines().size(), 1u) << c.name;
            EXPECT_NE(log.Texts().front().find(c.says), std::string::npos) << c.name << ": " << log.Texts().front();
        } else {
            // The message reads the first entry only when the check fails, which means that there
            // is one.
            EXPECT_TRUE(log.Lines().empty()) << c.name << ": " << log.Texts().front();
        }
    }
    EXPECT_TRUE(WindowPlacement::Choose(one, At(800, 900, 10, 10, true)).fullscreen) << "full screen is remembered";
}

TEST(WindowSettingsTest, SavedPlacementsReadBackAndBadFilesAreDefaultsWithOneLine) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("sub/window.json");
    // No file yet gives an empty result, the same as a bad one; the warning is what tells the two
    // apart below.
    EXPECT_FALSE(WindowSettings::Load(path)) << "a first run has none";
    // Uses five distinct values, with full screen on, so that swapped or dropped fields would show
    // when they are read back.
    ASSERT_TRUE(WindowSettings::Save(path, At(640, 960, 30, 40, true)));
    const auto back = WindowSettings::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 640);
    EXPECT_EQ(back->height, 960);
    EXPECT_EQ(back->x, 30);
    EXPECT_EQ(back->y, 40);
    EXPECT_TRUE(back->fullscreen);

    // Order matters: the newer version's text is used again by its index, 3, at the end of the
    // test. The absurd size is a valid JSON number that no int can hold, so it has to be refused
    // before it is converted.
    const struct {
        const char* name;
        const char* text;
    } bad[] = {
        {"damaged", "{\"version\": 1, \"width\": 64"},
        {"not an object", "[1, 2, 3]"},
        {"no version", "{\"width\": 640, \"height\": 960}"},
        {"newer version", "{\"version\": 99, \"width\": 640, \"height\": 960, \"shape\": \"round\"}"},
        {"size of the wrong type", "{\"version\": 1, \"width\": \"wide\", \"height\": 960}"},
        {"absurd size", "{\"version\": 1, \"width\": 1e300, \"height\": 960}"},
    };
    // Each text replaces the file at the same path, and each load must give nothing and exactly
    // one warning.
    for (const auto& c : bad) {
        ASSERT_TRUE(Engine::Files::WriteTextAtomic(path, c.text));
        Engine::LogCapture log;
        EXPECT_FALSE(WindowSettings::Load(path)) << c.name;
        EXPECT_EQ(log.Texts(Engine::LogLevel::Warning).size(), 1u) << c.name;
    }
    // Where the file cannot go, saving says so once and the game goes on.
    ASSERT_TRUE(Engine::Files::CreateDirectories(dir.File("folder/window.json")));
    // Two ways to make a save fail: a folder already stands where the file should go, and a plain
    // file stands where its folder should be.
    ASSERT_TRUE(Engine::Files::WriteTextAtomic(dir.File("plain"), "a file, not a folder"));
    for (const std::string& unwritable : {dir.File("folder/window.json"), dir.File("plain/window.json")}) {
        Engine::LogCapture log;
        EXPECT_FALSE(WindowSettings::Save(unwritable, At(640, 960, 0, 0))) << unwritable;
        ASSERT_EQ(log.Lines().size(), 1u) << unwritable;
        EXPECT_EQ(log.Lines().front().level, Engine::LogLevel::Warning) << log.Texts().front();
    }

    // A newer version's file is left as it is.
    ASSERT_TRUE(Engine::Files::WriteTextAtomic(path, bad[3].text));
    // Save reports success although it writes nothing here, so a caller cannot take true as proof
    // that the file now holds its placement.
    EXPECT_TRUE(WindowSettings::Save(path, At(640, 960, 0, 0)));
    // Compares the whole text, so even the unknown "shape" entry must have survived.
    EXPECT_EQ(*Engine::Files::ReadText(path), bad[3].text);
}

}  // namespace
