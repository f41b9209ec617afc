/*
 * Checks when text is rendered to an image, how that image looks and fits its rectangle, and how
 * font faces are opened and closed. The canvas draws into a recording graphics object, so a test
 * reads the image, destination and colour of each draw call instead of a screen. A text keeps its
 * rendered image between draws, and renderCount shows when a new one was made.
 */
#include "UiScene.h"

#include "engine/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::UI;
using namespace UiScene;

namespace {

class TextTest : public ::testing::Test {
protected:
    Runtime rt;
    RecordingGraphics g;
    Canvas* canvas = MakeCanvas();
    void TearDown() override {
        Screen::Reset();
        // Font files and open faces are static too, and one test replaces the file paths, so they
        // are restored for the tests that follow.
        Font::Reset();
    }

    Text* MakeText(const char* s, Vector2 size = {600, 200}) {
        RectTransform* r = MakeRect(canvas->transform(), "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
        auto* t = r->gameObject().AddComponent<Text>();
        t->text = s;
        t->fontSize = 60;
        t->color = {1, 0.5f, 0, 1};
        t->alignment = TextAnchor::MiddleCenter;
        return t;
    }
    // Clears the earlier calls first, so the result holds one draw of the canvas. It is returned
    // as a copy that the next Draw does not change.
    std::vector<RecordingGraphics::Call> Draw() {
        g.calls.clear();
        canvas->Draw(g);
        return g.calls;
    }
    static int CountPixels(const Engine::Image& img, auto pred) {
        int n = 0;
        for (const Color32& p : img.pixels) n += pred(p) ? 1 : 0;
        return n;
    }
};

TEST_F(TextTest, RendersOnceAndAgainOnlyWhenWhatItShowsChanges) {
    Text* t = MakeText("LEVEL 12");
    auto c = Draw();
    ASSERT_EQ(c.size(), 1u);
    ASSERT_TRUE(c[0].image);
    const Engine::Image& img = *c[0].image;
    // Full alpha picks out pixels wholly inside a glyph and leaves out the soft edges. The green
    // of 0.5 is stored as 128.
    EXPECT_GT(CountPixels(img, [](Color32 p) { return p.a == 255 && p.r == 255 && p.g == 128 && p.b == 0; }), 50)
        << "glyphs in the text colour";
    // Centred in the rectangle, at the size it has on screen.
    EXPECT_NEAR(c[0].dst.x + c[0].dst.width / 2, 540, 1);
    EXPECT_NEAR(c[0].dst.y + c[0].dst.height / 2, 960, 1);
    // The image is drawn pixel for pixel, without being stretched.
    EXPECT_EQ(c[0].dst.width, static_cast<float>(img.width));
    EXPECT_GT(img.width, 150);
    EXPECT_EQ(t->renderCount(), 1);

    // Fades change only the alpha: the same picture, drawn fainter.
    Draw();
    t->color.a = 0.5f;
    t->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    c = Draw();
    // The text's own 0.5 times the group's 0.5, applied when drawing, so the stored image can stay
    // as it is.
    EXPECT_FLOAT_EQ(c[0].color.a, 0.25f);
    EXPECT_EQ(t->renderCount(), 1);

    // The changes pile up on the same text, so each must differ from what is already there. The
    // outline colour comes after the outline width, when there is an outline to show it.
    const struct {
        const char* what;
        void (*change)(Text&);
    } changes[] = {
        {"string", [](Text& x) { x.text = "LEVEL 13"; }},
        {"size", [](Text& x) { x.fontSize = 40; }},
        {"colour", [](Text& x) { x.color = {0, 1, 0, 0.5f}; }},
        {"bold", [](Text& x) { x.bold = true; }},
        {"outline", [](Text& x) { x.outlineWidth = 3; }},
        {"outline colour", [](Text& x) { x.outlineColor = Color::White(); }},
    };
    int expected = 1;
    for (auto& ch : changes) {
        ch.change(*t);
        // The first draw has to render the change and the second has to reuse the image, so the
        // count goes up by exactly one.
        Draw();
        Draw();
        EXPECT_EQ(t->renderCount(), ++expected) << ch.what;
    }
    // The screen halves: the text is rendered again at its new pixel size.
    Screen::SetSize(540, 960);
    Canvas::ForceUpdateCanvases();
    Draw();
    EXPECT_EQ(t->renderCount(), ++expected);
}

TEST_F(TextTest, OutlineSurroundsTheGlyphsInItsColour) {
    Text* plain = MakeText("GO");
    const auto plainImage = Draw()[0].image;
    plain->outlineWidth = 4;
    plain->outlineColor = {0, 0, 1, 1};
    auto outlined = Draw()[0].image;
    // The outline adds 4 pixels on each side, 8 in each direction.
    EXPECT_EQ(outlined->width, plainImage->width + 8);
    EXPECT_EQ(outlined->height, plainImage->height + 8);
    EXPECT_GT(CountPixels(*outlined, [](Color32 p) { return p.a == 255 && p.b == 255 && p.r == 0; }), 50);
    // Glyph pixels must survive in their own colour, so the outline may not cover them.
    EXPECT_GT(CountPixels(*outlined, [](Color32 p) { return p.a == 255 && p.r == 255 && p.b == 0; }), 50);
}

TEST_F(TextTest, WrapsAndFitsItsRectangle) {
    Text* t = MakeText("TAP THE GROUPS TO FILL THE TRAY", {300, 400});
    auto img = Draw()[0].image;
    EXPECT_LE(img->width, 300);
    const int wrappedHeight = img->height;
    t->wrap = false;
    img = Draw()[0].image;
    // Without wrapping the text is a single line that may run past its 300 wide rectangle.
    EXPECT_GT(img->width, 300);
    EXPECT_LT(img->height, wrappedHeight);

    t->wrap = true;
    // The size is now chosen between 10 and 200 to suit the rectangle, in place of the fontSize of
    // 60.
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 200;
    t->GetComponent<RectTransform>()->SetSizeDelta({300, 80});
    img = Draw()[0].image;
    EXPECT_LE(img->width, 300);
    EXPECT_LE(img->height, 80);
    EXPECT_GT(img->height, 40) << "grows as far as the rectangle allows";
    // The preferred width is not held to the rectangle, even with wrapping on.
    EXPECT_GT(t->preferredWidth(), 300);
}

TEST_F(TextTest, FacesOfSizesNotUsedLatelyAreClosedBeyondTheCap) {
    // A label under a scale tween asks for a new pixel size every frame; a
    // steady label between them must keep its face.
    TTF_Font* steady = Font::Get(true, 40);
    ASSERT_NE(steady, nullptr);
    // Three times as many sizes as may be open, so faces must be closed along the way. Asking for
    // the steady face on each turn keeps it recently used.
    for (int size = 10; size < 10 + 3 * static_cast<int>(Font::MaxOpenFaces); ++size) {
        ASSERT_NE(Font::Get(false, size), nullptr) << size;
        EXPECT_EQ(Font::Get(true, 40), steady) << "the label in use is never closed";
        EXPECT_LE(Font::OpenFaces(), Font::MaxOpenFaces);
    }
    EXPECT_EQ(Font::OpenFaces(), Font::MaxOpenFaces);
    // A size closed long ago opens again when asked for.
    EXPECT_NE(Font::Get(false, 10), nullptr);
    EXPECT_EQ(Font::OpenFaces(), Font::MaxOpenFaces);
}

TEST_F(TextTest, MissingFontWarnsOnceAndDrawsNothing) {
    Font::SetFiles("/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf");
    LogCapture log;
    Text* a = MakeText("ONE");
    Text* b = MakeText("TWO");
    EXPECT_TRUE(Draw().empty());
    // A new size and a new string both call for another render, yet neither may repeat the
    // warning. It names only the regular file because neither label is bold.
    a->fontSize = 30;
    b->text = "THREE";
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Font file not found, text is not drawn: /nonexistent/Regular.ttf"}));
}

}  // namespace
