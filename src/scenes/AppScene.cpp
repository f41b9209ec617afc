/*
 * Builds the application's controllers and its overlay screens in code. Build creates the
 * controllers first and then gives them their parts: BuildLoadingScreen writes straight into the
 * LoadingController, while BuildFade and BuildSplash return components that Build stores in the
 * AppController. Each overlay gets a nested canvas with its own sorting order and is left
 * inactive, so it stays hidden until it is activated. The small helpers at the top create the
 * rectangles, images and texts, and the painted pictures are kept in function statics and shared
 * by later calls.
 */
#include "scenes/AppScene.h"

#include "app/AppController.h"
#include "app/FadeController.h"
#include "app/LoadingController.h"
#include "app/SplashScreen.h"
#include "core/Layers.h"
#include "engine/GameObject.h"
#include "feedback/HapticController.h"
#include "engine/Image.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenes/DialogSetup.h"
#include "scenes/art/GameArt.h"

#include <memory>

namespace Mintfall {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Paint;
using Engine::Painter;
using Engine::Transform;
using Engine::Vector2;
namespace UI = Engine::UI;

// Edge colour shared by the title and the loading text.
const Color Ink = Color::Hex(0x0A4534);

// Creates a child on the UI layer. The size is added to the span between the anchors: with equal
// anchors it is the size itself, and with anchors {0, 0} and {1, 1} a size of zero gives exactly
// the parent's rectangle, which is what Stretch relies on.
UI::RectTransform* Rect(Transform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 position, Vector2 size) {
    auto* go = GameObject::Create(name, &parent);
    go->SetLayer(Layers::UI);
    auto* rt = go->AddComponent<UI::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

/// Fills the parent rectangle.
UI::RectTransform* Stretch(Transform& parent, const char* name) {
    return Rect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// Gives a part of the tree its own place in the stacking, apart from the root canvas, so the fade
// at 1100 can cover the loading screen at 1000 and the splash at 1200 can cover both.
UI::Canvas* NestedCanvas(UI::RectTransform& rect, int sortingOrder) {
    auto* canvas = rect.gameObject().AddComponent<UI::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

// A null image leaves the sprite unset; callers use that for plain coloured areas or fill in a
// sprite or a paint callback afterwards. Images let taps through by default, and the ones that
// must block input turn raycastTarget on again.
UI::Image* AddImage(UI::RectTransform& rect, std::shared_ptr<const Engine::Image> image, Color color = Color::White()) {
    auto* img = rect.gameObject().AddComponent<UI::Image>();
    if (image) img->sprite = Engine::Sprite::From(std::move(image));
    img->color = color;
    img->raycastTarget = false;
    return img;
}

// The emblem is the biggest picture of the start; a headless run never draws
// it, and a window paints it with its first frame.
void AddLogo(UI::RectTransform& rect) {
    UI::Image* img = AddImage(rect, nullptr);
    img->paintImage = [] { return GameArt::Get("logo"); };
    img->preserveAspect = true;
}

UI::Text* AddText(UI::RectTransform& rect, const std::string& text, int size, Color color, UI::TextAnchor alignment) {
    auto* t = rect.gameObject().AddComponent<UI::Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = true;
    t->color = color;
    t->alignment = alignment;
    t->wrap = false;
    t->raycastTarget = false;
    return t;
}

// Pictures of the loading screen, painted once per process.

/// The backdrop: a gradient with light falling on the emblem. It is
/// stretched to any screen, which only makes the soft light a little oval,
/// and it is one opaque copy per frame.
std::shared_ptr<const Engine::Image> Backdrop() {
    static const auto image = [] {
        // One sixth of the 1080 by 1920 reference resolution, so at that shape the picture is
        // scaled evenly and the light stays round.
        constexpr int W = 180, H = 320;
        auto img = std::make_shared<Engine::Image>(W, H);
        Painter p(*img);
        p.FillRoundedRect({0, 0, W, H}, 0,
                          Paint::Linear({0, 0}, {0, H},
                                        {{0, Color::Hex(0x43D9AA)},
                                         {0.5f, Color::Hex(0x1A9B74)},
                                         {0.8f, Color::Hex(0x0F6650)},
                                         {1, Color::Hex(0x093E31)}}));
        // Centred on the emblem: 280 canvas units above the middle of 1920.
        const Vector2 c{W * 0.5f, H * (0.5f - 280.0f / 1920.0f)};
        // The centre comes out at about (90, 113) and the radius at 93.6, a little more than half
        // the width of 180, so the light fades out just past the side edges.
        const float r = W * 0.52f;
        p.FillCircle(c, r, Paint::Radial(c, r, {{0, Color(1, 1, 0.85f, 0.45f)}, {0.35f, Color(1, 1, 0.85f, 0.2f)},
                                                {1, Color(1, 1, 0.85f, 0)}}));
        return img;
    }();
    return image;
}

/// A faint coin drifting in the background.
std::shared_ptr<const Engine::Image> Bubble() {
    static const auto image = [] {
        constexpr int S = 96;
        auto img = std::make_shared<Engine::Image>(S, S);
        Painter p(*img);
        // A radius of 47 in a picture 96 wide leaves one pixel free all round, so the edge of the
        // disc is not cut off.
        p.FillCircle({S * 0.5f, S * 0.5f}, S * 0.5f - 1, Color(1, 1, 1, 0.55f));
        p.StrokeCircle({S * 0.5f, S * 0.5f}, S * 0.34f, 5, Color(1, 1, 1, 0.45f));
        return img;
    }();
    return image;
}

// Used both for painting and for layout, so the pill pictures are shown at the height they were
// painted in and their round ends keep their shape.
constexpr int TrackHeight = 64;
constexpr int FillHeight = 44;

std::shared_ptr<const Engine::Image> BarTrack() {
    static const auto image = [] {
        constexpr int W = 128, H = TrackHeight;
        auto img = std::make_shared<Engine::Image>(W, H);
        Painter p(*img);
        // Opaque, so the slices of the stretched track never show where they meet.
        p.FillRoundedRect({0, 0, W, H}, H * 0.5f, Color::Hex(0x0A3D30));
        // The line is 3 wide and its rectangle is inset by half of that, which puts its outer edge
        // on the edge of the pill.
        p.StrokeRoundedRect({1.5f, 1.5f, W - 3.0f, H - 3.0f}, H * 0.5f - 1.5f, 3, Color(1, 1, 1, 0.35f));
        return img;
    }();
    return image;
}

std::shared_ptr<const Engine::Image> BarFill() {
    static const auto image = [] {
        constexpr int W = 96, H = FillHeight;
        auto img = std::make_shared<Engine::Image>(W, H);
        Painter p(*img);
        p.FillRoundedRect({0, 0, W, H}, H * 0.5f,
                          Paint::Linear({0, 0}, {0, H},
                                        {{0, Color::Hex(0xFFE680)}, {0.5f, Color::Hex(0xFFC93C)}, {1, Color::Hex(0xE8961E)}}));
        // A highlight along the upper part. With H = 44 it runs from x = 13.2 to 82.8, equally far
        // from both ends, and its radius of 6.16 is half its height of 12.32.
        p.FillRoundedRect({H * 0.3f, 4, W - H * 0.6f, H * 0.28f}, H * 0.14f, Color(1, 1, 1, 0.45f));
        return img;
    }();
    return image;
}

// Cuts the picture into two round ends and a middle that takes all the stretching. The track, 64
// high and 128 wide, gets borders of 32 and keeps a middle of 64. The image must not be null, and
// it is copied into the sprite, not moved, because its height is read afterwards.
Engine::Sprite SlicedPill(std::shared_ptr<const Engine::Image> image) {
    Engine::Sprite s = Engine::Sprite::From(image);
    const float r = image->height * 0.5f;
    s.border = {r, 0, r, 0};
    return s;
}

/// "MINTFALL" in the game's lettering: white with a deep green edge.
UI::Text* Title(Transform& parent, Vector2 position, int size) {
    auto* rect = Rect(parent, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {1000, size * 1.5f});
    auto* t = AddText(*rect, "MINTFALL", size, Color::White(), UI::TextAnchor::MiddleCenter);
    // Scaled with the lettering so both titles look alike: about 9.2 at size 132 and 7.7 at size
    // 110.
    t->outlineWidth = size * 0.07f;
    t->outlineColor = Ink;
    return t;
}

// Only the inner LoadingScreen object is switched off at the end, and its canvas stays active. The
// CanvasGroup and the FadeController sit on that same object, so the fade covers everything below
// it. The background is created first because the later children lie over it.
void BuildLoadingScreen(Transform& canvasRoot, LoadingController& loading) {
    auto* canvasRect = Stretch(canvasRoot, "LoadingCanvas");
    loading.loadingCanvas = NestedCanvas(*canvasRect, AppScene::LoadingSortingOrder);

    auto* screen = Stretch(canvasRect->transform(), "LoadingScreen");
    auto* group = screen->gameObject().AddComponent<UI::CanvasGroup>();
    auto* fade = screen->gameObject().AddComponent<FadeController>();
    fade->canvasGroup = group;
    loading.loadingFade = fade;
    Transform& s = screen->transform();

    // The backdrop takes every tap while the screen is up.
    AddImage(*Stretch(s, "Background"), Backdrop())->raycastTarget = true;
    // Bubbles sit at fractions of the screen, so they spread over any shape of it.
    struct Spot {
        float x, y, size, alpha;
    };
    const Spot spots[] = {{0.10f, 0.92f, 120, 0.16f}, {0.88f, 0.86f, 160, 0.12f}, {0.06f, 0.60f, 70, 0.14f},
                          {0.95f, 0.57f, 100, 0.11f}, {0.82f, 0.31f, 130, 0.10f}, {0.15f, 0.12f, 150, 0.09f},
                          {0.90f, 0.08f, 80, 0.12f},  {0.55f, 0.16f, 60, 0.10f},  {0.22f, 0.37f, 50, 0.12f}};
    for (const Spot& spot : spots) {
        // Equal minimum and maximum anchors pin the bubble to a point and leave its size fixed.
        // The first spot lands at about (108, 1766) from the lower left on a 1080 by 1920 canvas.
        auto* bubble = Rect(s, "Bubble", {spot.x, spot.y}, {spot.x, spot.y}, {0.5f, 0.5f}, {0, 0}, {spot.size, spot.size});
        AddImage(*bubble, Bubble(), Color(1, 1, 1, spot.alpha));
    }
    // The offset of 280 is the one Backdrop uses to centre its light, so the two have to change
    // together.
    auto* emblem = Rect(s, "Emblem", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 280}, {680, 680});
    AddLogo(*emblem);
    Title(s, {0, -170}, 132);

    // Progress bar: a rounded track with the fill inset inside it.
    constexpr float BarWidth = 800;
    // The bar and the text above it are anchored to the bottom edge, at 360 and 470, so their
    // distance from each other is the same on any screen height, while emblem and title follow the
    // middle.
    auto* bar = Rect(s, "ProgressBar", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 360}, {BarWidth, TrackHeight});
    auto* track = AddImage(*bar, nullptr);
    track->sprite = SlicedPill(BarTrack());
    track->type = UI::Image::Type::Sliced;
    // (64 - 44) / 2 = 10 on every side, which leaves the fill exactly the 44 units its picture was
    // painted for.
    const float inset = (TrackHeight - FillHeight) * 0.5f;
    auto* fillArea = Stretch(bar->transform(), "FillArea");
    fillArea->SetOffsetMin({inset, inset});
    fillArea->SetOffsetMax({-inset, -inset});
    auto* fillRect = Stretch(fillArea->transform(), "Fill");
    auto* fillImage = AddImage(*fillRect, nullptr);
    fillImage->sprite = SlicedPill(BarFill());
    fillImage->type = UI::Image::Type::Sliced;
    auto* slider = bar->gameObject().AddComponent<UI::Slider>();
    // The slider only displays progress; the player must not be able to drag it.
    slider->interactable = false;
    slider->fillRect = fillRect;
    slider->SetValueWithoutNotify(0);
    loading.loadingProgressBar = slider;

    // The dots grow to the right of a word that stays put: the text is left
    // aligned where "LOADING..." would start if it were centred.
    constexpr int TextSize = 60;
    // The shadow is the parent and the bright text its child, raised by 5 units. They are two
    // separate texts, so the controller receives both and a change of wording has to reach each of
    // them.
    auto* shadowRect = Rect(s, "LoadingTextParent", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 470}, {BarWidth, 100});
    auto* shadow = AddText(*shadowRect, "LOADING", TextSize, Color(0.02f, 0.2f, 0.15f, 0.55f), UI::TextAnchor::MiddleLeft);
    auto* textRect = Stretch(shadowRect->transform(), "LoadingText");
    textRect->SetAnchoredPosition({0, 5});
    auto* text = AddText(*textRect, "LOADING", TextSize, Color::White(), UI::TextAnchor::MiddleLeft);
    text->outlineWidth = 3;
    text->outlineColor = Ink;
    // Belongs to no object and serves only to measure the longest form of the text.
    UI::Text probe;
    probe.text = "LOADING...";
    probe.fontSize = TextSize;
    probe.bold = true;
    // If measuring yields no width, 6.2 times the font size stands in for it, which is 372 at size
    // 60.
    const float width = probe.preferredSize().x > 0 ? probe.preferredSize().x : TextSize * 6.2f;
    const float left = (BarWidth - width) * 0.5f;
    // With a width of 372, left is 214 and the box becomes 800 - 428 = 372 wide. The box is
    // centred, so left-aligned text starts where the centred full text would, and the stretched
    // child takes over the same width.
    shadowRect->SetSizeDelta({BarWidth - 2 * left, 100});
    loading.loadingText = text;
    loading.loadingTextParent = shadow;

    screen->gameObject().SetActive(false);
}

// A black area without a sprite over the whole canvas. It takes the taps while it is active, so
// nothing beneath can be pressed during a fade.
FadeController* BuildFade(Transform& canvasRoot) {
    auto* canvasRect = Stretch(canvasRoot, "FadeCanvas");
    NestedCanvas(*canvasRect, AppScene::FadeSortingOrder);
    auto* overlay = Stretch(canvasRect->transform(), "Fade");
    auto* image = AddImage(*overlay, nullptr, Color::Black());
    image->raycastTarget = true;
    auto* group = overlay->gameObject().AddComponent<UI::CanvasGroup>();
    auto* fade = overlay->gameObject().AddComponent<FadeController>();
    fade->canvasGroup = group;
    overlay->gameObject().SetActive(false);
    return fade;
}

// The CanvasGroup sits on the Logo object and not on the root, so emblem and title can be faded
// while the black behind them stays opaque.
SplashScreen* BuildSplash(Transform& canvasRoot) {
    auto* rect = Stretch(canvasRoot, "Splash");
    NestedCanvas(*rect, AppScene::SplashSortingOrder);
    AddImage(*rect, nullptr, Color::Black())->raycastTarget = true;
    auto* splash = rect->gameObject().AddComponent<SplashScreen>();

    auto* logo = Stretch(rect->transform(), "Logo");
    splash->logoGroup = logo->gameObject().AddComponent<UI::CanvasGroup>();
    // The emblem ends at 140 - 280 = -140 and the title's box, 165 high around -230, begins at
    // -147.5, so the two do not overlap.
    auto* emblem = Rect(logo->transform(), "Emblem", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 140}, {560, 560});
    AddLogo(*emblem);
    Title(logo->transform(), {0, -230}, 110);
    rect->gameObject().SetActive(false);
    return splash;
}

}  // namespace

void AppScene::Build(Engine::Scene& scene) {
    // Components wake once the whole scene is in place.
    Engine::Runtime::ConstructionScope scope(Engine::Runtime::Instance());
    auto* appObject = GameObject::Create(scene, "AppController");
    auto* app = appObject->AddComponent<AppController>();
    auto* loadingObject = GameObject::Create(scene, "LoadingController");
    auto* loading = loadingObject->AddComponent<LoadingController>();
    // Buttons of every scene click, so the haptics live as long as the application.
    GameObject::Create(scene, "HapticController")->AddComponent<HapticController>();

    auto* canvasObject = GameObject::Create(scene, "AppCanvas");
    canvasObject->SetLayer(Layers::UI);
    canvasObject->AddComponent<UI::RectTransform>();
    auto* scaler = canvasObject->AddComponent<UI::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // Halfway between width and height: tall phones and tablets both keep the layout.
    scaler->matchWidthOrHeight = 0.5f;
    canvasObject->AddComponent<UI::Canvas>()->sortingOrder = LoadingSortingOrder;
    Transform& root = canvasObject->transform();

    // These calls fill fields of controllers that were added further up. The construction scope
    // holds back their waking until then, so they find the fields set.
    BuildLoadingScreen(root, *loading);
    app->fade = BuildFade(root);
    app->splashScreen = BuildSplash(root);
    // The message box is built into the scene itself, not under this canvas.
    DialogSetup::Build(scene);
}

}  // namespace Mintfall
