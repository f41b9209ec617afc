/*
 * Checks how a horizontal row places its children, how a slider turns values and drags into
 * positions and notifications, and what canvases leave in the rendered frame. The first two tests
 * share a fixture with one canvas, and compare world corners with positions worked out by hand.
 * The rendering test builds its own display and renderer and reads pixels back.
 */
#include "UiScene.h"

#include "engine/Display.h"
#include "engine/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::UI;
using namespace UiScene;

namespace {

using Engine::UI::Image;  // the screen element, not the pixel buffer

class LayoutAndSliderTest : public ::testing::Test {
protected:
    Runtime rt;
    // Declared after rt because members are initialised in that order, so the runtime already
    // exists when the canvas is created.
    Canvas* canvas = MakeCanvas();
    void TearDown() override { Screen::Reset(); }

    // Corner 0 is the bottom left and corner 2 the top right; the four helpers need only these
    // two.
    static float Left(RectTransform* r) { return r->GetWorldCorners()[0].x; }
    static float Bottom(RectTransform* r) { return r->GetWorldCorners()[0].y; }
    static float Width(RectTransform* r) { return r->GetWorldCorners()[2].x - r->GetWorldCorners()[0].x; }
    static float Height(RectTransform* r) { return r->GetWorldCorners()[2].y - r->GetWorldCorners()[0].y; }
};

TEST_F(LayoutAndSliderTest, RowPlacesActiveChildrenBySpacingPaddingAndAlignment) {
    // The bar spans x 240..840 and y 0..200.
    RectTransform* bar = MakeRect(canvas->transform(), "bar", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {}, {600, 200});
    auto* row = bar->gameObject().AddComponent<HorizontalLayoutGroup>();
    // Left, right, top and bottom: the children share an inner area of 560 by 180.
    row->padding = {20, 20, 10, 10};
    row->spacing = 10;
    row->childAlignment = TextAnchor::MiddleCenter;
    std::vector<RectTransform*> buttons;
    for (const char* n : {"undo", "tray", "locked", "shuffle"})
        buttons.push_back(MakeRect(bar->transform(), n, {}, {}, {0.5f, 0.5f}, {}, {100, 80}));
    // An inactive child takes neither a slot nor a gap, so "shuffle" is expected in the third
    // place, 220 after the first.
    buttons[2]->gameObject().SetActive(false);
    Canvas::ForceUpdateCanvases();

    // Three buttons and two gaps (320) centred in the inner 560 width.
    EXPECT_FLOAT_EQ(Left(buttons[0]), 240 + 20 + 120);
    EXPECT_FLOAT_EQ(Left(buttons[1]), 240 + 20 + 120 + 110);
    EXPECT_FLOAT_EQ(Left(buttons[3]), 240 + 20 + 120 + 220);
    // The 80 high button leaves 100 of the inner 180, half of it below: 10 + 50 = 60.
    EXPECT_FLOAT_EQ(Bottom(buttons[0]), 60);
    EXPECT_FLOAT_EQ(Width(buttons[0]), 100);

    row->childAlignment = TextAnchor::LowerLeft;
    // With control and expansion both on, the row overrides the children's own 100 by 80. They
    // fill the inner area, so each is (560 - 30) / 4 = 132.5 wide and starts 142.5 after the one
    // before.
    row->childControlWidth = row->childForceExpandWidth = true;
    row->childControlHeight = row->childForceExpandHeight = true;
    buttons[2]->gameObject().SetActive(true);
    Canvas::ForceUpdateCanvases();
    // Four equal shares of 560 less three gaps.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(Width(buttons[i]), 132.5f) << i;
        EXPECT_FLOAT_EQ(Left(buttons[i]), 260 + 142.5f * i) << i;
        EXPECT_FLOAT_EQ(Height(buttons[i]), 180) << i;
        EXPECT_FLOAT_EQ(Bottom(buttons[i]), 10) << i;
    }
}

TEST_F(LayoutAndSliderTest, SliderClampsNotifiesAndFollowsTheDrag) {
    // Track x 140..940 at the centre; the fill stretches inside it.
    RectTransform* track = MakeRect(canvas->transform(), "progress", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {},
                                    {800, 40});
    track->gameObject().AddComponent<Image>();
    // Both horizontal anchors are 0 and there is no width, so the fill is empty until the slider
    // stretches it.
    RectTransform* fill = MakeRect(track->transform(), "fill", {0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {});
    RectTransform* handle = MakeRect(track->transform(), "handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {20, 0});
    auto* slider = track->gameObject().AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    std::vector<float> seen;
    slider->onValueChanged.Add([&](float v) { seen.push_back(v); });

    // The repeated 0.25 is no change and is not reported, 7 is clamped to 1 and reported as 1, and
    // the last call moves the slider silently. That leaves two notifications.
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);
    slider->SetValue(7);
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1}));
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(Width(fill), 400);
    EXPECT_FLOAT_EQ(Left(fill), 140);
    // The handle is 20 wide, so its left edge plus 10 is its centre: 140 + 0.5 * 800 = 540.
    EXPECT_FLOAT_EQ(Left(handle) + 10, 540);

    // The fill's parent is the track here, so the slider reads the pointer against it.
    auto& events = EventSystem::Ensure();
    seen.clear();
    // The press gives (340 - 140) / 800 = 0.25. The drag goes on past the track's end at 940 and
    // is clamped to 1, and the release at the same point changes nothing, so it adds no third
    // entry.
    events.Process(true, false, {340, 960});
    events.Process(false, false, {1200, 970});
    events.Process(false, true, {1200, 970});
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1}));
    slider->interactable = false;
    // On an interactable slider this point would set 0.5; the value has to stay at 1.
    events.Process(true, false, {540, 960});
    EXPECT_FLOAT_EQ(slider->value(), 1);

    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    // Whole numbers round 3.4 to 3, and the normalized value follows the rounded one: 3 / 10.
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
}

TEST(ScreenUiRendering, CanvasesDrawThroughTheRenderer) {
    // A tenth of 1080x1920 each way, so ten canvas units make one frame pixel and the 200 high bar
    // covers the top 20 rows.
    auto display = Display::Open({.headless = true, .width = 108, .height = 192});
    ASSERT_TRUE(display);
    // Declared after the display so that it is destroyed first, while the display its renderer was
    // given still exists.
    Runtime rt;
    Renderer& renderer = rt.AddSystem<Renderer>(*display);
    Canvas* canvas = MakeCanvas();
    // Bottom-left quarter red; a half-transparent blue bar across the top.
    RectTransform* corner = MakeRect(canvas->transform(), "corner", {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {});
    corner->gameObject().AddComponent<Image>()->color = Color::Hex(0xff0000);
    RectTransform* bar = MakeRect(canvas->transform(), "bar", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 200});
    // The colour itself is opaque, so only the group's alpha of 0 hides the bar.
    bar->gameObject().AddComponent<Image>()->color = Color::Hex(0x0000ff, 1);
    bar->gameObject().AddComponent<CanvasGroup>()->alpha = 0;
    rt.Step();
    Engine::Image frame = renderer.CaptureFrame();
    ASSERT_EQ(frame.width, 108);
    // Frame rows count from the top, so y 180 is near the bottom, inside the red quarter.
    EXPECT_EQ(frame.At(10, 180), (Color32{255, 0, 0, 255}));
    EXPECT_NE(frame.At(80, 100), (Color32{255, 0, 0, 255}));
    EXPECT_NE(frame.At(50, 5).b, 255) << "an invisible group draws nothing";
    // No frame is stepped before the next capture, so CaptureFrame has to draw the canvases with
    // the new alpha itself.
    bar->GetComponent<CanvasGroup>()->alpha = 1;
    frame = renderer.CaptureFrame();
    EXPECT_EQ(frame.At(50, 5), (Color32{0, 0, 255, 255}));
    // This test has no fixture to do it in TearDown.
    Screen::Reset();
}

}  // namespace
