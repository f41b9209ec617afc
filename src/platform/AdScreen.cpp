/*
 * Builds the widgets of the simulated ads in code and keeps them in step with the ad SDK. Awake
 * creates two canvases, one for full-screen ads and one for the banner, and both start hidden.
 * Each frame Update first advances the SDK, then Refresh reads what it says is on screen and
 * copies that into visibility, texts, progress and animation. Taps go the other way: the buttons
 * call into AdMediation or raise its banner event, and the widgets change at a later Refresh. The
 * ad's state therefore lives in the SDK, and this class adds little more than an animation clock.
 */
#include "platform/AdScreen.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Layers.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/AdMediation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Platform {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using UiImage = Engine::UI::Image;
using UiText = Engine::UI::Text;

namespace {

constexpr Vector2 Centre{0.5f, 0.5f};
const Color Backdrop = Color::Hex(0x14121f);
const Color Badge = Color::Hex(0xffc928);
const Color Ink = Color::Hex(0x24213a);

int UiLayer() { return Engine::LayerMask::NameToLayer("UI"); }

// Both anchors share one point and the pivot is the centre, so `position` is the offset of the
// widget's middle from that point of the parent. The badge at {110, -90} with anchor {0, 1} has
// its middle 110 right of and 90 below the top left corner; being 150 wide, it spans 35 to 185
// across.
RectTransform* Rect(Transform& parent, const char* name, Vector2 position, Vector2 size, Vector2 anchor = Centre) {
    auto* go = GameObject::Create(name, &parent);
    go->SetLayer(UiLayer());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(Centre);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

RectTransform* Stretched(Transform& parent, const char* name) {
    auto* go = GameObject::Create(name, &parent);
    go->SetLayer(UiLayer());
    auto* rt = go->AddComponent<RectTransform>();
    // Anchors on opposite corners with no size delta make the widget follow the parent's size.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return rt;
}

// A rounded rectangle drawn once and stretched by nine slices.
std::shared_ptr<const Engine::Image> RoundedBox(Color fill, float radius) {
    // Two corner radii plus 8 pixels of straight edge: a radius of 16 gives an image 40 pixels
    // square.
    const int size = static_cast<int>(radius * 2 + 8);
    auto image = std::make_shared<Engine::Image>(size, size);
    Engine::Painter p(*image);
    p.FillRoundedRect({0, 0, static_cast<float>(size), static_cast<float>(size)}, radius, fill);
    return image;
}

std::shared_ptr<const Engine::Image> Disc(Color fill) {
    auto image = std::make_shared<Engine::Image>(96, 96);
    Engine::Painter p(*image);
    p.FillCircle({48, 48}, 46, fill);
    return image;
}

std::shared_ptr<const Engine::Image> CloseIcon() {
    auto image = std::make_shared<Engine::Image>(96, 96);
    Engine::Painter p(*image);
    p.FillCircle({48, 48}, 46, Color(1, 1, 1, 0.92f));
    p.DrawLine({30, 30}, {66, 66}, 9, Ink);
    p.DrawLine({66, 30}, {30, 66}, 9, Ink);
    return image;
}

UiImage* Box(Transform& parent, const char* name, Vector2 position, Vector2 size, Color fill, float radius,
             Vector2 anchor = Centre) {
    auto* img = Rect(parent, name, position, size, anchor)->gameObject().AddComponent<UiImage>();
    img->sprite = Engine::Sprite::From(RoundedBox(fill, radius));
    // The border must cover the whole corner, or the curve would be stretched with the middle. For
    // radius 16 it is 18 on each side, which leaves 4 of the 40 pixels to stretch.
    const float b = radius + 2;
    img->sprite.border = {b, b, b, b};
    img->type = UiImage::Type::Sliced;
    return img;
}

UiText* Label(Transform& parent, const char* name, const std::string& text, int size, Vector2 position,
              Vector2 box, Color color, bool bold = true, Vector2 anchor = Centre) {
    auto* t = Rect(parent, name, position, box, anchor)->gameObject().AddComponent<UiText>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    // Labels take no taps, so one lying on the card or the strip does not block the button beneath
    // it.
    t->raycastTarget = false;
    return t;
}

Engine::UI::Canvas* RootCanvas(Transform& parent, const char* name, int sortingOrder) {
    auto* go = GameObject::Create(name, &parent);
    go->SetLayer(UiLayer());
    go->AddComponent<RectTransform>();
    auto* scaler = go->AddComponent<Engine::UI::CanvasScaler>();
    // Positions and sizes in Build are in units of this portrait reference, not in screen pixels;
    // the match of one half weighs width and height equally.
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    auto* canvas = go->AddComponent<Engine::UI::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

// Rounds up, so a countdown shows 1 until the time is really over: 2.1 gives "3", 0.2 gives "1".
// Negative rests count as 0.
std::string Seconds(double s) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0, s)))); }

}  // namespace

void AdScreen::Awake() { Build(); }

void AdScreen::Build() {
    Transform& root = transform();

    // Full-screen ad -----------------------------------------------------
    Engine::UI::Canvas* canvas = RootCanvas(root, "AdFullScreen", FullScreenSortingOrder);
    Transform& screen = canvas->transform();
    fullScreen = &canvas->gameObject();
    // The backdrop catches every tap that misses the ad's own controls.
    auto* backdrop = Stretched(screen, "Backdrop")->gameObject().AddComponent<UiImage>();
    backdrop->color = Backdrop;

    UiImage* badge = Box(screen, "AdBadge", {110, -90}, {150, 80}, Badge, 16, {0, 1});
    Label(badge->transform(), "Text", "AD", 48, {0, 0}, {150, 80}, Ink);
    textTitle = Label(screen, "Title", "ADVERTISEMENT", 50, {0, -90}, {640, 80}, Color::White(), true, {0.5f, 1});

    UiImage* card = Box(screen, "Card", {0, 40}, {900, 1080}, Color::Hex(0xf4f1ff), 48);
    card->raycastTarget = true;
    auto* cardButton = card->gameObject().AddComponent<Engine::UI::Button>();
    // The handler captures nothing and goes through the SDK's static interface, so it holds no
    // pointer to this screen.
    cardButton->onClick.Add([] { AdMediation::ClickAd(); });
    buttonCard = cardButton;
    Transform& c = card->transform();
    // The stage and the shapes on it ignore taps, which leaves them to the card's button.
    Box(c, "Stage", {0, 170}, {780, 560}, Color::Hex(0x3d3566), 36)->raycastTarget = false;
    const Color dots[3] = {Color::Hex(0xff6b6b), Color::Hex(0x4ecdc4), Color::Hex(0xffd93d)};
    for (int i = 0; i < 3; ++i) {
        // The three shapes start at x -200, 0 and 200. Refresh repeats this spacing and the height
        // of 170 when it moves them, so change both places together.
        auto* dot = Rect(c, "Shape", {(i - 1) * 200.0f, 170}, {150, 150})->gameObject().AddComponent<UiImage>();
        dot->sprite = Engine::Sprite::From(Disc(dots[i]));
        dot->raycastTarget = false;
        animation[i] = &dot->rectTransform();
    }
    Label(c, "Headline", "Sample advertisement", 56, {0, -190}, {820, 80}, Ink);
    Label(c, "Body", "Served by the local test network. Nothing here leaves the game.", 34, {0, -290},
          {780, 110}, Color::Hex(0x5a5675), false);
    UiImage* bar = Box(c, "Progress", {0, -440}, {780, 28}, Color::Hex(0xd9d4ee), 12);
    bar->raycastTarget = false;
    auto* fill = Stretched(bar->transform(), "Fill")->gameObject().AddComponent<UiImage>();
    fill->color = Color::Hex(0x6c5ce7);
    // A filled image shows just the share given by fillAmount, which Refresh sets from the elapsed
    // time.
    fill->type = UiImage::Type::Filled;
    fill->fillMethod = UiImage::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    progressFill = fill;

    textCountdown = Label(screen, "Countdown", "", 46, {0, 170}, {960, 80}, Color::White(), true, {0.5f, 0});
    textCloseHint = Label(screen, "CloseHint", "", 34, {0, -170}, {900, 60}, Color::Hex(0xc9c3e6), false, {0.5f, 1});

    auto* close = Rect(screen, "ButtonClose", {-90, -90}, {120, 120}, {1, 1})->gameObject().AddComponent<UiImage>();
    close->sprite = Engine::Sprite::From(CloseIcon());
    auto* closeButton = close->gameObject().AddComponent<Engine::UI::Button>();
    closeButton->onClick.Add([] { AdMediation::CloseAd(); });
    buttonClose = closeButton;
    // Hidden until Refresh finds an ad showing. The close button itself is left active here, and
    // Refresh matches it to the ad's closable state.
    fullScreen->SetActive(false);

    // Banner -------------------------------------------------------------
    Engine::UI::Canvas* bannerCanvas = RootCanvas(root, "AdBanner", BannerSortingOrder);
    // The strip's middle is 60 above the bottom edge and it is 110 high, so it covers 5 to 115 in
    // canvas units.
    UiImage* strip = Box(bannerCanvas->transform(), "Strip", {0, 60}, {900, 110}, Color::Hex(0xf4f1ff), 20, {0.5f, 0});
    strip->raycastTarget = true;
    auto* bannerButton = strip->gameObject().AddComponent<Engine::UI::Button>();
    bannerButton->onClick.Add([] {
        // One strip serves whichever banner unit is visible, so the unit is looked up at the time
        // of the tap. With no visible banner the tap is dropped, as there is no unit to report.
        const std::string unit = AdMediation::VisibleBanner();
        if (!unit.empty())
            AdMediation::BannerEvents().clicked.Invoke(unit, AdInfo{unit, "BANNER", AdMediation::Settings().networkName,
                                                                    "", 0});
    });
    buttonBanner = bannerButton;
    Transform& s = strip->transform();
    UiImage* stripBadge = Box(s, "AdBadge", {-370, 0}, {100, 60}, Badge, 14);
    Label(stripBadge->transform(), "Text", "AD", 36, {0, 0}, {100, 60}, Ink);
    Label(s, "Text", "Sample banner ad", 36, {0, 0}, {560, 60}, Ink, false);
    auto* dot = Rect(s, "Shape", {370, 0}, {64, 64})->gameObject().AddComponent<UiImage>();
    dot->sprite = Engine::Sprite::From(Disc(dots[1]));
    dot->raycastTarget = false;
    bannerDot = &dot->rectTransform();
    // Kept so that BannerTop can measure the strip itself; the canvas around it is not limited to
    // the strip's area.
    bannerStrip = strip->GetComponent<RectTransform>();
    banner = &bannerCanvas->gameObject();
    banner->SetActive(false);
}

// Maps the strip's corners through its screen frame and takes the highest, so the canvas scaling
// is included in the result. A missing or hidden strip, or one without a frame, counts as covering
// nothing.
float AdScreen::BannerTop() const {
    const RectTransform* strip = bannerStrip.get();
    if (!strip || !strip->gameObject().activeInHierarchy()) return 0;
    const auto frame = strip->screenFrame();
    if (!frame) return 0;
    float top = 0;
    for (const Engine::Vector3& c : strip->GetLocalCorners()) top = std::max(top, frame->Map({c.x, c.y}).y);
    return top;
}

void AdScreen::Update() {
    // The SDK steps first so that Refresh draws this frame's state; the other way round the
    // widgets would lag one frame behind.
    AdMediation::Update();
    // Unscaled time keeps the shapes moving while the game's time scale is 0. The clock also runs
    // with no ad on screen, so an ad may open at any point of the motion.
    animationTime_ += Engine::Time::unscaledDeltaTime();
    Refresh();
}

void AdScreen::Refresh() {
    const auto showing = AdMediation::ShowingAd();
    // SetActive is called just on a change, not every frame. The same holds for the close button
    // and the banner below.
    if (GameObject* go = fullScreen.get(); go && go->activeSelf() != showing.has_value()) go->SetActive(showing.has_value());
    if (showing) {
        const bool rewarded = showing->format == "rewarded";
        // May fall to 0 or below at the end of the ad; Seconds and the "Ad finished" branch both
        // allow for that.
        const double remaining = showing->length - showing->elapsed;
        if (auto* t = textTitle.get()) t->text = rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT";
        if (auto* t = textCountdown.get()) {
            if (rewarded)
                t->text = showing->rewardGranted ? "Reward earned!"
                                                 : "Reward in " + Seconds(remaining) + " s";
            else
                t->text = remaining > 0 ? "Ad ends in " + Seconds(remaining) + " s" : "Ad finished";
        }
        // The warning covers the time in which a rewarded ad can be closed but has not paid yet:
        // from second 5 to 15 with the default rewarded settings.
        if (auto* t = textCloseHint.get())
            t->text = rewarded && showing->closable && !showing->rewardGranted ? "Closing now gives no reward" : "";
        if (auto* b = buttonClose.get(); b && b->gameObject().activeSelf() != showing->closable)
            b->gameObject().SetActive(showing->closable);
        // An ad of 5 seconds that has run for 3 fills 0.6 of the bar. A length of 0 shows a full
        // bar instead of dividing by zero.
        if (auto* f = progressFill.get())
            f->fillAmount = showing->length > 0 ? static_cast<float>(showing->elapsed / showing->length) : 1.0f;
        // Three shapes bob in turn while the ad plays.
        for (int i = 0; i < 3; ++i)
            if (auto* rt = animation[i].get()) {
                // The step of 2.1 radians is about a third of a turn, which spreads the three
                // shapes evenly over one cycle of roughly 2.1 seconds.
                const float phase = static_cast<float>(animationTime_ * 3.0 + i * 2.1);
                rt->SetAnchoredPosition({(i - 1) * 200.0f, 170 + 90 * std::sin(phase)});
                // Half the phase makes the pulse take twice as long as the bobbing. At most the
                // shape is 1.15 times its 150 units, and with the swing of 90 it still stays
                // inside the 560 high stage.
                const float scale = 1.0f + 0.15f * std::sin(phase * 0.5f);
                rt->transform().SetLocalScale({scale, scale, 1});
            }
    }
    const bool bannerOn = !AdMediation::VisibleBanner().empty();
    if (GameObject* go = banner.get(); go && go->activeSelf() != bannerOn) go->SetActive(bannerOn);
    // The dot swings 14 units either way; with its radius of about 32 it stays within the strip's
    // half height of 55.
    if (auto* rt = bannerDot.get(); rt && bannerOn)
        rt->SetAnchoredPosition({370, 14 * std::sin(static_cast<float>(animationTime_ * 4.0))});
}

}  // namespace Platform
