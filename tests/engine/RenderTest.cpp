/*
 * Renders small scenes without a window and checks the result pixel by pixel, along with how many
 * textures, baked copies and redraws it took. The RenderTest fixture joins a headless display, a
 * runtime and a renderer; its tests place cameras and sprites, call CaptureFrame and sample the
 * image at positions worked out from the scale. Other tests drive TextureCache and SdlGraphics
 * directly on SDL software surfaces. Repeated captures matter throughout, because scaled copies
 * are baked when the same drawing is asked for again. Screen and the list of screen passes are
 * static state, so tests put them back when done.
 */
#include "engine/Camera.h"
#include "engine/Display.h"
#include "engine/Layers.h"
#include "engine/MeshRenderer.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/SdlGraphics.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextureCache.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <set>
#include <thread>

using namespace Engine;

namespace {

// Backdrop is the default camera background and differs from the sprite colours, so a pixel
// nothing covered can be told from a drawn one.
constexpr Color32 Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, Yellow{255, 255, 0}, White{255, 255, 255},
    Backdrop{20, 30, 40};

// With each row a single colour, such an image can be drawn as plain fills, which adds nothing to
// the texture count. Tests that count textures use Picture instead.
std::shared_ptr<Image> Solid(Color32 c, int side = 10) { return std::make_shared<Image>(side, side, c); }
// Not one colour per row, so drawn from a texture like any picture.
std::shared_ptr<Image> Picture(Color32 c, int side = 10) {
    auto img = Solid(c, side);
    for (int y = 0; y < side; ++y) img->At(0, y) = Color32{0, 0, 0};
    return img;
}

// Output 60 x 80 pixels, cameras of half-height 4: ten pixels per world unit,
// the world origin at pixel (30, 40).
class RenderTest : public ::testing::Test {
protected:
    // The order of these three members matters: the renderer is built from the display, and since
    // members are destroyed in reverse, rt goes while the display is still open.
    std::unique_ptr<Display> display = Display::Open({.headless = true, .width = 60, .height = 80});
    Runtime rt;
    Renderer& renderer = rt.AddSystem<Renderer>(*display);

    void TearDown() override { Screen::Reset(); }

    Camera* MakeCamera(float depth = 0, CameraClearFlags clear = CameraClearFlags::SolidColor, Color32 bg = Backdrop) {
        auto* go = GameObject::Create("camera");
        go->transform().SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = 4;
        cam->depth = depth;
        cam->clearFlags = clear;
        cam->backgroundColor = bg.ToColor();
        return cam;
    }
    // Ten pixels at ten pixels per unit make one world unit, so the sprite covers ten output
    // pixels. At x = -2 it is centred on pixel 30 - 20 = 10 and covers columns 5 to 14.
    SpriteRenderer* MakeSprite(Color32 c, Vector3 at, int order = 0, int layer = 0) {
        auto* go = GameObject::Create("sprite");
        go->transform().SetPosition(at);
        go->SetLayer(layer);
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sprite = Sprite::From(Solid(c), 10);  // one world unit
        s->sortingOrder = order;
        return s;
    }
    // The rectangle is in output pixels and is captured by value, so the pass can outlive the
    // caller's arguments. A null camera makes the pass an overlay, drawn after the cameras.
    static ScreenPass Fill(const Camera* cam, int order, Rect r, Color32 c) {
        return ScreenPass{cam, order, [r, c](Graphics& g) { g.FillRect(r, c.ToColor()); }, {}};
    }
};

TEST_F(RenderTest, WorldRenderersSortByOrderThenDistanceAndHonourTheCullingMask) {
    Camera* cam = MakeCamera();
    const int hidden = 8;
    cam->cullingMask = LayerMask::Everything & ~LayerMask::Bit(hidden);
    MakeSprite(Red, {0, 0, 0}, 1);    // higher order, made first: still on top
    MakeSprite(Green, {0, 0, 0}, 0);
    // Both sprites at x = -2 have order 0, so depth decides: this one is 11 from the camera, the
    // blue one 15. Drawing in order of creation would leave blue on top.
    MakeSprite(Yellow, {-2, 0, 1});   // nearer: on top of the farther one made after it
    MakeSprite(Blue, {-2, 0, 5});
    auto* culled = MakeSprite(White, {2, 0, 0}, 0, hidden);

    Image frame = renderer.CaptureFrame();
    ASSERT_EQ(frame.width, 60);
    ASSERT_EQ(frame.height, 80);
    EXPECT_EQ(frame.At(30, 40), Red);
    EXPECT_EQ(frame.At(10, 40), Yellow);
    EXPECT_EQ(frame.At(50, 40), Backdrop);
    EXPECT_EQ(frame.At(2, 2), Backdrop);
    // Visibility tells what the last captured frame drew, so it changes only after the mask is
    // widened and another frame is captured.
    EXPECT_FALSE(culled->isVisible());
    cam->cullingMask |= LayerMask::Bit(hidden);
    EXPECT_EQ(renderer.CaptureFrame().At(50, 40), White);
    EXPECT_TRUE(culled->isVisible());
}

TEST_F(RenderTest, CamerasByDepthThenTheirPassesOverlaysLast) {
    Camera* top = MakeCamera(5, CameraClearFlags::Nothing);  // made first, drawn last
    Camera* bottom = MakeCamera(0, CameraClearFlags::SolidColor, Red);
    top->cullingMask = LayerMask::Bit(9);
    bottom->cullingMask = LayerMask::Bit(0);
    MakeSprite(Green, {0, 0, 0}, 0, 9);    // seen by the top camera
    MakeSprite(Yellow, {-2, -3, 0}, 0, 0);  // seen by the bottom camera, pixels 5..15 x 65..75

    // The bottom camera's canvas covers the middle and part of its own sprite,
    // whatever its order; the top camera's sprite covers that canvas in turn.
    ScreenPass underTop = Fill(bottom, 100, {20, 30, 20, 20}, Blue);
    // Covers columns 10 to 19 from row 60 down, half of the yellow sprite's columns 5 to 14. That
    // is why column 7 stays yellow and column 12 turns blue.
    ScreenPass overOwnSprite = Fill(bottom, -5, {10, 60, 10, 20}, Blue);
    ScreenPass overTopSprite = Fill(top, -50, {33, 37, 4, 4}, Yellow);
    ScreenPass overlay = Fill(nullptr, -100, {0, 0, 4, 4}, White);
    // The passes are added in an order that matches neither their cameras nor their order values,
    // so the picture cannot come out right by order of insertion.
    for (ScreenPass* p : {&overlay, &overTopSprite, &underTop, &overOwnSprite}) Renderer::AddScreenPass(p);

    Image frame = renderer.CaptureFrame();
    // The green sprite covers columns 25 to 34 and rows 35 to 44, inside the blue canvas at 20 to
    // 39 and 30 to 49. This pixel lies in both and outside the small yellow canvas that starts at
    // column 33.
    EXPECT_EQ(frame.At(27, 37), Green);  // top camera's sprite over the bottom camera's canvas
    EXPECT_EQ(frame.At(22, 32), Blue);   // the canvas where no sprite covers it
    EXPECT_EQ(frame.At(34, 38), Yellow); // the top camera's own canvas over its sprite
    EXPECT_EQ(frame.At(7, 70), Yellow);  // the bottom camera's sprite
    EXPECT_EQ(frame.At(12, 70), Blue);   // under its own canvas
    EXPECT_EQ(frame.At(1, 1), White);    // the overlay, despite the lowest order
    EXPECT_EQ(frame.At(50, 10), Red);

    // The passes are locals registered by address, so they must be taken off the static list
    // before the test returns.
    for (ScreenPass* p : {&overlay, &overTopSprite, &underTop, &overOwnSprite}) Renderer::RemoveScreenPass(p);
    EXPECT_TRUE(Renderer::ScreenPasses().empty());
    EXPECT_EQ(renderer.CaptureFrame().At(1, 1), Red);
}

TEST_F(RenderTest, ACameraDrawsOnlyInsideItsViewport) {
    Camera* left = MakeCamera(0, CameraClearFlags::SolidColor, Red);
    // Half of 60 pixels is 30, which puts the middle of the view at column 15. The one-unit sprite
    // therefore covers columns 10 to 19 and leaves column 5 to the red background.
    left->rect = {0, 0, 0.5f, 1};
    MakeSprite(Green, {0, 0, 0});  // straddles the viewport's right edge
    ScreenPass pass = Fill(left, 0, {0, 0, 60, 4}, Blue);
    Renderer::AddScreenPass(&pass);
    Image frame = renderer.CaptureFrame();
    Renderer::RemoveScreenPass(&pass);
    // The half-width view keeps the same scale, centred in its own rectangle.
    EXPECT_EQ(frame.At(12, 40), Green);
    EXPECT_EQ(frame.At(5, 40), Red);
    EXPECT_EQ(frame.At(20, 2), Blue);
    // The pass asks for the full 60 columns but is cut at 30. No camera clears the right half, so
    // it stays black.
    EXPECT_EQ(frame.At(40, 2), (Color32{0, 0, 0}));
    EXPECT_EQ(frame.At(40, 40), (Color32{0, 0, 0}));
}

TEST_F(RenderTest, TexturesOfDroppedImagesAreReleased) {
    MakeCamera();
    SpriteRenderer* s = MakeSprite(Red, {0, 0, 0});
    s->sprite = Sprite::From(Picture(Red), 10);
    renderer.CaptureFrame();
    const size_t withSprite = renderer.TextureCount();
    EXPECT_GE(withSprite, 1u);
    // The sprite held the last reference to the old picture. After ReleaseUnused the count is the
    // same as before because the green texture has taken the red one's place.
    s->sprite = Sprite::From(Picture(Green), 10);  // the red image has no owner left
    EXPECT_EQ(renderer.CaptureFrame().At(30, 40), Green);
    renderer.ReleaseUnused();
    EXPECT_EQ(renderer.TextureCount(), withSprite);
    rt.DestroyImmediate(&s->gameObject());
    renderer.ReleaseUnused();
    EXPECT_EQ(renderer.TextureCount(), 0u);
}

TEST(TextureCacheTest, TexturesGoWhenTheirImageDiesOrStaysOffScreen) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner scope ends the cache before the renderer is destroyed below, since SDL
        // textures belong to the renderer that made them.
        TextureCache cache(sdl, true);
        auto onScreen = Picture(Red, 16), closedPanel = Picture(Green, 16);
        cache.BeginFrame(64, 64);
        ASSERT_NE(cache.Get(onScreen), nullptr);
        ASSERT_NE(cache.Get(closedPanel), nullptr);
        // A label remade every frame: each old picture dies as the next is drawn.
        for (int frame = 0; frame < 50; ++frame) {
            cache.BeginFrame(64, 64);
            cache.Get(onScreen);
            // The temporary picture dies at the end of this statement, so ReleaseDead can drop its
            // texture in the same frame. Without that the count would grow by one per frame
            // instead of staying at the two pictures still owned.
            ASSERT_NE(cache.Get(Picture(Blue, 16)), nullptr);
            cache.ReleaseDead();
            EXPECT_EQ(cache.Count(), 2u) << "frame " << frame;
        }
        EXPECT_EQ(cache.BaseBytes(), 2u * 16 * 16 * 4);
        // Art alive but not drawn for a long while gives its texture back.
        for (int frame = 0; frame < 700; ++frame) {
            cache.BeginFrame(64, 64);
            cache.Get(onScreen);
        }
        // closedPanel is still owned here, so ReleaseDead would keep its texture; Sweep goes by
        // how long ago it was last asked for. The bytes fall from 2048 to 1024.
        cache.Sweep();
        EXPECT_EQ(cache.Count(), 1u);
        EXPECT_EQ(cache.BaseBytes(), 16u * 16 * 4);
        EXPECT_NE(cache.Get(closedPanel), nullptr) << "drawn again, it is uploaded again";
        EXPECT_EQ(cache.Count(), 2u);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST_F(RenderTest, AFrameIsDrawnOnlyWhenWhatItShowsChanged) {
    Camera* cam = MakeCamera();
    SpriteRenderer* sprite = MakeSprite(Red, {0, 0, 0});
    auto* canvasObject = GameObject::Create("canvas");
    canvasObject->AddComponent<UI::RectTransform>();
    canvasObject->AddComponent<UI::Canvas>();
    auto* group = canvasObject->AddComponent<UI::CanvasGroup>();
    auto* label = GameObject::Create("label", &canvasObject->transform())->AddComponent<UI::Text>();
    label->text = "12";
    auto* icon = GameObject::Create("icon", &canvasObject->transform())->AddComponent<UI::Image>();
    auto* sparks = GameObject::Create("sparks")->AddComponent<ParticleSystem>();

    rt.Step();
    rt.Step();
    // The first step draws the scene and the second finds nothing new, hence one frame drawn and
    // one unchanged.
    ASSERT_EQ(renderer.FramesDrawn(), 1);
    EXPECT_EQ(renderer.FramesUnchanged(), 1);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up on one scene, so their order matters: the sprite's own changes come
    // before its layer is culled, and the label's text changes before the label is hidden. An
    // entry moved behind such a step might change nothing visible.
    const Change changes[] = {
        {"a sprite moves", [&] { sprite->transform().SetPosition({0.5f, 0, 0}); }},
        {"a sprite turns", [&] { sprite->transform().SetEulerAngles({0, 0, 30}); }},
        {"a sprite is tinted", [&] { sprite->color = Color{1, 1, 1, 0.5f}; }},
        {"a sprite gets another picture", [&] { sprite->sprite = Sprite::From(Solid(Green), 10); }},
        {"a sprite's layer is culled", [&] { sprite->gameObject().SetLayer(5), cam->cullingMask = 1; }},
        {"the camera moves", [&] { cam->transform().SetPosition({1, 0, -10}); }},
        {"the camera zooms", [&] { cam->orthographicSize = 5; }},
        {"a label reads otherwise", [&] { label->text = "11"; }},
        {"an image fills less", [&] { icon->type = UI::Image::Type::Filled, icon->fillAmount = 0.5f; }},
        {"an element fades", [&] { group->alpha = 0.5f; }},
        {"an element grows", [&] { icon->rectTransform().SetSizeDelta({40, 40}); }},
        {"an element is hidden", [&] { label->gameObject().SetActive(false); }},
        {"particles are emitted", [&] { sparks->Emit(3); }},
        {"the window asks for its picture", [&] { Renderer::RequestRedraw(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const int drawn = renderer.FramesDrawn();
        c.apply();
        rt.Step();
        EXPECT_EQ(renderer.FramesDrawn(), drawn + 1);
        // The step after Clear has to draw once more to remove the sparks from the screen. That
        // second frame is the reason the limit below is drawn + 2 and not drawn + 1.
        if (c.what == std::string("particles are emitted")) {
            // Live particles move every frame; gone, the screen rests again.
            sparks->Clear();
            rt.Step();
        }
        rt.Step();
        EXPECT_LE(renderer.FramesDrawn(), drawn + 2);
        rt.Step();
        // The count starts again whenever a frame is drawn: after a change it goes 0, 1, 2 over
        // the three steps. A needless redraw in either of the last two steps would leave it below
        // 2.
        EXPECT_EQ(renderer.FramesUnchanged(), 2) << "the screen keeps being drawn after the change";
    }

    // A screen pass that cannot describe its picture is drawn every frame.
    ScreenPass custom{nullptr, 0, [](Graphics&) {}, {}};
    Renderer::AddScreenPass(&custom);
    const int drawn = renderer.FramesDrawn();
    rt.RunFrames(3);
    EXPECT_EQ(renderer.FramesDrawn(), drawn + 3);
    Renderer::RemoveScreenPass(&custom);
}

TEST_F(RenderTest, FlatAndGradientImagesAreFilledWithoutTextures) {
    MakeCamera();
    // A dimmer-like flat colour and a four-row gradient, both stretched far
    // beyond their pixels over several frames (when scaled copies get baked).
    SpriteRenderer* flat = MakeSprite(Red, {-1.5f, 0, 0});
    flat->sprite = Sprite::From(std::make_shared<Image>(1, 1, Color32{200, 100, 50}), 1.0f / 3);  // 3 x 3 units
    auto ramp = std::make_shared<Image>(2, 4);
    const Color32 rows[4] = {{0, 0, 0}, {80, 80, 80}, {160, 160, 160}, {240, 240, 240}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) ramp->At(x, y) = rows[y];
    SpriteRenderer* gradient = MakeSprite(Red, {1.5f, 0, 0});
    // Two by four pixels at 2/3 pixel per unit give 3 x 6 units, or 30 x 60 output pixels, so each
    // source row is stretched over 15 output rows.
    gradient->sprite = Sprite::From(ramp, 2.0f / 3);  // 3 x 6 units
    Image frame;
    // One capture would not be enough: a scaled copy is baked when the same size is asked for
    // again, and the zero count must hold after that too.
    for (int i = 0; i < 3; ++i) frame = renderer.CaptureFrame();
    EXPECT_EQ(renderer.TextureCount(), 0u);
    EXPECT_EQ(frame.At(15, 40), (Color32{200, 100, 50}));
    // Top and bottom output rows of the gradient (pixels 10..69) hold its end rows.
    EXPECT_EQ(frame.At(45, 11), rows[0]);
    EXPECT_EQ(frame.At(45, 68), rows[3]);
    // Row 40 is the middle of the gradient, between its second and third source rows, so a blend
    // of 80 and 160 is expected and not either value.
    EXPECT_GT(frame.At(45, 40).r, rows[1].r);
    EXPECT_LT(frame.At(45, 40).r, rows[2].r);
}

TEST(TextureCacheTest, BakedSizesStayWithinTheBudgetAndGoWithTheOutputSize) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        TextureCache cache(sdl, true);
        auto picture = std::make_shared<Image>(8, 8);
        for (int i = 0; i < 64; ++i) picture->pixels[i] = Color32{static_cast<uint8_t>(i * 4), 0, 0};
        const Rect whole{0, 0, 8, 8};
        // Reports whether the second request got a copy. Both frames use the same output size,
        // because a change of size would throw the copies away.
        auto bake = [&](int side) {
            // A variant is baked the second frame it is asked for.
            cache.BeginFrame(64, 64);
            cache.GetVariant(picture, whole, Color32{255, 255, 255}, side, side);
            cache.BeginFrame(64, 64);
            return cache.GetVariant(picture, whole, Color32{255, 255, 255}, side, side) != nullptr;
        };
        const size_t budget = cache.VariantBudget();
        // Sides whose copies each fit, but not all together; then one too big for any budget.
        EXPECT_TRUE(bake(600));
        EXPECT_TRUE(bake(700));
        EXPECT_TRUE(bake(800));
        // The three copies take 1,440,000, 1,960,000 and 2,560,000 bytes, 5,960,000 together. Side
        // 1100 alone needs 4,840,000 and is refused, so the three cannot all be kept and older
        // ones have to make room.
        EXPECT_LE(cache.VariantBytes(), budget);
        EXPECT_GT(cache.VariantBytes(), 0u);
        EXPECT_FALSE(bake(1100));
        EXPECT_LE(cache.VariantBytes(), budget);
        // A new output size drops what was baked for the old one.
        cache.BeginFrame(128, 64);
        EXPECT_EQ(cache.VariantBytes(), 0u);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST_F(RenderTest, TintsAndSizesDrawnRepeatedlyMatchTheDirectDraw) {
    MakeCamera();
    SpriteRenderer* s = MakeSprite(White, {0, 0, 0});
    s->color = Color{1, 0.5f, 0, 1};
    // Doubling the one-unit sprite makes it cover columns 20 to 39 and rows 30 to 49, so (21, 31)
    // lies just inside its corner and (18, 40) just outside.
    s->transform().SetLocalScale({2, 2, 1});
    Image first = renderer.CaptureFrame();    // SDL modulates and scales
    Image second = renderer.CaptureFrame();   // a baked copy
    EXPECT_EQ(first.At(30, 40), second.At(30, 40));
    EXPECT_NEAR(second.At(30, 40).g, 128, 1);
    EXPECT_EQ(second.At(21, 31), (Color32{255, 128, 0}));  // twenty pixels wide now
    EXPECT_EQ(second.At(18, 40), Backdrop);
}

TEST_F(RenderTest, APictureLargerThanTheOutputIsBakedOnlyWhereItShows) {
    MakeCamera();
    SpriteRenderer* s = MakeSprite(White, {0, 0, 0});
    // Picture has a black first column, which keeps it from being drawn as a plain fill. Enlarged
    // thirty times the column is 30 pixels wide and starts at -120, so it stays off the output and
    // the sampled pixels are all tinted white.
    s->sprite = Sprite::From(Picture(White), 10);
    s->color = Color{0.5f, 1, 1, 1};
    s->transform().SetLocalScale({30, 30, 1});  // 300 pixels square on a 60 x 80 output
    const Image first = renderer.CaptureFrame();  // SDL modulates and scales
    const size_t before = renderer.TextureCount();
    const Image second = renderer.CaptureFrame();  // the baked part
    // The first capture already made the picture's own texture, if it needed one, so the one extra
    // entry is the baked part.
    EXPECT_EQ(renderer.TextureCount(), before + 1);
    // 60 x 80 x 4 is 19,200 bytes; the full 300 x 300 copy would take 360,000.
    EXPECT_EQ(renderer.BakedBytes(), 60u * 80 * 4) << "the output's worth, not the picture's";
    for (const auto& [x, y] : {std::pair{0, 0}, {30, 40}, {59, 79}, {59, 0}})
        EXPECT_EQ(second.At(x, y), first.At(x, y)) << x << "," << y;
    EXPECT_EQ(second.At(30, 40), (Color32{128, 255, 255}));

    // The whole copy would be far beyond any budget; the part is what is made.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        TextureCache cache(sdl, true);
        auto picture = Picture(Red, 8);
        // The part is given in pixels of the scaled copy: 64 x 64 starting at 2400 in a 5000 x
        // 5000 picture. That costs 16,384 bytes instead of 100,000,000.
        const TextureCache::Part part{2400, 2400, 64, 64};
        const TextureCache::Texture* baked = nullptr;
        // Two frames are needed because the first request for a size does not bake it yet; baked
        // keeps the second answer.
        for (int frame = 0; frame < 2; ++frame) {
            cache.BeginFrame(64, 64);
            baked = cache.GetVariant(picture, {0, 0, 8, 8}, Color32{255, 255, 255}, 5000, 5000, part);
        }
        ASSERT_NE(baked, nullptr);
        EXPECT_EQ(baked->width, 64);
        EXPECT_EQ(baked->height, 64);
        EXPECT_EQ(cache.VariantBytes(), 64u * 64 * 4);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// The software renderer's output drawn two ways: straight from the images'
// pixels (the surface is known) and from textures (it is not).
struct SoftwareOutput {
    // Members are initialised in the order they are declared, so surface and sdl exist by the time
    // the constructor hands them to graphics. Moving graphics above them would pass it unset
    // pointers.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<SdlGraphics> graphics;
    explicit SoftwareOutput(bool direct) : graphics(std::make_unique<SdlGraphics>(sdl, true, direct ? surface : nullptr)) {}
    ~SoftwareOutput() {
        // The teardown runs in the opposite order: graphics holds textures of the renderer, and
        // the renderer draws into the surface, so each goes before what it depends on.
        graphics.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    void Backdrop() {
        auto* px = static_cast<Uint32*>(surface->pixels);
        // The unsigned product wraps and the shift clears the top byte, so the OR sets alpha to
        // exactly 255. Neighbouring pixels get different colours, which makes a wrong blend or a
        // stray pixel show up. Writing straight into the surface goes round SDL, so drawing still
        // queued must be flushed first.
        for (int i = 0; i < surface->w * surface->h; ++i) px[i] = 0xff000000u | ((i * 2654435761u) >> 8);
    }
    bool SameAs(const SoftwareOutput& o) const {
        // Compares whole rows including alpha, so a single differing bit in the output counts.
        return std::memcmp(surface->pixels, o.surface->pixels, static_cast<size_t>(surface->pitch) * surface->h) == 0;
    }
};

TEST(SoftwareDrawTest, PicturesDrawnFromTheirOwnPixelsMatchTheirTextures) {
    auto soft = std::make_shared<Image>(12, 9), solid = std::make_shared<Image>(12, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            const auto v = [](int n) { return static_cast<uint8_t>(n & 255); };
            // The low byte is kept, so alpha jumps about: at the far corner 11 * 23 + 8 * 7 = 309
            // becomes 53. The solid picture sets no alpha, which lets the same cases also cover
            // opaque drawing.
            soft->At(x, y) = Color32{v(x * 21), v(y * 28), v(255 - x * 9), v(x * 23 + y * 7)};
            solid->At(x, y) = Color32{v(x * 21), v(y * 28), v(255 - x * 9)};
        }
    struct Case {
        const char* name;
        // An empty src stands for the whole picture.
        Rect src, dst;
        Color tint = Color::White();
        std::optional<Rect> clip = std::nullopt;
    };
    const Case cases[] = {
        {"plain", {}, {5, 6, 12, 9}},
        {"tinted and faded", {}, {5, 6, 12, 9}, {1, 0.5f, 0.25f, 0.5f}},
        {"enlarged", {}, {3, 4, 30, 20}},
        {"shrunk", {}, {3, 4, 7, 5}, {0.8f, 1, 1, 0.7f}},
        {"across the top left edge", {}, {-10, -7, 40, 30}, {1, 1, 0.5f, 1}},
        {"past every edge", {}, {-20, -20, 110, 90}},
        {"off the output", {}, {70, 10, 12, 9}},
        {"a part of it", {2, 1, 6, 5}, {10, 10, 18, 15}},
        {"a source past the picture", {-2, 0, 20, 9}, {0, 0, 24, 9}},
        {"clipped", {}, {0, 0, 40, 30}, Color::White(), Rect{8, 8, 10, 10}},
        {"clipped to nothing", {}, {0, 0, 40, 30}, Color::White(), Rect{8, 8, 0, 10}},
    };
    SoftwareOutput direct(true), textured(false);
    for (const auto& image : {soft, solid})
        for (const Case& c : cases) {
            for (SoftwareOutput* out : {&direct, &textured}) {
                out->Backdrop();
                out->graphics->BeginFrame();
                out->graphics->SetClip(c.clip);
                out->graphics->DrawImage(image, c.src, c.dst, c.tint);
                // SDL may hold drawing commands back in a batch. The textured output must have
                // reached the surface before its bytes are compared or the next case repaints the
                // background.
                SDL_RenderFlush(out->sdl);
            }
            EXPECT_TRUE(direct.SameAs(textured)) << c.name << (image == soft ? "" : ", opaque");
        }
    // Equal pixels alone would not show that two different routes were taken; the texture bytes
    // do, zero on one side and more than zero on the other.
    EXPECT_EQ(direct.graphics->textures().BaseBytes(), 0u) << "no second copy of the pictures";
    EXPECT_GT(textured.graphics->textures().BaseBytes(), 0u);
}

TEST(SoftwareDrawTest, TurnedPicturesDrawnFromTheirOwnPixelsLandWhereTheTrianglesWould) {
    // Red left half, blue right half, a faded column at the far right.
    auto picture = std::make_shared<Image>(40, 24, Color32{0, 0, 255});
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 20; ++x) picture->At(x, y) = Color32{255, 0, 0};
        // One see-through column is enough to stop the picture counting as opaque, so blending is
        // tested along with turning.
        picture->At(39, y).a = 100;
    }
    struct Case {
        const char* name;
        float angle;
        Color tint = Color::White();
        std::optional<Rect> clip = std::nullopt;
    };
    const Case cases[] = {
        {"a quarter turn", 90},
        {"a slant", 30},
        {"a slant, tinted and faded", 300, {0.5f, 1, 1, 0.6f}},
        {"nearly upside down, clipped", 170, Color::White(), Rect{10, 10, 30, 20}},
    };
    SoftwareOutput direct(true), textured(false);
    // drawn is the picture's area, 960 pixels, and edge is its outline, 128. Inside the picture
    // both routes must agree, while along a slanted edge they may decide differently whether a
    // pixel is covered.
    const int drawn = 40 * 24, edge = 2 * (40 + 24);
    for (const Case& c : cases) {
        for (SoftwareOutput* out : {&direct, &textured}) {
            out->Backdrop();
            out->graphics->BeginFrame();
            out->graphics->SetClip(c.clip);
            // The rectangle's centre is (32, 24), the middle of the output. Even at 300° the
            // turned picture reaches only 20 * 0.866 + 12 * 0.5 = 23.3 rows from it, so the 48
            // rows hold it and the area count below is not cut by the border.
            out->graphics->DrawImage(picture, {}, {12, 12, 40, 24}, c.tint, c.angle);
            SDL_RenderFlush(out->sdl);
        }
        int differ = 0, changed = 0;
        SoftwareOutput untouched(false);
        untouched.Backdrop();
        const auto* a = static_cast<const Uint32*>(direct.surface->pixels);
        const auto* b = static_cast<const Uint32*>(textured.surface->pixels);
        const auto* o = static_cast<const Uint32*>(untouched.surface->pixels);
        for (int i = 0; i < 64 * 48; ++i) {
            // Alpha is masked off here because only the visible colour has to agree between the
            // two routes.
            if ((a[i] & 0xffffff) != (b[i] & 0xffffff)) ++differ;
            if (a[i] != o[i]) ++changed;
        }
        EXPECT_LE(differ, edge) << c.name << ": only pixels the edges cut may differ";
        // Guards against both routes drawing nothing, which would pass the comparison above.
        // Unclipped turns must change more than 864 pixels; the clip window holds 600, and the
        // picture need not fill it.
        EXPECT_GT(changed, c.clip ? 100 : drawn * 9 / 10) << c.name;
    }
    // A quarter turn clockwise about the centre puts the red half on top.
    for (SoftwareOutput* out : {&direct}) {
        out->Backdrop();
        out->graphics->BeginFrame();
        out->graphics->DrawImage(picture, {}, {12, 12, 40, 24}, Color::White(), 90);
        const auto* px = static_cast<const Uint32*>(out->surface->pixels);
        // The pixels lie ten rows above and ten below the centre. Row 34 is below the last case's
        // clip, which ended at row 29, and SetClip is not called again, so this also relies on
        // BeginFrame lifting the clip. No flush is made either: the direct route must already have
        // written the surface.
        EXPECT_EQ(px[14 * 64 + 32] & 0xffffff, 0xff0000u);
        EXPECT_EQ(px[34 * 64 + 32] & 0xffffff, 0x0000ffu);
    }
    EXPECT_EQ(direct.graphics->textures().BaseBytes(), 0u) << "no texture of the turned picture";
}

TEST_F(RenderTest, APictureDrawnFromItsOwnPixelsFollowsTheImageAndGoesWithIt) {
    MakeCamera();
    SpriteRenderer* s = MakeSprite(White, {0, 0, 0});
    auto picture = Picture(Red);
    s->sprite = Sprite::From(picture, 10);
    EXPECT_EQ(renderer.CaptureFrame().At(30, 40), Red);
    // Repainted bigger: its pixels moved, and the old memory is gone.
    *picture = *Picture(Green, 30);
    const Image frame = renderer.CaptureFrame();
    EXPECT_EQ(frame.At(30, 40), Green);
    // Thirty pixels at ten per unit cover columns 15 to 44 and rows 25 to 54, so this is the last
    // pixel of the enlarged sprite.
    EXPECT_EQ(frame.At(44, 54), Green) << "three units wide now";
    EXPECT_EQ(renderer.TextureCount(), 1u);
    s->sprite = Sprite::From(Picture(Blue), 10);
    // The sprite let go of the image one line earlier, so this drops the last reference and frees
    // it.
    picture.reset();
    EXPECT_EQ(renderer.CaptureFrame().At(30, 40), Blue);
    renderer.ReleaseUnused();
    EXPECT_EQ(renderer.TextureCount(), 1u) << "nothing kept for the freed image";
}

TEST_F(RenderTest, ACoinIsADiscFaceOnAndABandEdgeOn) {
    MakeCamera();
    auto* go = GameObject::Create("coin");
    auto* mr = go->AddComponent<MeshRenderer>();
    // Radius 2 (forty pixels across), one unit thick.
    mr->mesh = Mesh::Cylinder(2, 1, 32, Solid(Yellow, 64), Color32{200, 120, 0}.ToColor());

    // Returns the bounding box of the pixels that are not Backdrop, counting both end pixels. On
    // an empty frame the minimum stays above the maximum and the width comes out negative, so a
    // comparison with a real size fails.
    auto extent = [](const Image& f) {
        int minX = f.width, maxX = -1, minY = f.height, maxY = -1;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (!(f.At(x, y) == Backdrop)) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        return Rect{static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX + 1),
                    static_cast<float>(maxY - minY + 1)};
    };

    Image face = renderer.CaptureFrame();
    EXPECT_TRUE(mr->lastDrawnAsDisc());
    EXPECT_EQ(face.At(30, 40), Yellow);  // full brightness straight at the camera
    EXPECT_NEAR(extent(face).width, 40, 1);
    EXPECT_NEAR(extent(face).height, 40, 1);
    // This pixel is 18 left of and 18 above the centre, 25.5 away and so outside the radius of 20,
    // yet inside the square around the disc.
    EXPECT_EQ(face.At(12, 22), Backdrop);  // corner of the square, outside the disc

    // Tipping the coin by 90° turns its axis upright, so the camera sees the rim: 40 pixels across
    // the diameter and 10 for the one-unit thickness.
    go->transform().SetEulerAngles({90, 0, 0});
    Image edge = renderer.CaptureFrame();
    EXPECT_FALSE(mr->lastDrawnAsDisc());
    EXPECT_FALSE(mr->lastDrawnAsPicture());  // a look seen once is drawn as triangles
    EXPECT_NEAR(extent(edge).width, 40, 1);
    EXPECT_NEAR(extent(edge).height, 10, 1);
    const Color32 rim = edge.At(30, 40);
    EXPECT_GT(rim.r, rim.b);  // the rim's orange, shaded
    EXPECT_LE(rim.r, 200);
    // Held there, the coin is drawn from a picture of that look, which matches the triangles.
    Image held = renderer.CaptureFrame();
    EXPECT_TRUE(mr->lastDrawnAsPicture());
    EXPECT_NEAR(extent(held).y, extent(edge).y, 1);
    EXPECT_NEAR(extent(held).height, extent(edge).height, 1);
    EXPECT_NEAR(extent(held).width, extent(edge).width, 1);
    const Color32 heldRim = held.At(30, 40);
    EXPECT_NEAR(heldRim.r, rim.r, 3);
    EXPECT_NEAR(heldRim.g, rim.g, 3);

    go->transform().SetEulerAngles({60, 0, 0});  // cos 60 squeezes the disc, sin 60 shows the rim
    Image tilted = renderer.CaptureFrame();
    // The tilted disc gives 20 rows and the rim 8.66, about 28.7 together, while the width keeps
    // the full diameter.
    EXPECT_NEAR(extent(tilted).height, 40 * 0.5f + 10 * 0.866f, 1.5f);
    EXPECT_NEAR(extent(tilted).width, 40, 1);
}

TEST_F(RenderTest, LooksOfMeshesNotDrawnLatelyGoAndALevelChangeTakesThemAll) {
    MakeCamera();
    auto* go = GameObject::Create("coin");
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Cylinder(2, 1, 32, Solid(Yellow, 64), Color32{200, 120, 0}.ToColor());
    // Counts only entries that hold an image, since an entry can exist for a look that has been
    // seen but not baked.
    auto pictures = [](const Mesh& m) { return std::count_if(m.baked.begin(), m.baked.end(), [](auto& b) { return b.image != nullptr; }); };
    go->transform().SetEulerAngles({90, 0, 0});
    renderer.CaptureFrame();
    renderer.CaptureFrame();
    ASSERT_TRUE(mr->lastDrawnAsPicture());
    EXPECT_EQ(pictures(*mr->mesh), 1);
    // Another look held for a while: the first is no longer asked for.
    go->transform().SetEulerAngles({60, 0, 0});
    for (int i = 0; i < 5; ++i) renderer.CaptureFrame();
    EXPECT_EQ(pictures(*mr->mesh), 2);
    // The argument is a frame number, and looks last used before it are dropped. The 90° look was
    // last drawn before the five captures above, the 60° look in the newest frame.
    Mesh::ReleaseBaked(WorldRenderer::Frame() - 3);
    EXPECT_EQ(pictures(*mr->mesh), 1) << "the look in use stays";
    EXPECT_TRUE(mr->lastDrawnAsPicture());

    // Painted with a texture that is then dropped: the look made from it is
    // not shown for the mesh's own face.
    auto red = Solid(Red, 64);
    mr->material = std::make_shared<Material>(Material{"red", Color::White(), red});
    go->transform().SetEulerAngles({20, 0, 0});
    renderer.CaptureFrame();
    EXPECT_EQ(renderer.CaptureFrame().At(30, 40).r, 255);
    mr->material.reset();
    // Material and red were the two owners, so the texture is freed here. A look remembered for it
    // must not be taken for the mesh's own face, although angle and size are the same.
    red.reset();
    renderer.CaptureFrame();
    // Again the second of two captures, so the colour comes from a baked look and not from
    // triangles, as the next check confirms.
    const Color32 own = renderer.CaptureFrame().At(30, 40);
    EXPECT_TRUE(mr->lastDrawnAsPicture());
    EXPECT_GT(own.g, 150) << "yellow, not the dropped red";

    // A mesh nobody draws any more (last level's colour) keeps nothing past a level change.
    auto unused = Mesh::Cylinder(2, 1, 32, Solid(Red, 64), Color::White());
    // The entry is put in by hand because this mesh belongs to no renderer and so would never be
    // baked. It also means the release cannot find the mesh by walking the scene.
    unused->baked.push_back({});
    unused->baked.back().image = Solid(Red);
    renderer.ReleaseUnused();
    EXPECT_TRUE(unused->baked.empty());
    // Unlike ReleaseBaked with a frame number, ReleaseUnused clears the baked looks of a mesh that
    // is still on screen too.
    EXPECT_TRUE(mr->mesh->baked.empty());
}

TEST_F(RenderTest, TrianglesFacingAwayAreNotDrawn) {
    MakeCamera();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    // With a = (-1, -1), b = (0, 1) and c = (1, -1) the product's z is 1 * 0 - 2 * 2 = -4.
    // Swapping two indices would flip the sign and hide the triangle. The null second member
    // leaves it white.
    mesh->subMeshes.push_back({{0, 2, 1}, nullptr});  // (b − a) × (c − a) points to −z, at the camera
    auto* mr = GameObject::Create("tri")->AddComponent<MeshRenderer>();
    mr->mesh = mesh;
    EXPECT_EQ(renderer.CaptureFrame().At(30, 40), White);
    // Half a turn about the upright axis maps the outline onto itself and flips only the normal,
    // so the sampled pixel would still be covered if the triangle were drawn.
    mr->transform().SetEulerAngles({0, 180, 0});
    EXPECT_EQ(renderer.CaptureFrame().At(30, 40), Backdrop);
    EXPECT_FALSE(mr->isVisible());
}

TEST(RenderShadeTest, FacesTowardsTheCameraAreBrightestAwayFromTheLightDarker) {
    EXPECT_FLOAT_EQ(MeshRenderer::Shade({0, 0, -1}), 1.0f);
    // A face towards the upper left is lit more than one towards the lower right. The vectors are
    // not of unit length, but both are equally long, so the comparison is fair.
    EXPECT_LT(MeshRenderer::Shade({1, -1, 0}), MeshRenderer::Shade({-1, 1, 0}));
    EXPECT_GT(MeshRenderer::Shade({0, 0, 1}), 0.0f);  // ambient keeps the unlit side visible
}

TEST(RenderDisplayTest, AHeadlessScreenshotIsAFullPortraitFrame) {
    TestSupport::TempDir dir;
    auto display = Display::Open({.headless = true});
    ASSERT_TRUE(display);
    Runtime rt;
    auto& renderer = rt.AddSystem<Renderer>(*display);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    auto* camGo = GameObject::Create("camera");
    camGo->transform().SetPosition({0, 0, -10});
    // Half-height 8 over 1920 rows gives 120 pixels per unit, so the coin of radius 1 is 240
    // pixels wide around the centre pixel (540, 960) checked below.
    camGo->AddComponent<Camera>()->orthographicSize = 8;
    auto* coin = GameObject::Create("coin")->AddComponent<MeshRenderer>();
    coin->mesh = Mesh::Cylinder(1, 0.2f, 24, Solid(Yellow, 32), Color::Hex(0xb07010));
    rt.Step();

    const std::string path = dir.File("shot.png");
    ASSERT_TRUE(renderer.SaveScreenshot(path));
    auto shot = Image::LoadPng(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1080);
    EXPECT_EQ(shot->height, 1920);
    std::set<uint32_t> colours;
    // Packs the three channels into one number so that the set counts distinct colours; alpha is
    // left out. A blank frame would hold a single colour.
    for (const Color32& p : shot->pixels) colours.insert(p.r << 16 | p.g << 8 | p.b);
    EXPECT_GT(colours.size(), 2u);
    EXPECT_EQ(shot->At(540, 960), Yellow);
    Screen::Reset();
}

TEST(RenderDisplayTest, OpenGlOnTheCpuIsToldFromAGpu) {
    // The word LLVM alone must not decide: a GPU driver can name it as well. A CPU renderer
    // wrapped inside another name still has to be found, and an empty name does not count as one.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
        {"", false},
    };
    for (const auto& [renderer, cpu] : cases) EXPECT_EQ(Display::IsCpuRasteriser(renderer), cpu) << renderer;
}

// The renderer probe forks only a single-threaded process; the count it trusts must see a new thread.
TEST(RenderDisplayTest, TheThreadCountSeesEveryThread) {
    const int before = Display::ThreadsInProcess();
    ASSERT_GE(before, 1);
    // started makes sure the worker is running before the count is taken, and finish keeps it
    // alive until afterwards. Without them the thread could be counted too early or have ended
    // already.
    std::promise<void> started, finish;
    std::thread worker([&] {
        started.set_value();
        finish.get_future().wait();
    });
    started.get_future().wait();
    EXPECT_EQ(Display::ThreadsInProcess(), before + 1);
    // Must come before join, because the worker waits for it and join would otherwise block for
    // good.
    finish.set_value();
    worker.join();
}

TEST(RenderDisplayTest, NoDisplayMeansAClearFailure) {
    EXPECT_EQ(Display::FailureMessage("no video device"), "cannot open a window: no video device; try --headless");
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied because setenv may invalidate the pointer getenv returned. After that, old serves
    // only to tell whether the variable was set at all.
    const std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    auto display = Display::Open({}, &error);
    // The environment is shared by the whole process, so it is restored before the checks. A
    // variable that was unset is removed again, not left as an empty string.
    if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1); else unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(display);
    EXPECT_FALSE(error.empty());
    // With no display at all SDL picks an invisible driver by itself: that is no window either.
    EXPECT_FALSE(Display::ShowsWindows("offscreen", nullptr));
    // The second argument is the driver that was asked for, or null if none was. The dummy driver
    // counts as a window only when it was requested by name, not when SDL fell back to it.
    EXPECT_FALSE(Display::ShowsWindows("dummy", "x11"));
    EXPECT_TRUE(Display::ShowsWindows("dummy", "dummy"));
    EXPECT_TRUE(Display::ShowsWindows("x11", nullptr));
    EXPECT_TRUE(Display::ShowsWindows("wayland", nullptr));
}

}  // namespace
