#include "scenes/SettingsSetup.h"

#include "app/GameSettings.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenes/HudArt.h"
#include "scenes/PanelKit.h"
#include "scenes/art/GameArt.h"
#include "services/ui/ButtonEx.h"
#include "ui/KeyboardUIController.h"
#include "ui/PopupKeys.h"
#include "ui/SettingsUIController.h"

#include <string>

namespace Mintfall {

using namespace Engine;
using namespace PanelKit;
using Oriel::UI::ButtonEx;
using UiImage = Engine::UI::Image;
using UiText = Engine::UI::Text;
using Engine::UI::RectTransform;

namespace {

constexpr float RowPitch = 112;
constexpr float LabelX = -140;
constexpr float SwitchX = 250;
constexpr int SwitchFontSize = 44;

UiText* RowLabel(Transform& parent, const char* text) {
    UiText* t = Label(parent, "Label", text, 44, {LabelX, 0}, {480, 90}, PanelInk);
    t->alignment = Engine::UI::TextAnchor::MiddleLeft;
    t->resizeTextForBestFit = false;
    t->wrap = false;
    return t;
}

UI::SettingsUIController::Switch MakeSwitch(Transform& panel, const char* name, const char* text, float y,
                                           std::function<bool()> get, std::function<void(bool)> set) {
    UI::SettingsUIController::Switch s;
    s.name = name;
    Engine::UI::RectTransform* row = Placed(panel, name, {0, y}, {760, RowPitch});
    RowLabel(row->transform(), text);
    ButtonEx* button = PillButton(row->transform(), "Switch", "OFF", Tone::Green, {SwitchX, 0}, 220, SwitchFontSize);
    button->transform().SetLocalScale({0.8f, 0.8f, 1});
    s.row = &row->gameObject();
    s.button = button;
    s.image = button->GetComponent<UiImage>();
    s.label = button->GetComponentInChildren<UiText>(true);
    // The switch trades one picture for the other at every opening, so the
    // green one must be painted now: left to its first sight, it would be
    // lost the second time (the switch drawn as a bare white box).
    s.onSprite = s.image->paintedSprite();
    s.offSprite = s.onSprite;
    s.offSprite.image = GameArt::Get("button_red");
    s.get = std::move(get);
    s.set = std::move(set);
    return s;
}

}  // namespace

const char* SettingsSetup::KeysText() {
    return "Esc: pause, or close the open window\n"
           "Enter / Space: the window's main button\n"
           "F11: full screen     1, 2, 3: the boosters";
}

UI::SettingsUIController* SettingsSetup::Build(Transform& popups, Transform& topBar) {
    RectTransform* screen = Stretched(popups, "Settings");
    // Its own pass: a pause taken during a lesson covers the lesson's panel and hand.
    Engine::UI::Canvas* canvas = NestedCanvas(screen->transform(), "Canvas", SortingOrder);
    UiImage* overlay = Dim(canvas->transform(), "ImageOverlay", 0);
    overlay->gameObject().SetActive(false);

    // Tall enough for its rows (haptics only where the platform has them),
    // the key list and RESUME, and no taller: no empty band above the button.
    const int rows = 6 + (GameSettings::HapticsAvailable() ? 1 : 0);
    const float Height = 548 + static_cast<float>(rows) * RowPitch;
    RectTransform* popup = Placed(canvas->transform(), "RectPopup", {0, 0}, {900, Height});
    popup->gameObject().SetActive(false);
    Transform& p = popup->transform();
    PanelBody(p, {0, -30}, {880, Height - 60});
    RibbonTitle(p, "PAUSED", false, {0, Height / 2 - 70}, 860);
    ButtonEx* close = IconButton(p, "ButtonClose", GameArt::Get("button_close"), {395, Height / 2 - 110}, {112, 112});

    auto* c = screen->gameObject().AddComponent<UI::SettingsUIController>();
    float y = Height / 2 - 250;
    c->switches.push_back(MakeSwitch(p, "Sound", "Sound effects", y, GameSettings::SoundEffects, GameSettings::SetSoundEffects));
    y -= RowPitch;
    {
        // Volume: a track, its fill and a coin to drag.
        RectTransform* row = Placed(p, "Volume", {0, y}, {760, RowPitch});
        RowLabel(row->transform(), "Volume");
        RectTransform* bar = Placed(row->transform(), "Slider", {SwitchX - 40, 0}, {300, 70});
        auto* hit = bar->gameObject().AddComponent<UiImage>();
        hit->color = Color(0, 0, 0, 0);  // the whole strip takes the drag
        auto* track = Placed(bar->transform(), "Track", {0, 0}, {300, 22})->gameObject().AddComponent<UiImage>();
        track->color = Color::Hex(0xc9a27a);
        track->raycastTarget = false;
        RectTransform* fillArea = Stretched(bar->transform(), "FillArea");
        fillArea->SetOffsetMin({0, 24});
        fillArea->SetOffsetMax({0, -24});
        RectTransform* fill = Stretched(fillArea->transform(), "Fill");
        auto* fillImage = fill->gameObject().AddComponent<UiImage>();
        fillImage->color = Color::Hex(0x4cbb3f);
        fillImage->raycastTarget = false;
        RectTransform* handleArea = Stretched(bar->transform(), "HandleArea");
        RectTransform* handle = Placed(handleArea->transform(), "Handle", {0, 0}, {64, 64});
        auto* handleImage = handle->gameObject().AddComponent<UiImage>();
        handleImage->sprite = SpriteOf(GameArt::Get("icon_coin"));
        handleImage->raycastTarget = false;
        auto* slider = bar->gameObject().AddComponent<Engine::UI::Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->SetValueWithoutNotify(1);
        c->volumeSlider = slider;
    }
    y -= RowPitch;
    // Only where the platform has haptics; the rows below close up otherwise.
    if (GameSettings::HapticsAvailable()) {
        c->switches.push_back(MakeSwitch(p, "Haptics", "Haptics", y, GameSettings::Haptics, GameSettings::SetHaptics));
        y -= RowPitch;
    }
    c->switches.push_back(MakeSwitch(p, "Reminders", "Reminders", y, GameSettings::Reminders, GameSettings::SetReminders));
    y -= RowPitch;
    c->switches.push_back(MakeSwitch(p, "CoinSymbols", "Coin symbols", y, GameSettings::CoinSymbols, GameSettings::SetCoinSymbols));
    y -= RowPitch;
    c->switches.push_back(MakeSwitch(p, "ReducedMotion", "Reduced motion", y, GameSettings::ReducedMotion,
                                     GameSettings::SetReducedMotion));
    y -= RowPitch;
    c->switches.push_back(MakeSwitch(p, "FullScreen", "Full screen", y, GameSettings::FullScreen, GameSettings::SetFullScreen));
    y -= RowPitch * 0.9f;
    UiText* keys = Label(p, "Keys", KeysText(), 32, {0, y - 20}, {780, 140}, PanelInk);
    keys->resizeTextForBestFit = false;
    keys->wrap = false;
    ButtonEx* resume = PillButton(p, "ButtonResume", "RESUME", Tone::Green, {0, -Height / 2 + 110}, 440);

    c->imageOverlay = overlay;
    c->rectPopup = popup;
    c->buttonClose = close;
    c->buttonResume = resume;

    // Keys reach the top window (or this panel) from wherever the player is.
    screen->gameObject().AddComponent<UI::KeyboardUIController>();
    // Esc closes it even while it opens: a pause must be as quick to leave as to take.
    UI::PopupKeys& panelKeys = UI::PopupKeys::Declare<UI::SettingsUIController>(
        *c, [](UI::SettingsUIController& s) { return s.IsShowing(); },
        [](UI::SettingsUIController& s) {
            s.Hide();
            return true;
        },
        [](UI::SettingsUIController& s) { return UI::KeyboardUIController::Press(s.buttonResume.get()); });
    panelKeys.shown = [at = Engine::Ref<Transform>(&canvas->transform())] { return at.get(); };

    // The gear mirrors the retry button at the bar's other end.
    ButtonEx* gear = IconButton(topBar, "ButtonSettings", HudArt::GearButton(), {170, 0}, {160, 160}, {0, 0.5f});
    gear->onClick.Add([] {
        if (auto* settings = UI::SettingsUIController::Instance()) settings->Show();
    });
    return c;
}

}  // namespace Mintfall
