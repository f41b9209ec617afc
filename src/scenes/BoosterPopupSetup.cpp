/*
 * Builds the two booster pop-ups, the offer and the gift of a new booster, and connects them to
 * their keys and controller. BuildOffer and BuildUnlocked each create the tree of panels, pictures
 * and buttons first, then add the pop-up component to the screen object and fill in its fields.
 * Build places both under one canvas, declares their keys, sets the layer and creates the
 * controller that works with the offer. The panels start inactive while the screen objects that
 * carry the components stay active.
 */
#include "scenes/BoosterPopupSetup.h"

#include "boosters/BoosterUnlockedPopUpUI.h"
#include "boosters/GetBoosterPopUpController.h"
#include "boosters/GetBoosterPopUpUI.h"
#include "boosters/GetTempTrayBoosterModifier.h"
#include "boosters/GetUndoBoosterModifier.h"
#include "core/Layers.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/HudArt.h"
#include "scenes/PanelKit.h"
#include "scenes/art/GameArt.h"
#include "services/ui/ButtonEx.h"
#include "ui/GrayscaleModifier.h"
#include "ui/KeyboardUIController.h"
#include "ui/PopupKeys.h"
#include "ui/OverlayUI.h"
#include "util/Utils.h"

namespace Mintfall {

using namespace PanelKit;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
using Engine::UI::RectTransform;
using Oriel::UI::ButtonEx;
using UiImage = Engine::UI::Image;
using UiText = Engine::UI::Text;

namespace {

// The component goes on the image's own object and is given that image, so each pop-up has a
// dimming layer of its own.
OverlayUI* Overlay(Transform& root) {
    UiImage* image = Dim(root, "Overlay", 0.88f);
    auto* overlay = image->gameObject().AddComponent<OverlayUI>();
    overlay->imageOverlay = image;
    return overlay;
}

// A soft glow behind the booster's picture.
GameObject* Glow(Transform& parent, Vector2 position, float size) {
    // Has to be created before the booster's picture, so that it lies behind it. It starts
    // switched off, and the caller passes the returned object on to the pop-up component.
    UiImage* glow = Picture(parent, "ParticleBooster", HudArt::Sunburst, position, {size, size});
    glow->color = Color(1, 0.93f, 0.6f, 0.85f);
    glow->gameObject().SetActive(false);
    return &glow->gameObject();
}

// Both pop-ups start with the undo picture. Keeping the aspect means that a picture of other
// proportions is not distorted in the 260 by 260 square.
UiImage* BoosterPicture(Transform& parent, const char* name, Vector2 position) {
    UiImage* image = Picture(parent, name, GameArt::Get("booster_undo"), position, {260, 260});
    image->preserveAspect = true;
    return image;
}

// The ribbon and the close button are children of the screen, not of the body, so they have to be
// hidden separately from it. The panel's top edge is at -20 + 450 = 430: the ribbon at 450
// straddles it, and the close button at (385, 400) overlaps the upper right corner.
GetBoosterPopUpUI* BuildOffer(Transform& root) {
    RectTransform* screen = Stretched(root, "GetBoosterPopUp");
    Transform& s = screen->transform();
    OverlayUI* overlay = Overlay(s);

    RectTransform* body = Placed(s, "PopUp", {0, -20}, {860, 900});
    Transform& p = body->transform();
    PanelBody(p, {0, 0}, {860, 900});
    GameObject* particle = Glow(p, {0, 190}, 420);
    UiImage* icon = BoosterPicture(p, "IconBooster", {0, 190});
    // Same place and size as the icon, so showing one instead of the other causes no jump.
    UiImage* curve = BoosterPicture(p, "IconBoosterCurve", {0, 190});
    curve->gameObject().SetActive(false);
    UiText* description = Label(p, "TextDescription", "", 44, {0, -60}, {720, 160}, PanelInk);
    // The text keeps its size of 44 whatever its length.
    description->resizeTextForBestFit = false;

    // A video buys it; the coin purchase beside it is greyed in this offer.
    RectTransform* rvHolder = Placed(p, "GoButtonBuyRV", {-185, -280}, {340, 144});
    // Sits in the middle of a holder of its own, which the component receives as goButtonBuyRV, so
    // button and video icon can be shown or hidden together.
    ButtonEx* rv = PillButton(rvHolder->transform(), "ButtonBuyWithRv", "FREE", Tone::Green, {0, 0}, 340, 60);
    // Moved right to make room for the icon, which reaches from -137 to -53 on a button that
    // begins at -170.
    rv->GetComponentInChildren<UiText>()->rectTransform().SetAnchoredPosition({40, 10});
    Picture(rv->transform(), "VideoIcon", HudArt::VideoIcon, {-95, 10}, {84, 84});
    // Centres at -185 and 185 with widths of 340 leave a gap of 30 between the two buttons.
    ButtonEx* coin = PillButton(p, "ButtonBuyWithCoin", "", Tone::Blue, {185, -280}, 340, 60);
    UiImage* coinIcon = Picture(coin->transform(), "IconCoin", GameArt::Get("icon_coin"), {-90, 10}, {84, 84});
    UiText* price = coin->GetComponentInChildren<UiText>();
    price->rectTransform().SetAnchoredPosition({40, 10});
    auto* grey = coin->gameObject().AddComponent<GrayscaleModifier>();
    // The parts that turn grey are listed one by one: the button's own face, the coin and, below,
    // the price. A picture added to the button later has to be listed too if it is to change with
    // them.
    grey->targetImages = {coin->GetComponent<UiImage>(), coinIcon};
    grey->targetTexts = {price};
    UiText* balance = Label(p, "TextCoinBalance", "", 34, {185, -385}, {340, 50}, PanelInk);
    balance->resizeTextForBestFit = false;
    balance->raycastTarget = false;
    UiText* message = Label(p, "TextMessage", "", 38, {0, -400}, {720, 60}, Color::Hex(0xc0392b));
    // Hidden while it has no text to show.
    message->gameObject().SetActive(false);

    UiText* title = RibbonTitle(s, "", false, {0, 450}, 860);
    // RibbonTitle returns the text, whose parent is taken as the ribbon. Without a parent the
    // title's own object is used, so there is still something to show and hide.
    GameObject* ribbon = title->transform().parent() ? &title->transform().parent()->gameObject() : &title->gameObject();
    ButtonEx* close = IconButton(s, "ButtonClose", GameArt::Get("button_close"), {385, 400}, {112, 112});

    ribbon->SetActive(false);
    body->gameObject().SetActive(false);
    close->gameObject().SetActive(false);
    // Neither button reacts until interactable is turned on again, so an early tap has no effect.
    rv->interactable = false;
    close->interactable = false;

    auto* ui = screen->gameObject().AddComponent<GetBoosterPopUpUI>();
    ui->overlay = overlay;
    ui->goPopRibbon = ribbon;
    ui->goPopUp = &body->gameObject();
    ui->goParticleBooster = particle;
    ui->goButtonBuyRV = &rvHolder->gameObject();
    ui->iconBooster = icon;
    ui->iconBoosterCurve = curve;
    ui->textBoosterTitle = title;
    ui->textDescription = description;
    ui->textCoinPrice = price;
    ui->textMessage = message;
    ui->textCoinBalance = balance;
    ui->buttonClose = close;
    ui->buttonBuyWithCoin = coin;
    ui->buttonBuyWithRv = rv;
    return ui;
}

// Unlike the offer, this one keeps its ribbon inside the body, so a single switch hides everything
// except the overlay. The body is 980 high for that reason: the panel, 900 high and shifted by
// -40, ends at 410, and the ribbon is centred just above it at 420.
BoosterUnlockedPopUpUI* BuildUnlocked(Transform& root) {
    RectTransform* screen = Stretched(root, "BoosterUnlockedPopUp");
    Transform& s = screen->transform();
    OverlayUI* overlay = Overlay(s);

    RectTransform* body = Placed(s, "PopUp", {0, 0}, {860, 980});
    Transform& p = body->transform();
    PanelBody(p, {0, -40}, {860, 900});
    RibbonTitle(p, "NEW BOOSTER!", true, {0, 420}, 860);
    // The booster's name, not a second copy of its icon, under the ribbon: the
    // icon is already the picture in the middle.
    UiText* titleText = Label(p, "TextTitle", "", 60, {0, 285}, {720, 90}, PanelInk);
    GameObject* particle = Glow(p, {0, 90}, 420);
    UiImage* icon = BoosterPicture(p, "IconBooster", {0, 90});
    UiImage* curve = BoosterPicture(p, "IconBoosterCurve", {0, 90});
    // Lies near the lower right corner of the icon, which is at (130, -40).
    UiText* amount = Label(p, "TextBoosterAmount", "x1", 72, {150, -20}, {200, 100}, Color::White(),
                           Color::Hex(0x7a1420), 5);
    UiText* description = Label(p, "TextDescription", "", 44, {0, -150}, {720, 150}, PanelInk);
    description->resizeTextForBestFit = false;

    ButtonEx* collect = PillButton(p, "ButtonCollect", "COLLECT", Tone::Green, {0, -330}, 520, 64);
    // Fetched before the shadow is added, while the button's own label is the text to be found.
    UiText* collection = collect->GetComponentInChildren<UiText>();
    // The label's shadow stays when the label goes, turned white, so the
    // spent button still reads.
    UiText* shadow = Label(collect->transform(), "LabelShadow", "COLLECT", collection->fontSize, {0, 6}, {420, 100},
                           Color(0, 0, 0, 0.25f));
    // Created after the label, the shadow would lie on top of it; as the first child it is drawn
    // beneath.
    shadow->transform().SetSiblingIndex(0);
    body->gameObject().SetActive(false);

    auto* ui = screen->gameObject().AddComponent<BoosterUnlockedPopUpUI>();
    ui->overlay = overlay;
    ui->goPopUp = &body->gameObject();
    ui->goParticleBooster = particle;
    ui->iconBooster = icon;
    ui->iconBoosterCurve = curve;
    ui->textTitle = titleText;
    ui->textDescription = description;
    ui->buttonCollect = collect;
    ui->textCollection = collection;
    ui->textCollectionShadow = shadow;
    ui->textBoosterAmount = amount;
    return ui;
}

}  // namespace

BoosterPopupSetup::Popups BoosterPopupSetup::Build(Transform* parent) {
    // The components get their fields only after they have been added, so their waking is held
    // back until this function is done.
    Engine::Runtime::ConstructionScope scope(Engine::Runtime::Instance());
    Engine::UI::Canvas* canvas = RootCanvas(parent, "Booster Popups", SortingOrder);
    Popups out;
    out.offer = BuildOffer(canvas->transform());
    out.unlocked = BuildUnlocked(canvas->transform());
    // One key presses the close button and the other the video button; the coin purchase has no
    // key here.
    UI::PopupKeys::Declare<GetBoosterPopUpUI>(
        *out.offer, [](GetBoosterPopUpUI& p) { return p.IsShowing(); },
        [](GetBoosterPopUpUI& p) { return UI::KeyboardUIController::Press(p.buttonClose.get()); },
        [](GetBoosterPopUpUI& p) { return UI::KeyboardUIController::Press(p.buttonBuyWithRv.get()); });
    // The gift has no close button: taking it is the only way on, so both keys take it.
    auto collect = [](BoosterUnlockedPopUpUI& p) { return UI::KeyboardUIController::Press(p.buttonCollect.get()); };
    UI::PopupKeys::Declare<BoosterUnlockedPopUpUI>(
        *out.unlocked, [](BoosterUnlockedPopUpUI& p) { return p.IsShowing(); }, collect, collect);
    // Done once both trees are complete, so that it reaches every object in them. Anything added
    // to the canvas later needs its layer set separately.
    Utils::SetLayerRecursively(canvas->gameObject(), Layers::UI);

    // The controller lives beside the canvas, not in it. It is given the offer alone; the gift
    // goes back to the caller in the result.
    auto* holder = GameObject::Create("GetBoosterPopUpController", parent);
    out.controller = holder->AddComponent<GetBoosterPopUpController>();
    out.controller->getBoosterPopUpUI = out.offer;
    // The modifiers are components on the controller's own object, so they exist as long as it
    // does.
    out.controller->getBoosterModifiers = {holder->AddComponent<GetTempTrayBoosterModifier>(),
                                           holder->AddComponent<GetUndoBoosterModifier>()};
    return out;
}

}  // namespace Mintfall
