/*
 * Builds pieces of popup UI in code. Placed and Stretched create a child object with a
 * RectTransform, and the other builders add an image, text, button or canvas to such an object and
 * return that component for the caller to adjust. Nothing is remembered between calls. Art given
 * as a function is stored in the image and painted later, so whatever such a function captures
 * must outlive the call.
 */
#include "scenes/PanelKit.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/HudArt.h"
#include "scenes/art/GameArt.h"
#include "scenes/art/InterfaceArt.h"
#include "services/ui/ButtonEx.h"
#include "ui/PortraitCanvasFit.h"

#include <algorithm>

namespace Mintfall::PanelKit {

using namespace Engine;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Oriel::UI::ButtonEx;
using UiImage = Engine::UI::Image;
using UiText = Engine::UI::Text;

const Color Dimmer = Color::Hex(0x0a1230);
const Color PanelInk = Color::Hex(0x6b3e1a);

namespace {
// Space kept free at each end of a pill button's label: its rounded ends.
constexpr float PillMargin = 56;
}  // namespace

// Both anchors are the same point of the parent, so the size delta is the piece's own size and the
// position is measured from that point to the pivot.
RectTransform* Placed(Transform& parent, const char* name, Vector2 position, Vector2 size, Vector2 anchor,
                    Vector2 pivot) {
    auto* go = GameObject::Create(name, &parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

RectTransform* Stretched(Transform& parent, const char* name) {
    auto* go = GameObject::Create(name, &parent);
    auto* rt = go->AddComponent<RectTransform>();
    // With the anchors at opposite corners the size delta is added to the parent's size, so zero
    // means exactly as large as the parent.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return rt;
}

Sprite SpriteOf(std::shared_ptr<const Engine::Image> image) { return Sprite::From(std::move(image)); }

UiImage* Picture(Transform& parent, const char* name, std::shared_ptr<const Engine::Image> image, Vector2 position,
                 Vector2 size, Vector2 anchor) {
    auto* img = Placed(parent, name, position, size, anchor)->gameObject().AddComponent<UiImage>();
    img->sprite = SpriteOf(std::move(image));
    img->raycastTarget = false;
    return img;
}

UiImage* Picture(Transform& parent, const char* name, PaintLater paint, Vector2 position, Vector2 size,
                 Vector2 anchor) {
    // The typed null pointer selects the overload above; a bare nullptr would convert to either
    // parameter type and be ambiguous. The sprite stays without an image until the paint function
    // supplies one.
    UiImage* img = Picture(parent, name, std::shared_ptr<const Engine::Image>(), position, size, anchor);
    img->paintImage = std::move(paint);
    return img;
}

UiImage* Dim(Transform& parent, const char* name, float alpha) {
    auto* img = Stretched(parent, name)->gameObject().AddComponent<UiImage>();
    // Only the red, green and blue of Dimmer are used; the alpha comes from the caller. Unlike in
    // Picture, the raycast target is not switched off.
    img->color = Color(Dimmer.r, Dimmer.g, Dimmer.b, alpha);
    return img;
}

UiText* Label(Transform& parent, const char* name, const std::string& text, int fontSize, Vector2 position,
              Vector2 size, Color colour, Color outline, float outlineWidth) {
    auto* t = Placed(parent, name, position, size)->gameObject().AddComponent<UiText>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = true;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = colour;
    t->outlineColor = outline;
    t->outlineWidth = outlineWidth;
    t->raycastTarget = false;
    t->resizeTextForBestFit = true;
    // Integer division rounds down: a label of size 45 may shrink to 22.
    t->resizeTextMinSize = fontSize / 2;
    t->resizeTextMaxSize = fontSize;
    return t;
}

UiText* RibbonTitle(Transform& parent, const std::string& text, bool green, Vector2 position, float width) {
    // All measures are laid out for a ribbon 980 wide and scale together. At width 490 the scale
    // is 0.5: the ribbon is 115 high, the text size 42, the text box 350 x 65 and the outline 2.5.
    const float scale = width / 980.0f;
    UiImage* ribbon = Picture(parent, "Ribbon", [green] { return HudArt::Ribbon(green); }, position, {width, 230 * scale});
    const Color edge = green ? Color::Hex(0x1d6b24) : Color::Hex(0x7d1620);
    return Label(ribbon->transform(), "Title", text, static_cast<int>(84 * scale), {0, 18 * scale},
                 {700 * scale, 130 * scale}, Color::White(), edge, 5 * scale);
}

const char* ButtonArt(Tone tone) {
    switch (tone) {
        case Tone::Green: return "button_green";
        case Tone::Blue: return "button_blue";
        case Tone::Red: return "button_red";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new tone is not handled.
    return "button_green";
}

Color ButtonInk(Tone tone) {
    switch (tone) {
        case Tone::Green: return Color::Hex(0x1f6b1f);
        case Tone::Blue: return Color::Hex(0x154a8a);
        case Tone::Red: return Color::Hex(0x861a1e);
    }
    return Color::Black();
}

// The face sits a little above the art's centre, over its darker base; the
// round ends take the margins.
ButtonEx* PillButton(Transform& parent, const char* name, const std::string& label, Tone tone, Vector2 position,
                     float width, int fontSize) {
    RectTransform* rt = Placed(parent, name, position, {width, 144});
    auto* img = rt->gameObject().AddComponent<UiImage>();
    // ButtonArt returns a string literal, so the captured pointer is still valid when the art is
    // painted later.
    img->paintImage = [art = ButtonArt(tone)] { return GameArt::Get(art); };
    // Only the left and right borders are set: the 72-wide ends keep their shape and the middle
    // alone stretches with the button's width.
    img->sprite.border = {72, 0, 72, 0};
    img->type = UiImage::Type::Sliced;
    auto* button = rt->gameObject().AddComponent<ButtonEx>();
    // The margin is taken off at both ends: a button 400 wide leaves 400 - 2 * 56 = 288 for its
    // label. The offset of 10 lifts the text onto the face.
    UiText* text = Label(rt->transform(), "Label", label, fontSize, {0, 10}, {width - 2 * PillMargin, 100},
                         Color::White(), ButtonInk(tone), 4);
    // Label has switched best fit on. It goes off here so that fontSize is the size really drawn,
    // which the loop below measures and OneFontSize compares. The loop steps down one at a time
    // and stops at half the requested size, so from 58 it ends at 29 even if the text is still too
    // wide.
    text->resizeTextForBestFit = false;
    // A label wider than the face gets the largest size that fits; a row of
    // buttons evens out with OneFontSize.
    while (text->fontSize > fontSize / 2 && text->preferredWidth() > width - 2 * PillMargin) --text->fontSize;
    return button;
}

ButtonEx* IconButton(Transform& parent, const char* name, std::shared_ptr<const Engine::Image> image,
                     Vector2 position, Vector2 size, Vector2 anchor) {
    // The image and the button share one object, and the image keeps its default raycast target,
    // where Picture would switch it off.
    RectTransform* rt = Placed(parent, name, position, size, anchor);
    auto* img = rt->gameObject().AddComponent<UiImage>();
    img->sprite = SpriteOf(std::move(image));
    return rt->gameObject().AddComponent<ButtonEx>();
}

UiImage* PanelBody(Transform& parent, Vector2 position, Vector2 size) {
    auto* img = Placed(parent, "Panel", position, size)->gameObject().AddComponent<UiImage>();
    img->paintImage = [] { return GameArt::Get("panel"); };
    const float c = InterfaceArt::PanelCorner;
    // The same border on all four sides keeps the corners unscaled while the edges and the middle
    // stretch to the panel's size.
    img->sprite.border = {c, c, c, c};
    img->type = UiImage::Type::Sliced;
    return img;
}

Engine::UI::Canvas* RootCanvas(Transform* parent, const char* name, int sortingOrder) {
    auto* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    auto* scaler = go->AddComponent<Engine::UI::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    go->AddComponent<PortraitCanvasFit>();
    auto* canvas = go->AddComponent<Engine::UI::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

Engine::UI::Canvas* NestedCanvas(Transform& parent, const char* name, int sortingOrder) {
    RectTransform* rt = Stretched(parent, name);
    auto* canvas = rt->gameObject().AddComponent<Engine::UI::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

void OneFontSize(std::initializer_list<ButtonEx*> row) {
    // A start value far above real font sizes, so the first label found replaces it. Sizes 58, 51
    // and 55 all become 51. Null buttons and buttons without a text are skipped in both loops; if
    // no label is found, the start value is never written anywhere. Inactive labels count too.
    int size = 1 << 20;
    for (ButtonEx* b : row)
        if (UiText* t = b ? b->GetComponentInChildren<UiText>(true) : nullptr) size = std::min(size, t->fontSize);
    for (ButtonEx* b : row)
        if (UiText* t = b ? b->GetComponentInChildren<UiText>(true) : nullptr) t->fontSize = size;
}

}  // namespace Mintfall::PanelKit
