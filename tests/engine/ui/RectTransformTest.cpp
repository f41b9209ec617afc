/*
 * Checks how anchors, pivot, offset and size turn into screen pixels, and back again when
 * something moves the object directly. Expected rectangles are worked out in canvas units and
 * multiplied by the scaler's factor to compare with world corners. The tests also cover a change
 * of screen size, a change of parent, and the setters that fix a size or an inset from an edge.
 */
#include "UiScene.h"

#include "engine/Screen.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;
using namespace Engine::UI;
using namespace UiScene;

namespace {

class RectTransformTest : public ::testing::Test {
protected:
    Runtime rt;
    void TearDown() override { Screen::Reset(); }

    // Two opposite corners settle an upright rectangle, so the other two are not compared. The
    // tolerance of a hundredth of a pixel absorbs rounding from scales such as 1920 / 1080.
    static void ExpectCorners(const RectTransform& r, Rect expected, const std::string& what) {
        auto c = r.GetWorldCorners();
        EXPECT_NEAR(c[0].x, expected.x, 0.01f) << what;
        EXPECT_NEAR(c[0].y, expected.y, 0.01f) << what;
        EXPECT_NEAR(c[2].x, expected.x + expected.width, 0.01f) << what;
        EXPECT_NEAR(c[2].y, expected.y + expected.height, 0.01f) << what;
    }
};

struct Screenful {
    int width, height;
    // 0 scales by the width ratio and 1 by the height ratio. Halfway the two are blended as a
    // geometric mean: 1.778 and 0.5625 multiply to 1, so the scale is 1, where a plain average
    // would give about 1.17.
    float match;
    float scale;  // expected screen pixels per canvas unit
};

TEST_F(RectTransformTest, AnchorsAndPivotPlaceElementsInScreenPixelsUnderTheScaler) {
    const Screenful screens[] = {
        {1080, 1920, 0, 1},             // the reference itself
        {540, 960, 0, 0.5f},            // a smaller portrait phone
        {1920, 1080, 0, 1920 / 1080.f}, // landscape matched on width
        {1920, 1080, 1, 1080 / 1920.f}, // landscape matched on height
        {1920, 1080, 0.5f, 1},          // twice as wide and half as tall, halfway: no scale
    };
    for (const Screenful& s : screens) {
        Screen::SetSize(s.width, s.height);
        Canvas* canvas = MakeCanvas("canvas", 0, {1080, 1920}, s.match);
        Canvas::ForceUpdateCanvases();
        // Stops the test on a wrong factor, since every expectation below is derived from s.scale.
        ASSERT_NEAR(canvas->scaleFactor(), s.scale, 1e-4f);
        // For 1920x1080 matched on width this is 1080 by 607.5 units; matched on height it is
        // about 3413 by 1920.
        const float W = s.width / s.scale, H = s.height / s.scale;  // canvas size in canvas units
        Transform& root = canvas->transform();

        RectTransform* stretch = MakeRect(root, "stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        // The offsets are measured from the stretched anchors: 10 and 30 come off the width and 20
        // and 40 off the height, giving W - 40 by H - 60.
        stretch->SetOffsetMin({10, 20});
        stretch->SetOffsetMax({-30, -40});
        RectTransform* corner = MakeRect(root, "bottomLeft", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50});
        // Anchor and pivot are both the top right corner, so the offset places that corner at (W -
        // 20, H - 30) and the element extends left and down from it.
        RectTransform* topRight = MakeRect(root, "topRight", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {100, 50});
        RectTransform* centre = MakeRect(root, "centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 100});
        // On a stretched axis the size is added to the anchor span, so -40 means W - 40 wide; on
        // the other axis 120 is the height itself. The top edge is 10 below the canvas top, so the
        // bottom is at H - 130.
        RectTransform* topBar = MakeRect(root, "topBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 120});
        // Hangs off the middle of the right edge of "centre": x is W / 2 + 100 + 5, and y is H / 2
        // + 100 less half its own height of 10.
        RectTransform* nested = MakeRect(centre->transform(), "nested", {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {5, 0}, {10, 10});

        const struct {
            RectTransform* r;
            Rect canvasRect;  // expected, canvas units from the canvas's bottom left
        } cases[] = {
            {stretch, {10, 20, W - 40, H - 60}},
            {corner, {20, 30, 100, 50}},
            {topRight, {W - 120, H - 80, 100, 50}},
            {centre, {W / 2 - 100, H / 2 + 50, 200, 100}},
            {topBar, {20, H - 130, W - 40, 120}},
            {nested, {W / 2 + 105, H / 2 + 95, 10, 10}},
        };
        for (auto& c : cases) {
            const std::string what = c.r->gameObject().name + " on " + std::to_string(s.width) + "x" +
                                     std::to_string(s.height) + " match " + std::to_string(s.match);
            Rect px{c.canvasRect.x * s.scale, c.canvasRect.y * s.scale, c.canvasRect.width * s.scale,
                    c.canvasRect.height * s.scale};
            ExpectCorners(*c.r, px, what);
            // The object's world position is its pivot's pixel position.
            const Vector2 pivot = c.r->pivot();
            const Vector3 p = c.r->transform().position();
            EXPECT_NEAR(p.x, px.x + px.width * pivot.x, 0.01f) << what;
            EXPECT_NEAR(p.y, px.y + px.height * pivot.y, 0.01f) << what;
        }
        // Each screen gets a fresh canvas; the old one goes at once, with its elements, so it
        // takes no part in the next pass.
        rt.DestroyImmediate(&canvas->gameObject());
    }
}

TEST_F(RectTransformTest, ElementsFollowTheScreenAndKeepDirectMovesOfTheirTransform) {
    Canvas* canvas = MakeCanvas();
    RectTransform* badge = MakeRect(canvas->transform(), "badge", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50});
    Canvas::ForceUpdateCanvases();
    // The pivot is the bottom right corner, 10 in from x 1080 and 10 up.
    EXPECT_EQ(badge->transform().position(), (Vector3{1070, 10, 0}));

    // Something (a tween) moves the object itself: the anchored position
    // follows, and the move survives the next layout.
    badge->transform().SetPosition({1000, 300, 0});
    // Measured from the anchor at the screen's bottom right: 1000 - 1080 = -80.
    EXPECT_EQ(badge->anchoredPosition(), (Vector2{-80, 300}));
    rt.Step();
    EXPECT_EQ(badge->transform().position(), (Vector3{1000, 300, 0}));

    // Moved under another element, keeping its place on screen.
    RectTransform* panel = MakeRect(canvas->transform(), "panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
    // The true keeps the world position, so the anchored position has to change: the panel's
    // bottom right corner is at (500, 100), which leaves (500, 200).
    badge->transform().SetParent(&panel->transform(), true);
    rt.Step();
    EXPECT_EQ(badge->transform().position(), (Vector3{1000, 300, 0}));
    EXPECT_EQ(badge->anchoredPosition(), (Vector2{500, 200}));  // from the panel's bottom-right corner
    badge->transform().SetParent(&canvas->transform(), true);

    // The screen turns: the element stays anchored to the bottom right corner.
    Screen::SetSize(1920, 1080);
    rt.Step();
    const float s = 1920 / 1080.f;
    EXPECT_EQ(badge->anchoredPosition(), (Vector2{-80, 300}));
    // The 80 units are still measured from the right edge but are now about 142 pixels, as the
    // scale has gone from 1 to 1920 / 1080.
    EXPECT_NEAR(badge->transform().position().x, 1920 - 80 * s, 0.01f);
    EXPECT_NEAR(badge->transform().position().y, 300 * s, 0.01f);
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAndInsetFromAnEdge) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas->transform(), "panel", {0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {}, {});
    panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 600);
    panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 400);
    EXPECT_EQ(panel->rect(), (Rect{-300, -200, 600, 400}));
    // The anchors span half the width, 540, and the full height, 1920, so the size differences are
    // 600 - 540 = 60 and 400 - 1920 = -1520.
    EXPECT_EQ(panel->sizeDelta(), (Vector2{60, -1520}));

    // Only the vertical axis is touched: the panel runs from 1870 down to 1670, while its left
    // edge stays at 540 - 300 = 240.
    panel->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 50, 200);
    Canvas::ForceUpdateCanvases();
    auto c = panel->GetWorldCorners();
    EXPECT_FLOAT_EQ(c[1].y, 1920 - 50);
    EXPECT_FLOAT_EQ(c[0].y, 1920 - 250);
    EXPECT_FLOAT_EQ(c[0].x, 240);
}

}  // namespace
