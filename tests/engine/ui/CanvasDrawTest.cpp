/*
 * Draws canvases into a recording graphics object and checks the calls it received: their order,
 * kind, source and target rectangles, colours and images. Target rectangles are in output pixels
 * with the origin at the top left, on a 1080 x 1920 screen, while elements are laid out from the
 * bottom left or around the centre at (540, 960). The tests build a small scene, draw it, change a
 * field and draw again, so a setting must take effect at the next draw. Some also check what
 * belongs to drawing: the renderer's list of passes, pointer hits and the camera's view.
 */
#include "UiScene.h"

#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace Engine::UI;
using namespace UiScene;

namespace {

using Engine::UI::Image;  // the screen element, not the pixel buffer
using Call = RecordingGraphics::Call;

class CanvasDrawTest : public ::testing::Test {
protected:
    Runtime rt;
    RecordingGraphics g;
    // Declared after the runtime, because members are built in order and the canvas needs a
    // running one.
    Canvas* canvas = MakeCanvas();
    // The screen's state is shared by the whole process, so it is put back for the next test.
    void TearDown() override { Screen::Reset(); }

    // Returns a copy, so calls kept from an earlier draw stay valid after the next one. Only the
    // calls are cleared here; the recorded clips pile up over a test.
    std::vector<Call> Draw(Canvas* c = nullptr) {
        g.calls.clear();
        (c ? c : canvas)->Draw(g);
        return g.calls;
    }
    /// Area covered by a call's triangles, in output pixels.
    static float Area(const Call& c) {
        float a = 0;
        for (size_t i = 0; i + 2 < c.indices.size(); i += 3) {
            Vector2 p = c.vertices[c.indices[i]].position, q = c.vertices[c.indices[i + 1]].position,
                    r = c.vertices[c.indices[i + 2]].position;
            // Half the cross product of two edges. Its absolute value makes the winding
            // irrelevant, but overlapping triangles would be counted twice.
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
        }
        return a;
    }
};

TEST_F(CanvasDrawTest, DrawsParentsBeforeChildrenWithGroupAlphaInOutputPixels) {
    auto sprite = Sprite::From(SolidImage(4, 4, {255, 0, 0}));
    RectTransform* corner = MakeRect(canvas->transform(), "corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    Image* cornerImage = corner->gameObject().AddComponent<Image>();
    cornerImage->sprite = sprite;
    Image* panel = MakeImage(canvas->transform(), "panel", {}, {400, 400});
    panel->color = {1, 1, 1, 0.8f};
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Image* child = MakeImage(panel->transform(), "child", {}, {100, 100});
    child->sprite = sprite;
    Image* hidden = MakeImage(panel->transform(), "hidden", {}, {100, 100});
    hidden->gameObject().SetActive(false);
    // A nested canvas that sorts itself is drawn by its own pass only.
    auto* liftedGo = GameObject::Create("lifted", &panel->transform());
    liftedGo->AddComponent<RectTransform>();
    liftedGo->AddComponent<Canvas>()->overrideSorting = true;
    Image* liftedImage = MakeImage(liftedGo->transform(), "liftedImage", {}, {20, 20});

    auto calls = Draw();
    // The corner, the panel and the child. The inactive image and the canvas with its own sorting
    // add nothing to this pass.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Call::Image);
    EXPECT_EQ(calls[0].dst, (Rect{10, 1920 - 70, 100, 50})) << "bottom-left pixels become top-left ones";
    EXPECT_EQ(calls[1].kind, Call::Fill) << "an image without a sprite is a flat colour";
    // 400 wide around x = 540 starts at 340, and 400 high around y = 960 starts at 760.
    EXPECT_EQ(calls[1].dst, (Rect{340, 760, 400, 400}));
    // The panel's own alpha times its group's: 0.8 * 0.5 = 0.4. The child is opaque itself and
    // gets the group's 0.5, not the panel's 0.8.
    EXPECT_FLOAT_EQ(calls[1].color.a, 0.4f);
    EXPECT_EQ(calls[2].dst, (Rect{490, 910, 100, 100}));
    EXPECT_FLOAT_EQ(calls[2].color.a, 0.5f);

    auto* lifted = liftedGo->GetComponent<Canvas>();
    auto own = Draw(lifted);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_FLOAT_EQ(own[0].color.a, 0.5f) << "groups above a nested canvas still fade it";
    EXPECT_EQ(own[0].dst, (Rect{530, 950, 20, 20}));
    (void)liftedImage;
    (void)cornerImage;
    (void)child;

    // Root canvases and sorting nested canvases are the renderer's passes.
    auto& passes = Renderer::ScreenPasses();
    EXPECT_EQ(std::count_if(passes.begin(), passes.end(), [](const ScreenPass* p) { return p->camera == nullptr; }),
              1);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(passes.size(), 2u);
    group->alpha = 0;
    // Only the corner image is left, as it lies outside the group.
    EXPECT_EQ(Draw().size(), 1u) << "nothing under an invisible group is drawn";
}

TEST_F(CanvasDrawTest, FillAmountSweepsThePartItNames) {
    Image* dial = MakeImage(canvas->transform(), "dial", {}, {200, 100});  // output x 440..640, y 910..1010
    dial->sprite = Sprite::From(SolidImage(40, 20, {255, 255, 255}));
    dial->type = Image::Type::Filled;

    dial->fillMethod = Image::FillMethod::Horizontal;
    // A quarter of the width is 50 of 200 output pixels and 10 of the image's 40 columns. Target
    // and source are cut alike, so the picture is uncovered and not squeezed.
    dial->fillAmount = 0.25f;
    auto c = Draw();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].dst, (Rect{440, 910, 50, 100}));
    EXPECT_EQ(c[0].src, (Rect{0, 0, 10, 20}));
    dial->fillOrigin = 1;  // from the right
    c = Draw();
    // Filled from the right, the 50 pixels end at 640 and so start at 590.
    EXPECT_EQ(c[0].dst, (Rect{590, 910, 50, 100}));
    EXPECT_EQ(c[0].src, (Rect{30, 0, 10, 20}));

    dial->fillMethod = Image::FillMethod::Vertical;
    dial->fillOrigin = 0;  // from the bottom: the lower rows of the output and of the image
    c = Draw();
    // 25 of the 100 rows, ending at 1010, so they start at 985; in the image they are the last 5
    // of 20 rows.
    EXPECT_EQ(c[0].dst, (Rect{440, 985, 200, 25}));
    EXPECT_EQ(c[0].src, (Rect{0, 15, 40, 5}));

    dial->fillMethod = Image::FillMethod::Radial360;
    dial->fillOrigin = 2;  // from the top, clockwise: a quarter is the upper-right quadrant
    c = Draw();
    ASSERT_EQ(c[0].kind, Call::Geometry);
    // A sweep cannot be one rectangle, so triangles are drawn, and their summed area stands in for
    // the shape.
    EXPECT_NEAR(Area(c[0]), 0.25f * 200 * 100, 1);
    for (auto& v : c[0].vertices) {
        EXPECT_GE(v.position.x, 540 - 1e-3f);
        EXPECT_LE(v.position.y, 960 + 1e-3f);
    }
    // The sweep is by angle: each eighth of a turn covers an eighth of the
    // rectangle, and 0.1 of a turn from the top ends 36 degrees past it.
    for (float f : {0.125f, 0.625f, 0.875f}) {
        dial->fillAmount = f;
        EXPECT_NEAR(Area(Draw()[0]), f * 200 * 100, 1) << f;
    }
    dial->fillAmount = 0.1f;
    c = Draw();
    const Vector2 end = c[0].vertices.back().position;
    // The angle is taken as if the rectangle were square and is then stretched with it: tan 36
    // degrees is about 0.727, times the half width of 100 gives 72.7, so the edge meets the top
    // near x = 612.7.
    EXPECT_NEAR(end.x, 440 + 200 * (0.5f + 0.5f * std::tan(36 * Deg2Rad)), 0.01f);
    EXPECT_NEAR(end.y, 910, 0.01f);
    // Amounts outside 0 to 1 act as the nearer end: below 0 nothing is drawn, above 1 the full
    // rectangle.
    dial->fillAmount = -1;
    EXPECT_TRUE(Draw().empty());
    dial->fillAmount = 2;
    EXPECT_EQ(Draw()[0].dst, (Rect{440, 910, 200, 100}));
}

TEST_F(CanvasDrawTest, SlicedKeepsBordersAndAspectAndNativeSizeFollowTheSprite) {
    Image* frame = MakeImage(canvas->transform(), "frame", {}, {200, 100});
    frame->sprite = Sprite::From(SolidImage(30, 30, {255, 255, 255}));
    frame->sprite.border = {10, 10, 10, 10};
    frame->type = Image::Type::Sliced;
    auto c = Draw();
    // Four corners, four edges and the middle, which is call 4 and the one left out without
    // fillCenter.
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].dst, (Rect{440, 910, 10, 10}));  // top-left corner at its native size
    EXPECT_EQ(c[0].src, (Rect{0, 0, 10, 10}));
    // The borders take 10 on each side: 200 - 20 = 180 wide and 100 - 20 = 80 high.
    EXPECT_EQ(c[4].dst, (Rect{450, 920, 180, 80}));  // the middle stretches
    frame->fillCenter = false;
    EXPECT_EQ(Draw().size(), 8u);

    Image* icon = MakeImage(canvas->transform(), "icon", {}, {100, 100});
    icon->sprite = Sprite::From(SolidImage(200, 100, {255, 255, 255}));
    icon->preserveAspect = true;
    frame->gameObject().SetActive(false);
    c = Draw();
    ASSERT_EQ(c.size(), 1u);
    // A 2:1 picture in a 100 x 100 box keeps the full width and gets half the height, centred: 960
    // - 25 = 935.
    EXPECT_EQ(c[0].dst, (Rect{490, 935, 100, 50}));

    icon->SetNativeSize();
    EXPECT_EQ(icon->rectTransform().sizeDelta(), (Vector2{200, 100}));
    icon->sprite.pixelsPerUnit = 50;  // half the pixels per unit of the canvas: twice the size
    icon->SetNativeSize();
    EXPECT_EQ(icon->rectTransform().sizeDelta(), (Vector2{400, 200}));
}

TEST_F(CanvasDrawTest, APictureLeftToPaintIsPaintedOnceWhenFirstShownAndDrawsAsIfGivenUpFront) {
    auto art = SolidImage(40, 20, {10, 200, 30});
    int painted = 0;
    auto paint = [&] {
        ++painted;
        return art;
    };
    // The yardstick: it has its picture from the start, with the same size and borders as the
    // later one, 400 pixels to its left.
    Image* eager = MakeImage(canvas->transform(), "eager", {-200, 0}, {120, 60});
    eager->sprite = Sprite::From(art);
    eager->sprite.border = {4, 4, 4, 4};
    eager->type = Image::Type::Sliced;
    Image* later = MakeImage(canvas->transform(), "later", {200, 0}, {120, 60});
    later->paintImage = paint;
    later->sprite.border = eager->sprite.border;
    later->type = Image::Type::Sliced;

    // Hidden, or shown fully transparent: nothing is painted.
    later->gameObject().SetActive(false);
    Draw();
    later->gameObject().SetActive(true);
    later->color.a = 0;
    Draw();
    EXPECT_EQ(painted, 0);
    // The image stays null until the first paint, so code that reads sprite.image directly sees no
    // picture before that.
    EXPECT_EQ(later->sprite.image, nullptr);

    later->color.a = 1;
    auto c = Draw();
    EXPECT_EQ(painted, 1);
    // Nine slices for each of the two images. The eager one was made first and is drawn first, so
    // calls i and 9 + i are the same slice.
    ASSERT_EQ(c.size(), 18u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(c[9 + i].image, art);
        EXPECT_EQ(c[9 + i].src, c[i].src);
        EXPECT_EQ(c[9 + i].dst.width, c[i].dst.width);
        EXPECT_EQ(c[9 + i].dst.x - c[i].dst.x, 400);
    }
    Draw();
    later->SetNativeSize();
    EXPECT_EQ(painted, 1) << "painted once, then kept";
    // The native size of the painted picture, not the 120 x 60 that the element was given.
    EXPECT_EQ(later->rectTransform().sizeDelta(), (Vector2{40, 20}));

    // Measuring needs the picture too; a sprite set before it is needed wins.
    Image* measured = MakeImage(canvas->transform(), "measured", {}, {10, 10});
    measured->paintImage = paint;
    EXPECT_EQ(measured->preferredSize(), (Vector2{40, 20}));
    EXPECT_EQ(painted, 2);
    // So does code that copies the picture before it is shown.
    Image* copied = MakeImage(canvas->transform(), "copied", {}, {10, 10});
    copied->paintImage = paint;
    copied->sprite.border = {4, 4, 4, 4};
    // Returns the painted picture together with the border that was set before there was one.
    const Sprite copy = copied->paintedSprite();
    EXPECT_EQ(copy.image, art);
    EXPECT_EQ(copy.border.left, 4);
    EXPECT_EQ(painted, 3);
    EXPECT_EQ(copied->paintedSprite().image, art);
    EXPECT_EQ(painted, 3) << "and only once";
    Image* replaced = MakeImage(canvas->transform(), "replaced", {}, {10, 10});
    replaced->paintImage = paint;
    replaced->sprite = Sprite::From(SolidImage(2, 2, {1, 2, 3}));
    // Draws every image made so far, so the unchanged count also shows that the measured and the
    // copied one are not painted again.
    Draw();
    EXPECT_EQ(painted, 3);
    EXPECT_NE(replaced->sprite.image, art);
}

TEST_F(CanvasDrawTest, GreyMaterialDrawsOneSharedDesaturatedCopy) {
    auto red = SolidImage(2, 2, {200, 40, 40, 128});
    Image* a = MakeImage(canvas->transform(), "a", {}, {10, 10});
    Image* b = MakeImage(canvas->transform(), "b", {}, {10, 10});
    a->sprite = b->sprite = Sprite::From(red);
    // Both flags are set on one shared image, so a single grey copy can serve both.
    a->greyscale = b->greyscale = true;
    auto c = Draw();
    ASSERT_EQ(c.size(), 2u);
    ASSERT_NE(c[0].image, red);
    EXPECT_EQ(c[0].image, c[1].image) << "baked once per image";
    const Color32 p = c[0].image->At(1, 1);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    // Only the colour is made grey; the half transparency comes through unchanged.
    EXPECT_EQ(p.a, 128);
    EXPECT_EQ(p.r, 88);  // 0.299 * 200 + 0.587 * 40 + 0.114 * 40 = 87.84
    // The same pointer in a later draw shows that the copy is kept between frames and not baked
    // again.
    EXPECT_EQ(Draw()[0].image, c[0].image);
    // The copy is separate from the source, so switching the flag off brings back the untouched
    // image.
    a->greyscale = false;
    EXPECT_EQ(Draw()[0].image, red);
}

TEST_F(CanvasDrawTest, RotatedElementsDrawAndAreHitAsTheyAppear) {
    Image* bar = MakeImage(canvas->transform(), "bar", {}, {200, 100});
    bar->sprite = Sprite::From(SolidImage(4, 2, {255, 255, 255}));
    bar->transform().SetLocalEulerAngles({0, 0, 90});
    Canvas::ForceUpdateCanvases();
    auto c = Draw();
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(c[0].kind, Call::Geometry);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& v : c[0].vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // A quarter turn swaps the sides, so the 200 x 100 bar must cover 100 x 200 pixels, while its
    // area stays the same.
    EXPECT_NEAR(maxX - minX, 100, 0.01f);
    EXPECT_NEAR(maxY - minY, 200, 0.01f);
    EXPECT_NEAR(Area(c[0]), 200 * 100, 0.5f);

    auto& events = EventSystem::Ensure();
    // The points are chosen so that the unturned bar would give the opposite answers. 80 below the
    // centre is inside the turned half height of 100 but outside the old 50; 80 to the right is
    // outside the turned half width of 50 but inside the old 100.
    EXPECT_TRUE(events.IsPointerOverGameObject({540, 960 + 80}));
    EXPECT_FALSE(events.IsPointerOverGameObject({540 + 80, 960}));
}

TEST_F(CanvasDrawTest, CameraCanvasFillsItsCameraView) {
    auto* camGo = GameObject::Create("camera");
    camGo->transform().SetPosition({3, 4, -10});
    auto* cam = camGo->AddComponent<Camera>();
    // With half of the screen's width, the view starts at x = 540, which shifts everything drawn
    // below by that much.
    cam->rect = {0.5f, 0, 0.5f, 1};  // the right half: 540 x 1920 pixels
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    // Equal to the camera's distance from z = 0, so the canvas must land at z = 0, straight ahead
    // of the camera at x = 3 and y = 4.
    canvas->planeDistance = 10;
    // Put into the canvas's bottom-left corner with its pivot there too, so its world position is
    // that very corner.
    RectTransform* corner = MakeRect(canvas->transform(), "corner", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {54, 96});
    corner->gameObject().AddComponent<Image>();
    Canvas::ForceUpdateCanvases();

    // The canvas sits on the plane in front of the camera, one canvas unit
    // per pixel of the camera's view (its scaler's reference is wider).
    const float s = canvas->scaleFactor();
    // The view is 540 pixels wide and the canvas still measures 1080 units, so the factor is 540 /
    // 1080 = 0.5. The 54 x 96 element is drawn as 27 x 48 pixels.
    EXPECT_NEAR(s, 0.5f, 1e-5f);
    EXPECT_EQ(canvas->transform().position(), (Vector3{3, 4, 0}));
    EXPECT_NEAR(canvas->GetComponent<RectTransform>()->rect().width, 1080, 1e-3f);
    auto c = Draw();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_NEAR(c[0].dst.x, 540, 0.01f);
    EXPECT_NEAR(c[0].dst.y, 1920 - 48, 0.01f);
    EXPECT_NEAR(c[0].dst.width, 27, 0.01f);
    EXPECT_NEAR(c[0].dst.height, 48, 0.01f);
    ASSERT_FALSE(g.clips.empty());
    // The clip is the camera's part of the screen, so nothing of this canvas can reach the left
    // half. Just one draw has run, so the first clip is this draw's.
    EXPECT_EQ(g.clips.front(), (Rect{540, 0, 540, 1920}));
    // The corner's world position is on the camera's bottom-left view edge.
    Vector3 p = corner->transform().position();
    // Screen points count from the bottom left, unlike the recorded rectangles, so the corner is
    // at y = 0 here and not at 1920.
    EXPECT_NEAR(cam->WorldToScreenPoint(p).x, 540, 0.01f);
    EXPECT_NEAR(cam->WorldToScreenPoint(p).y, 0, 0.01f);
}

}  // namespace
