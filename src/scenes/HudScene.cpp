/*
 * Builds the puzzle screen's interface in code: three root canvases, then the top bar and the
 * popups as trees of rects, pictures, labels and buttons. Each Build function lays out its tree
 * first, then adds a controller and hands it pointers to the parts it drives; the popups built
 * here also register their key handling with PopupKeys. BuildHud runs them inside one construction
 * scope, links the win and lose panels to the in-game controller and puts the finished trees on
 * the UI layer. Later siblings are drawn on top, so creation order matters throughout.
 */
#include "scenes/HudScene.h"

#include "core/GameController.h"
#include "core/Layers.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/HudArt.h"
#include "scenes/PanelKit.h"
#include "scenes/SettingsSetup.h"
#include "scenes/art/GameArt.h"
#include "scenes/art/InterfaceArt.h"
#include "services/ui/ButtonEx.h"
#include "ui/BoardFrameFit.h"
#include "ui/ButtonOnTrayLine.h"
#include "ui/CheatPopupUIController.h"
#include "ui/CoinShowerUI.h"
#include "ui/InGameUIController.h"
#include "ui/InputBlockerUIController.h"
#include "ui/OverlayUI.h"
#include "ui/PanelLoseUIController.h"
#include "ui/PanelWinUIController.h"
#include "ui/KeyboardUIController.h"
#include "ui/PopupKeys.h"
#include "ui/PortraitCanvasFit.h"
#include "ui/RetryUIController.h"
#include "ui/TapShield.h"
#include "ui/TrayPictureUI.h"
#include "ui/ReviveUIController.h"
#include "util/Utils.h"

#include <string>

namespace Mintfall {

using namespace Engine;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Oriel::UI::ButtonEx;
using UiImage = Engine::UI::Image;
using UiText = Engine::UI::Text;
using namespace PanelKit;
using UI::KeyboardUIController;
using UI::PopupKeys;

namespace {


// Screens --------------------------------------------------------------------

InGameUIController* BuildTopBar(Engine::UI::Canvas& canvas) {
    Transform& root = canvas.transform();
    // The board's design area in canvas units, centred like the board camera's
    // view of it: the bar rides on the board's top edge whatever the window's
    // shape, instead of drifting to a wide screen's corners or a tall one's top.
    RectTransform* board = Placed(root, "BoardFrame", {0, 0}, {1080, 1920});
    board->gameObject().AddComponent<UI::BoardFrameFit>();
    // Placed sets the bar's offset from the board's top edge; the next two calls then stretch its
    // anchors across BoardFrame. With stretched anchors a size delta of 0 means exactly as wide as
    // the parent, so the bar follows BoardFrame's width and stays 190 high.
    RectTransform* bar = Placed(board->transform(), "TopElementContainer", {0, -40}, {0, 190}, {0.5f, 1}, {0.5f, 1});
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetSizeDelta({0, 190});

    UiImage* pill = Picture(bar->transform(), "LevelPill", HudArt::LevelPill(), {0, 0}, {460, 120});
    UiText* levelText = Label(pill->transform(), "LevelText", "LEVEL 1", 60, {0, 4}, {400, 90}, Color::White(),
                              Color::Hex(0x0c1430), 4);
    // Inside the funnel's walls, which rise close to the board's edges.
    ButtonEx* retry = IconButton(bar->transform(), "ButtonRetry", HudArt::RetryButton(), {-170, 0}, {160, 160},
                                 {1, 0.5f});

    // Hung from the canvas's top left corner, not from BoardFrame, so on a wide window these
    // buttons stay in the corner while the bar keeps to the board.
    RectTransform* cheats = Placed(root, "RectCheats", {130, -330}, {220, 190}, {0, 1});
    ButtonEx* buttonCheats = PillButton(cheats->transform(), "ButtonCheats", "DEBUG", Tone::Blue, {0, 45}, 220, 40);
    ButtonEx* buttonComplete = PillButton(cheats->transform(), "ButtonCheatComplete", "WIN", Tone::Green, {0, -55},
                                          220, 40);
    // Both handlers look up their target at the moment of the click and do nothing if there is
    // none. This lets the bar be built first: BuildHud makes the cheat popup only later.
    buttonCheats->onClick.Add([] {
        if (auto* popup = UI::CheatPopupUIController::Instance()) popup->Show();
    });
    buttonComplete->onClick.Add([] {
        if (auto* game = GameController::Instance()) game->TriggerWin();
    });

    auto* c = canvas.gameObject().AddComponent<InGameUIController>();
    c->topElementContainer = bar;
    c->levelText = levelText;
    c->canvas = &canvas;
    c->rectCheats = cheats;
    c->buttonCheats = buttonCheats;
    c->buttonCheatComplete = buttonComplete;
    c->buttonRetry = retry;
    return c;
}

// The screen object stays active and carries the controller, while the overlay and the popup below
// it start inactive, so the controller can run with nothing showing. The overlay is made first and
// therefore lies under the popup.
RetryUIController* BuildRetryPopup(Transform& root) {
    RectTransform* screen = Stretched(root, "RetryPopup");
    UiImage* overlay = Dim(screen->transform(), "ImageOverlay", 0);
    overlay->gameObject().SetActive(false);

    RectTransform* popup = Placed(screen->transform(), "RectPopup", {0, 20}, {860, 820});
    popup->gameObject().SetActive(false);
    Transform& p = popup->transform();
    PanelBody(p, {0, -30}, {860, 760});
    RibbonTitle(p, "RESTART LEVEL?", false, {0, 345}, 900);
    // The disc is passed as a function, so it need not be painted during the build. The arrow
    // picture below is fetched at once, which paints nothing new: the top bar, built earlier, has
    // already asked for it and HudArt keeps its pictures.
    Picture(p, "IconDisc", HudArt::IconDisc, {0, 120}, {230, 230});
    Picture(p, "Icon", HudArt::RetryButton(), {0, 128}, {190, 190});
    auto* message = Label(p, "Message", "You will lose your progress on this level.", 44, {0, -65}, {700, 130},
                          PanelInk);
    message->resizeTextForBestFit = false;
    ButtonEx* cancel = PillButton(p, "ButtonCancel", "CANCEL", Tone::Blue, {-190, -250}, 340);
    ButtonEx* retry = PillButton(p, "ButtonRetry", "RESTART", Tone::Green, {190, -250}, 340);
    OneFontSize({cancel, retry});

    auto* c = screen->gameObject().AddComponent<RetryUIController>();
    c->imageOverlay = overlay;
    c->rectPopup = popup;
    c->buttonRetry = retry;
    c->buttonCancel = cancel;
    // Esc cancels even while the popup scales in, before its buttons show.
    PopupKeys::Declare<RetryUIController>(
        *c, [](RetryUIController& r) { return r.IsShowing(); },
        [](RetryUIController& r) {
            r.Hide();
            return true;
        },
        [](RetryUIController& r) { return KeyboardUIController::Press(r.buttonRetry.get()); });
    return c;
}

UI::PanelWinUIController* BuildPanelWin(Transform& root) {
    RectTransform* screen = Stretched(root, "PanelWin");
    UiImage* overlay = Dim(screen->transform(), "ImageOverlay", 0);
    overlay->gameObject().SetActive(false);

    // Behind the panel: the coins burst out around it and never cover the title.
    RectTransform* showerRect = Placed(screen->transform(), "ParticleCoinFly", {0, 120}, {10, 10});
    auto* shower = showerRect->gameObject().AddComponent<CoinShowerUI>();
    // The sprites are made when the shower asks for them, not during the build. The list holds one
    // face for each playable colour, from 0 to PlayableColorCount - 1, followed by the coin icon.
    shower->paintSprites = [] {
        std::vector<Sprite> sprites;
        for (int colour = 0; colour < GameArt::PlayableColorCount; ++colour)
            sprites.push_back(SpriteOf(GameArt::Get(GameArt::CoinFaceName(colour))));
        sprites.push_back(SpriteOf(GameArt::Get("icon_coin")));
        return sprites;
    };
    showerRect->gameObject().SetActive(false);

    RectTransform* popup = Placed(screen->transform(), "RectPopup", {0, 0}, {860, 900});
    popup->gameObject().SetActive(false);
    Transform& p = popup->transform();
    // Made before the card, so the rays lie behind it and show around it: they are 1300 wide
    // against 860. Their centre at 300 is just below the card's top edge at 340, which is -60 plus
    // half of 800.
    Picture(p, "Rays", HudArt::Sunburst, {0, 300}, {1300, 1300});
    PanelBody(p, {0, -60}, {860, 800});
    Picture(p, "Logo", [] { return GameArt::Get("logo"); }, {0, 60}, {360, 360});
    UiImage* left = Picture(p, "StarLeft", HudArt::Star, {-235, 515}, {170, 170});
    left->transform().SetLocalEulerAngles({0, 0, 14});
    UiImage* right = Picture(p, "StarRight", HudArt::Star, {235, 515}, {170, 170});
    right->transform().SetLocalEulerAngles({0, 0, -14});
    Picture(p, "StarMiddle", HudArt::Star, {0, 565}, {220, 220});
    RibbonTitle(p, "LEVEL COMPLETE!", true, {0, 345}, 940);
    auto* message = Label(p, "Message", "Every coin sorted!", 48, {0, -175}, {700, 80}, PanelInk);
    message->resizeTextForBestFit = false;
    ButtonEx* next = PillButton(p, "ButtonNextLevel", "NEXT LEVEL", Tone::Green, {0, -330}, 500, 62);


    auto* c = screen->gameObject().AddComponent<UI::PanelWinUIController>();
    c->imageOverlay = overlay;
    c->rectPopup = popup;
    c->buttonNextLevel = next;
    c->particleCoinFly = shower;
    // Nothing to close: the only way on is the next level.
    PopupKeys::Declare<UI::PanelWinUIController>(
        *c, [](UI::PanelWinUIController& w) { return w.IsShowing(); }, {},
        [](UI::PanelWinUIController& w) { return KeyboardUIController::Press(w.buttonNextLevel.get()); });
    return c;
}

// All that shows hangs from RectWindow, so switching that one object hides or shows the banner and
// the button together. RETRY is a child of the window rather than of the banner, so it stays in
// place while the banner moves.
UI::PanelLoseUIController* BuildPanelLose(Transform& root) {
    RectTransform* screen = Stretched(root, "PanelLose");
    RectTransform* window = Stretched(screen->transform(), "RectWindow");
    window->gameObject().SetActive(false);

    RectTransform* banner = Placed(window->transform(), "RectBanner", {0, 120}, {1080, 420});
    Transform& b = banner->transform();
    // Wider than any screen, so it runs edge to edge however the canvas is scaled.
    auto* band = Placed(b, "Band", {0, -10}, {4000, 330})->gameObject().AddComponent<UiImage>();
    band->color = Color(Dimmer.r, Dimmer.g, Dimmer.b, 0.72f);
    band->raycastTarget = false;
    // The 980 × 230 ribbon is enlarged by about 1.08 both ways, to 1060 × 249, so its tails keep
    // their shape. The lambda is needed because Ribbon takes an argument.
    UiImage* ribbon = Picture(b, "Ribbon", [] { return HudArt::Ribbon(false); }, {0, 40}, {1060, 249});
    Label(ribbon->transform(), "Title", "OUT OF SPACE!", 92, {0, 20}, {760, 140}, Color::White(),
          Color::Hex(0x7d1620), 6);
    Label(b, "Subtitle", "The tray is full", 52, {0, -125}, {800, 80}, Color::Hex(0xffe0a0), Color::Hex(0x0a1230), 4);

    ButtonEx* retry = PillButton(window->transform(), "ButtonRetry", "RETRY", Tone::Green, {0, -420}, 420);

    auto* c = screen->gameObject().AddComponent<UI::PanelLoseUIController>();
    c->rectWindow = window;
    c->rectBanner = banner;
    c->buttonRetry = retry;
    // The banner has no buttons, but it takes the keys while it swoops: Esc
    // must not pause the game under it.
    PopupKeys::Declare<UI::PanelLoseUIController>(*c, [](UI::PanelLoseUIController& l) { return l.IsShowing(); }, {},
                                                  {});
    return c;
}

// The nested canvas sorts one above the shared popup canvas, 21 against 20, so this popup covers
// the retry, lose and win screens whatever the build order. The controller sits outside that
// canvas, on the screen object, so switching the canvas off does not switch off the controller.
UI::ReviveUIController* BuildRevive(Transform& root) {
    RectTransform* screen = Stretched(root, "Revive");
    Engine::UI::Canvas* canvas = NestedCanvas(screen->transform(), "Canvas", HudScene::ReviveSortingOrder);
    UiImage* overlayImage = Dim(canvas->transform(), "Overlay", 0.88f);
    auto* overlay = overlayImage->gameObject().AddComponent<OverlayUI>();
    overlay->imageOverlay = overlayImage;

    RectTransform* popup = Placed(canvas->transform(), "RectPopup", {0, 20}, {860, 980});
    Transform& p = popup->transform();
    PanelBody(p, {0, -40}, {860, 900});
    RibbonTitle(p, "CONTINUE?", false, {0, 420}, 860);

    // A full tray with three coins lifting out of it: what the revive does.
    // The coins are the player's own, painted as the popup opens.
    constexpr float TrayWidth = 740;
    // Scale from the tray picture's own units to canvas units: 740 / 1068 is about 0.693, which
    // turns the tray's height of 104 into about 72. The slot positions below use the same factor,
    // so the coins stay on their slots if TrayWidth changes.
    const float k = TrayWidth / 1068.0f;
    UiImage* tray = Picture(p, "Tray", GameArt::Get("tray_main"), {0, 100}, {TrayWidth, 104 * k});
    auto* picture = tray->gameObject().AddComponent<UI::TrayPictureUI>();
    // This is a count, while colour numbers run from 0 up to and including FakeColorIndex; hence
    // the + 1, which keeps the fake coin in range.
    picture->colours = GameArt::FakeColorIndex + 1;
    picture->face = [](int colour, bool symbols) {
        return GameArt::Get(symbols ? GameArt::CoinFaceName(colour) : GameArt::PlainCoinFaceName(colour));
    };
    // Until the popup first opens and Refresh sets the player's colours.
    const PaintLater firstFace = [] { return GameArt::Get(GameArt::CoinFaceName(0)); };
    // Centre of the leftmost slot, measured from the tray's middle: -370 plus 54 × 0.693 gives
    // about -332.6. Each further slot lies SlotPitch × k to the right.
    const float first = -TrayWidth / 2 + 54 * k;
    for (int i = 0; i < GameArt::MainTraySlots; ++i) {
        const float x = first + static_cast<float>(i) * GameArt::SlotPitch * k;
        const bool lifted = i >= 5 && i <= 7;
        UiImage* coin = nullptr;
        if (lifted) {
            // Risen out of its slot, with a trail of light below.
            const float lift = 95.0f + (i == 6 ? 35.0f : 0.0f);
            // The trail is centred at half the lift and as tall as the lift. The coin in slot 6
            // rises 130, so its trail sits at 65 and reaches from 0 up to the coin's centre; slots
            // 5 and 7 rise 95. It is made before the coin, which therefore covers its upper end.
            auto* trail = Placed(tray->transform(), "Trail", {x, lift / 2}, {26, lift})->gameObject().AddComponent<UiImage>();
            trail->color = Color(1, 0.95f, 0.7f, 0.55f);
            trail->raycastTarget = false;
            coin = Picture(tray->transform(), "Coin", firstFace, {x, lift}, {62, 62});
        } else {
            coin = Picture(tray->transform(), "Coin", firstFace, {x, 2}, {46, 46});
        }
        picture->coins.emplace_back(coin);
    }
    auto* message = Label(p, "Message", "Watch a short video to clear space in the tray and keep playing!", 46,
                          {0, -70}, {720, 190}, PanelInk);
    message->resizeTextForBestFit = false;

    ButtonEx* revive = PillButton(p, "ButtonRevive", "REVIVE", Tone::Green, {0, -300}, 520, 64);
    // The caption moves 44 to the right to leave room for the video icon on the left half of the
    // button. Both are raised by 10, so they stay level with each other.
    revive->GetComponentInChildren<UiText>()->rectTransform().SetAnchoredPosition({44, 10});
    Picture(revive->transform(), "VideoIcon", HudArt::VideoIcon, {-150, 10}, {92, 92});
    ButtonEx* close = IconButton(p, "ButtonClose", GameArt::Get("button_close"), {385, 370}, {112, 112});

    // A click meant for a pile as the popup opens must not start the video
    // nor restart the level: the video's button sits below the heap, and
    // for a moment no button takes the pointer at all.
    auto* placement = canvas->gameObject().AddComponent<UI::ButtonOnTrayLine>();
    placement->popup = popup;
    placement->button = revive->gameObject().GetComponent<RectTransform>();
    // Made after the popup, so it lies over the popup's buttons, and with an opacity of 0 it
    // covers them without being seen.
    UiImage* cover = Dim(canvas->transform(), "TapShield", 0);
    cover->gameObject().AddComponent<UI::TapShield>()->cover = cover;

    auto* c = screen->gameObject().AddComponent<UI::ReviveUIController>();
    c->canvas = canvas;
    c->rectPopup = popup;
    c->buttonRevive = revive;
    c->buttonClose = close;
    c->overlayUI = overlay;
    // Both keys press the popup's own buttons instead of calling the controller directly, so
    // closing by key follows the close button's path, unlike the retry popup, which hides itself.
    PopupKeys& keys = PopupKeys::Declare<UI::ReviveUIController>(
        *c, [](UI::ReviveUIController& r) { return r.IsShowing(); },
        [](UI::ReviveUIController& r) { return KeyboardUIController::Press(r.buttonClose.get()); },
        [](UI::ReviveUIController& r) { return KeyboardUIController::Press(r.buttonRevive.get()); });
    keys.shown = [canvas = Engine::Ref<Transform>(&canvas->transform())] { return canvas.get(); };
    return c;
}

// Has a nested canvas like the revive popup, but with order 22, so it draws over that popup as
// well as over the shared popup canvas.
UI::CheatPopupUIController* BuildCheatPopup(Transform& root) {
    RectTransform* screen = Stretched(root, "CheatPopup");
    Engine::UI::Canvas* canvas = NestedCanvas(screen->transform(), "Canvas", HudScene::CheatSortingOrder);
    UiImage* overlayImage = Dim(canvas->transform(), "Overlay", 0.8f);
    auto* overlay = overlayImage->gameObject().AddComponent<OverlayUI>();
    overlay->imageOverlay = overlayImage;

    RectTransform* popup = Placed(canvas->transform(), "Popup", {0, 0}, {820, 1080});
    popup->gameObject().SetActive(false);
    Transform& p = popup->transform();
    PanelBody(p, {0, -30}, {820, 1020});
    RibbonTitle(p, "DEBUG", false, {0, 470}, 760);
    ButtonEx* close = IconButton(p, "ButtonClose", GameArt::Get("button_close"), {365, 420}, {112, 112});

    Label(p, "StartFromLabel", "Start from level", 40, {-170, 300}, {380, 70}, PanelInk);
    auto* field = Placed(p, "InputFieldStartFromLevel", {-170, 220}, {300, 90})->gameObject().AddComponent<UiImage>();
    field->color = Color::Hex(0xffffff);
    UiText* fieldText = Label(field->transform(), "Text", "1", 48, {}, {260, 80}, Color::Hex(0x333333));
    ButtonEx* jump = PillButton(p, "ButtonJumpToStartFromLevel", "JUMP", Tone::Blue, {200, 230}, 280, 48);
    ButtonEx* undo = PillButton(p, "ButtonAddUndo", "+1 UNDO", Tone::Green, {0, 70}, 560, 48);
    ButtonEx* tray = PillButton(p, "ButtonAddTempTray", "+1 EXTRA TRAY", Tone::Green, {0, -80}, 560, 48);
    ButtonEx* shuffle = PillButton(p, "ButtonAddShuffle", "+1 SHUFFLE", Tone::Green, {0, -230}, 560, 48);
    ButtonEx* max = PillButton(p, "ButtonMaxDebugger", "MAX DEBUGGER", Tone::Red, {0, -380}, 560, 48);

    auto* c = screen->gameObject().AddComponent<UI::CheatPopupUIController>();
    c->overlay = overlay;
    c->popup = popup;
    c->buttonClose = close;
    c->inputFieldStartFromLevel = fieldText;
    c->buttonJumpToStartFromLevel = jump;
    c->buttonAddUndo = undo;
    c->buttonAddTempTray = tray;
    c->buttonAddShuffle = shuffle;
    c->buttonMaxDebugger = max;
    // Closes even while it scales in: it is only the developers' panel.
    auto hide = [](UI::CheatPopupUIController& cheat) {
        cheat.Hide();
        return true;
    };
    PopupKeys& keys = PopupKeys::Declare<UI::CheatPopupUIController>(
        *c, [](UI::CheatPopupUIController& cheat) { return cheat.IsShowing(); }, hide, hide);
    keys.shown = [canvas = Engine::Ref<Transform>(&canvas->transform())] { return canvas.get(); };
    return c;
}

// The controller sits on the canvas and is given the cover's own object, so it can switch the
// cover off and on without switching itself off.
UI::InputBlockerUIController* BuildInputBlocker(Engine::UI::Canvas& canvas) {
    auto* cover = Stretched(canvas.transform(), "GoInputBlocker")->gameObject().AddComponent<UiImage>();
    cover->color = Color(0, 0, 0, 0);  // invisible, but it catches every touch
    auto* c = canvas.gameObject().AddComponent<UI::InputBlockerUIController>();
    c->goInputBlocker = &cover->gameObject();
    return c;
}

}  // namespace

// The inner block matters: the scope ends at its closing brace, so the controllers have woken
// before the Hud is returned. Popups that draw directly in the shared canvas are layered in build
// order, so the win panel lies over the lose panel and both over the retry popup. The revive and
// cheat popups follow their canvases' sorting orders instead.
HudScene::Hud HudScene::BuildHud(Transform* parent) {
    Hud hud;
    {
        // Controllers wake once every reference is in place.
        Runtime::ConstructionScope scope(Runtime::Instance());
        hud.hudCanvas = RootCanvas(parent, "HUD", HudSortingOrder);
        hud.popupCanvas = RootCanvas(parent, "HUD Popups", PopupSortingOrder);
        Engine::UI::Canvas* blocker = RootCanvas(parent, "Input Blocker", BlockerSortingOrder);

        hud.inGameUI = BuildTopBar(*hud.hudCanvas);
        Transform& popups = hud.popupCanvas->transform();
        hud.retry = BuildRetryPopup(popups);
        hud.panelLose = BuildPanelLose(popups);
        hud.revive = BuildRevive(popups);
        hud.panelWin = BuildPanelWin(popups);
        hud.cheatPopup = BuildCheatPopup(popups);
        hud.settings = SettingsSetup::Build(popups, hud.inGameUI->topElementContainer->transform());
        hud.inputBlocker = BuildInputBlocker(*blocker);
        hud.inGameUI->panelWin = hud.panelWin;
        hud.inGameUI->panelLose = hud.panelLose;

        // Done last, since the layer reaches only objects that already exist; a popup added after
        // this loop would miss it. Nested canvases are reached as children of the popup canvas.
        for (Engine::UI::Canvas* c : {hud.hudCanvas, hud.popupCanvas, blocker})
            Utils::SetLayerRecursively(c->gameObject(), Layers::UI);
    }
    return hud;
}

}  // namespace Mintfall
