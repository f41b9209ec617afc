/*
 * Builds the boosters' part of the puzzle scene in code and reports their state for the dump.
 * SettingsFile holds the one parsed copy of the settings; Check touches it to get the faults
 * logged, and Configs turns it into the records that Build gives to the registry. Build then makes
 * two canvases, one for the bar with its row and input blocker, one for the dimmer, the preview
 * and the confirm button. The helpers before it create those parts and store pointers to them in
 * the BoosterUIController, so that component has to exist before they run.
 */
#include "scenes/BoosterSetup.h"

#include "app/UserData.h"
#include "boosters/Booster.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterShuffle.h"
#include "boosters/BoosterTempTray.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/BoosterUndo.h"
#include "core/CurveObject.h"
#include "core/Layers.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/PanelKit.h"
#include "scenes/art/GameArt.h"
#include "services/ui/ButtonEx.h"
#include "ui/KeyboardUIController.h"
#include "ui/OverlayUI.h"
#include "ui/PopupKeys.h"
#include "ui/PortraitCanvasFit.h"
#include "util/Utils.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Mintfall {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
using Engine::UI::RectTransform;
using UiImage = Engine::UI::Image;
using UiText = Engine::UI::Text;

// Order of the bar's canvas alone; the overlay canvas takes its order from BoosterUIController.
constexpr int BarSortingOrder = 1;

// The lookup used for the real records. Has is asked first, so an unknown name comes back as
// nullopt instead of reaching Get.
std::optional<Engine::Sprite> ArtSprite(const std::string& name) {
    if (!GameArt::Has(name)) return std::nullopt;
    return Engine::Sprite::From(GameArt::Get(name));
}

// Checks the names alone: the start reports a bad file without painting the
// pictures of boosters a level may not show.
std::optional<Engine::Sprite> KnownArt(const std::string& name) {
    if (!GameArt::Has(name)) return std::nullopt;
    // An empty sprite just means "the name exists". Records made with it are dropped in
    // SettingsFile and must not reach the bar.
    return Engine::Sprite{};
}

// Read and checked once; its faults are logged then.
const std::optional<nlohmann::json>& SettingsFile() {
    // The lambda runs on the first call only. Later calls get the same parsed file, or the same
    // nullopt, so a failed load is not tried again.
    static const std::optional<nlohmann::json> file = [] {
        std::optional<nlohmann::json> f = Engine::Resources::LoadJson(BoosterSetup::SettingsResource);
        if (!f) {
            Engine::Log::Errorf("Booster settings {}: unreadable, the bar has no boosters", BoosterSetup::SettingsResource);
            return f;
        }
        std::vector<std::string> errors;
        // Run for its errors; the returned records are ignored because KnownArt gives them empty
        // sprites. Faults do not discard the file, so Configs can still use the good records in
        // it.
        BoosterSettings::Read(*f, KnownArt, errors);
        for (const std::string& e : errors) Engine::Log::Errorf("Booster settings {}: {}", BoosterSetup::SettingsResource, e);
        return f;
    }();
    return file;
}

// Adds a child picture that lets taps through, so decoration does not cover the control below it.
// A picture that should take taps needs raycastTarget switched on again by the caller.
UiImage* Art(Transform& parent, const char* name, std::shared_ptr<const Engine::Image> image, Vector2 position,
             Vector2 size) {
    auto* img = PanelKit::Placed(parent, name, position, size)->gameObject().AddComponent<UiImage>();
    img->sprite = Engine::Sprite::From(std::move(image));
    img->raycastTarget = false;
    return img;
}

// Adds a centred, one-line caption without any text yet. The 3 unit outline is set for every
// caption, so a caller that wants none passes a transparent outline colour.
UiText* Caption(Transform& parent, const char* name, int fontSize, Vector2 position, Vector2 size,
                Color outline = Color::Hex(0x1a2240)) {
    auto* t = PanelKit::Placed(parent, name, position, size)->gameObject().AddComponent<UiText>();
    t->fontSize = fontSize;
    t->bold = true;
    t->alignment = Engine::UI::TextAnchor::MiddleCenter;
    t->color = Color::White();
    t->outlineColor = outline;
    t->outlineWidth = 3;
    t->raycastTarget = false;
    t->wrap = false;
    return t;
}

// The builder behind the bar's button template. Sizes and offsets are fractions of ButtonSize, so
// the parts keep their proportions if that constant changes; the font sizes and the caption
// heights are fixed and would need adjusting by hand.
GameObject* BuildButton(Transform* parent) {
    const float s = BoosterSetup::ButtonSize;
    auto* root = GameObject::Create("BoosterButton", parent);
    auto* rt = root->AddComponent<RectTransform>();
    rt->SetSizeDelta({s, s});
    root->AddComponent<Engine::UI::Canvas>();
    Transform& t = root->transform();

    // At s = 170 the glow is 246.5 units wide, so about 38 units of it show on each side of the
    // icon.
    UiImage* glow = Art(t, "IconGlow", GameArt::Get("booster_glow"), {0, 0}, {s * 1.45f, s * 1.45f});
    UiImage* icon = Art(t, "Icon", GameArt::Get("booster_undo"), {0, 0}, {s, s});
    // The icon is the tap target of the whole button, and its ButtonEx sits on the same object.
    icon->raycastTarget = true;
    icon->gameObject().AddComponent<Oriel::UI::ButtonEx>();
    // Lies exactly over the icon at the same size. The radial fill lets a slice of the disabled
    // picture cover the icon while the rest shows through.
    UiImage* dial = Art(t, "IconDuration", GameArt::Get("booster_undo_disabled"), {0, 0}, {s, s});
    dial->type = UiImage::Type::Filled;
    dial->fillMethod = UiImage::FillMethod::Radial360;
    dial->fillOrigin = 2;
    UiText* cooldown = Caption(t, "TextCooldown", 44, {0, 0}, {s, 70});
    UiImage* locked = Art(t, "IconLocked", GameArt::Get("icon_lock"), {0, 8}, {s * 0.5f, s * 0.5f});
    UiText* unlock = Caption(t, "TextUnlockLvl", 40, {0, -s * 0.36f}, {s, 60});
    // The badge centre is 61.2 units from the middle on both axes and the badge is 68 wide, so it
    // reaches 95.2 and juts about 10 units over the button's edge at 85. IconAdd has the same
    // place and size, so the two overlap if both are shown.
    UiImage* badge = Art(t, "PanelAmount", GameArt::Get("booster_amount"), {s * 0.36f, s * 0.36f}, {s * 0.4f, s * 0.4f});
    // A child of the badge, so hiding the badge hides the number too.
    UiText* amount = Caption(badge->transform(), "TextAmount", 40, {0, 2}, {s * 0.4f, s * 0.4f}, Color::Hex(0x7a1420));
    UiImage* add = Art(t, "IconAdd", GameArt::Get("icon_add"), {s * 0.36f, s * 0.36f}, {s * 0.4f, s * 0.4f});
    UiImage* cancelArt = Art(t, "ButtonCancel", GameArt::Get("button_close"), {-s * 0.38f, s * 0.38f}, {s * 0.36f, s * 0.36f});
    cancelArt->raycastTarget = true;
    auto* cancel = cancelArt->gameObject().AddComponent<Oriel::UI::ButtonEx>();
    // The cancel control and the cooldown text start hidden; the other parts are left active.
    cancelArt->gameObject().SetActive(false);
    cooldown->gameObject().SetActive(false);

    auto* ui = root->AddComponent<BoosterUI>();
    ui->icon = icon;
    ui->iconDuration = dial;
    ui->iconAdd = add;
    ui->iconLocked = locked;
    ui->panelAmount = badge;
    ui->iconGlow = &glow->gameObject();
    ui->textCooldown = cooldown;
    ui->textAmount = amount;
    ui->textUnlockLvl = unlock;
    ui->buttonCancel = cancel;
    // Reaches the children that exist at this moment, so it comes after all of them. The button
    // sets its own layer because it is built through the template, apart from the layer pass at
    // the end of Build.
    Utils::SetLayerRecursively(*root, Layers::BoosterUI);
    return root;
}

// The builder behind the registry's curve icon prefab. The root is left inactive, so the icon is
// not seen until it is activated.
GameObject* BuildFlyingIcon(Transform* parent) {
    auto* root = GameObject::Create("BoosterCurveIcon", parent);
    root->AddComponent<RectTransform>()->SetSizeDelta({160, 160});
    Art(root->transform(), "Image", GameArt::Get("booster_undo"), {0, 0}, {160, 160});
    root->SetActive(false);
    return root;
}

// Adds a nine-sliced picture: the borders keep their size and the middle stretches. The 940 by 300
// preview panel with borders of 64 stretches a middle of 812 by 172. Unlike Art it leaves
// raycastTarget alone, so callers turn it off where taps should pass.
UiImage* SlicedArt(Transform& parent, const char* name, const std::string& art, float border, Vector2 position,
                   Vector2 size, Vector2 anchor = {0.5f, 0.5f}) {
    auto* img = PanelKit::Placed(parent, name, position, size, anchor)->gameObject().AddComponent<UiImage>();
    img->sprite = Engine::Sprite::From(GameArt::Get(art));
    img->sprite.border = {border, border, border, border};
    img->type = UiImage::Type::Sliced;
    return img;
}

// The shuffle's preview: its picture and one line saying what it does, where
// the level's top bar was.
void BuildPreviewPanel(Transform& root, BoosterUIController& c) {
    // Anchored to the middle of the top edge, so the panel keeps its distance from the top
    // whatever the canvas height.
    UiImage* panel = SlicedArt(root, "RectPreviewBooster", "panel", 64, {0, -250}, {940, 300}, {0.5f, 1});
    panel->raycastTarget = false;
    UiImage* icon = Art(panel->transform(), "IconTitlePreviewBooster", GameArt::Get("booster_shuffle"), {-330, 0},
                        {190, 190});
    icon->preserveAspect = true;
    // The transparent colour hides the outline that Caption sets.
    UiText* info = Caption(panel->transform(), "TextInformationPreviewBooster", 52, {100, 0}, {600, 220},
                           Color(0, 0, 0, 0));
    info->color = Color::Hex(0x6b3e1a);
    // Caption makes single lines, but this sentence may be long: it wraps, and its size may drop
    // from 52 to 30 to fit the 600 by 220 box.
    info->wrap = true;
    info->resizeTextForBestFit = true;
    info->resizeTextMinSize = 30;
    info->resizeTextMaxSize = 52;
    panel->gameObject().SetActive(false);
    c.rectPreviewBooster = panel->GetComponent<RectTransform>();
    c.iconTitlePreviewBooster = icon;
    c.textInformationPreviewBooster = info;
}

// Builds the button that accepts the previewed booster, anchored to the bottom edge and hidden at
// the start. The popup keys set up in Build read both its object and its ButtonEx from the
// controller.
void BuildConfirmButton(Transform& root, BoosterUIController& c) {
    UiImage* art = PanelKit::Placed(root, "GoButtonConfirmBooster", {0, 560}, {520, 144}, {0.5f, 0})->gameObject().AddComponent<UiImage>();
    art->sprite = Engine::Sprite::From(GameArt::Get("button_green"));
    // Only the left and right caps are kept, 72 units each, which leaves 520 - 144 = 376 units to
    // stretch. The height has no borders and scales as a whole.
    art->sprite.border = {72, 0, 72, 0};
    art->type = UiImage::Type::Sliced;
    auto* button = art->gameObject().AddComponent<Oriel::UI::ButtonEx>();
    UiText* title = Caption(art->transform(), "TextBoosterTitle", 60, {0, 10}, {440, 100}, Color::Hex(0x1f6b1f));
    title->outlineWidth = 4;
    art->gameObject().SetActive(false);
    c.goButtonConfirmBooster = &art->gameObject();
    c.buttonConfirmBooster = button;
    c.textBoosterTitle = title;
}

void BuildDurationPanel(Transform& root, BoosterUIController& c) {
    UiImage* panel = SlicedArt(root, "BoosterDuration", "panel", 64, {0, 0}, {200, 80});
    panel->color = Color::Hex(0x1a2240, 0.9f);
    panel->raycastTarget = false;
    Caption(panel->transform(), "Label", 40, {0, 0}, {180, 70});
    // The controller gets the panel alone; the caption has to be reached as its child.
    c.boosterDuration = panel->GetComponent<RectTransform>();
}

// Makes a screen canvas with a 1080 by 1920 reference. The bar and the overlay both come from
// here, so positions and sizes mean the same on either.
Engine::UI::Canvas* ScreenCanvas(Transform* parent, const char* name, int sortingOrder) {
    auto* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    go->AddComponent<Engine::UI::CanvasScaler>()->referenceResolution = {1080, 1920};
    go->AddComponent<PortraitCanvasFit>();
    auto* canvas = go->AddComponent<Engine::UI::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

}  // namespace

std::vector<BoosterConfig> BoosterSetup::Read(const nlohmann::json& file, std::vector<std::string>& errors) {
    // Looks pictures up through ArtSprite, so unlike the check this paints what the records name.
    return BoosterSettings::Read(file, ArtSprite, errors);
}

// Called for its side effect: the first use of SettingsFile loads the file and logs its faults,
// and later calls do nothing more.
void BoosterSetup::Check() { SettingsFile(); }

const std::vector<BoosterConfig>& BoosterSetup::Configs() {
    static const std::vector<BoosterConfig> configs = [] {
        const std::optional<nlohmann::json>& file = SettingsFile();
        // An unreadable file gives an empty list; SettingsFile has already logged it.
        if (!file) return std::vector<BoosterConfig>{};
        std::vector<std::string> errors;  // the same names as the check's, reported there
        return Read(*file, errors);
    }();
    return configs;
}

void BoosterSetup::Build(GameObject& controllers, Transform* parent) {
    // Lives until the end of Build, so every component below is added and wired inside this scope.
    Engine::Runtime::ConstructionScope scope(Engine::Runtime::Instance());
    controllers.AddComponent<BoosterTempTray>();
    controllers.AddComponent<BoosterUndo>();
    controllers.AddComponent<BoosterShuffle>();
    auto* registry = controllers.AddComponent<BoosterController>();
    // If nothing has asked for the records before, their pictures are painted here.
    registry->boostersConfig = Configs();
    registry->curveObject = controllers.AddComponent<CurveObject>();
    // Holds a builder function, not a finished object; the button template below works the same
    // way.
    registry->goBoosterCurveIcon = Engine::Prefab{"BoosterCurveIcon", BuildFlyingIcon};

    Engine::UI::Canvas* bar = ScreenCanvas(parent, "Booster Bar", BarSortingOrder);
    Engine::UI::Canvas* overlayCanvas = ScreenCanvas(parent, "Booster Overlay", BoosterUIController::OverlaySortingOrder);
    Transform& root = bar->transform();

    // Three buttons and two gaps: 3 * 170 + 2 * 70 = 650 units. Fewer buttons stay centred through
    // the row's alignment.
    RectTransform* container = PanelKit::Placed(root, "BottomElementContainer", {0, 125}, {3 * ButtonSize + 2 * 70, ButtonSize},
                                   {0.5f, 0});
    auto* row = container->gameObject().AddComponent<Engine::UI::HorizontalLayoutGroup>();
    row->spacing = 70;
    row->childAlignment = Engine::UI::TextAnchor::MiddleCenter;

    // Spans the whole canvas, since its anchors sit at opposite corners and its size delta is
    // zero. It is invisible and starts with raycastTarget off, so taps go to the buttons until
    // that flag is turned on.
    auto* blocker = GameObject::Create("ImageInputBlocker", &root)->AddComponent<RectTransform>();
    blocker->SetAnchors({0, 0}, {1, 1});
    blocker->SetSizeDelta({0, 0});
    auto* blockerImage = blocker->gameObject().AddComponent<UiImage>();
    blockerImage->color = Color(0, 0, 0, 0);
    blockerImage->raycastTarget = false;

    auto* dim = GameObject::Create("Overlay", &overlayCanvas->transform())->AddComponent<RectTransform>();
    dim->SetAnchors({0, 0}, {1, 1});
    dim->SetSizeDelta({0, 0});
    auto* dimImage = dim->gameObject().AddComponent<UiImage>();
    dimImage->color = Color::Hex(0x0a1230, 0.8f);
    auto* overlay = dim->gameObject().AddComponent<OverlayUI>();
    overlay->imageOverlay = dimImage;

    // Added before the panel builders below, which write into its fields.
    auto* c = controllers.AddComponent<BoosterUIController>();
    c->canvas = bar;
    c->canvasOverlay = overlayCanvas;
    c->bottomElementContainer = container;
    c->imageInputBlocker = blockerImage;
    c->overlayUI = overlay;
    c->buttonTemplate = Engine::Prefab{"BoosterButton", BuildButton};
    // Above the dimmer: the shuffle dims the board while its preview is up.
    BuildPreviewPanel(overlayCanvas->transform(), *c);
    BuildConfirmButton(overlayCanvas->transform(), *c);
    // Goes on the bar's canvas, so it sorts with the buttons and not with the overlay.
    BuildDurationPanel(root, *c);
    // The shuffle's preview asks to confirm: Enter confirms, Esc is the
    // button's own cancel control.
    UI::PopupKeys& keys = UI::PopupKeys::Declare<BoosterShuffle>(
        *controllers.GetComponent<BoosterShuffle>(), [](BoosterShuffle& s) { return s.IsAwaitingConfirm(); },
        [](BoosterShuffle& s) {
            // The cancel control belongs to the shuffle's own bar button. Without a BoosterUI the
            // action returns false, as nothing was pressed.
            BoosterUI* ui = s.GetBoosterUI();
            return ui && UI::KeyboardUIController::Press(ui->buttonCancel.get());
        },
        [c = Engine::Ref<BoosterUIController>(c)](BoosterShuffle&) {
            // This runs long after Build has returned, so it keeps a Ref and tests it before use.
            return c && UI::KeyboardUIController::Press(c->buttonConfirmBooster.get());
        });
    // Looks the button up at each call and gives null once the controller or the button is gone.
    keys.shown = [c = Engine::Ref<BoosterUIController>(c)]() -> Transform* {
        Engine::GameObject* go = c ? c->goButtonConfirmBooster.get() : nullptr;
        return go ? &go->transform() : nullptr;
    };
    // Both layer passes come last so that they cover everything built above.
    Utils::SetLayerRecursively(bar->gameObject(), Layers::BoosterUI);
    Utils::SetLayerRecursively(overlayCanvas->gameObject(), Layers::BoosterUI);
}

void BoosterSetup::WriteState(nlohmann::json& out) {
    // Without a controller the key is still written, as an empty array.
    nlohmann::json list = nlohmann::json::array();
    if (BoosterController* controller = BoosterController::Instance())
        for (Booster* b : Engine::Live(controller->Boosters())) {
            const BoosterUI* ui = b->GetBoosterUI();
            // The first match wins: a locked booster reads "locked" whatever else is set, and an
            // active one reads "active" even while its timer runs. With no BoosterUI a booster
            // cannot read "locked", and it is written as not interactable.
            const char* state = ui && ui->IsLocked ? "locked"
                                : b->IsActive      ? "active"
                                : b->startTimer    ? "cooldown"
                                                   : "idle";
            // The cooldown is held at zero or above and rounded to hundredths, so 3.14159 becomes
            // 314 / 100 = 3.14. It is 0 when no timer runs.
            list.push_back({{"type", std::string(ToString(b->GetBoosterType()))},
                            {"stock", UserData::Booster(b->GetBoosterType())},
                            {"state", state},
                            {"cooldown", b->startTimer ? std::round(std::max(0.0f, b->cooldownTimer) * 100) / 100 : 0.0f},
                            {"interactable", ui && ui->Interactable()}});
        }
    out["boosters"] = list;
}

}  // namespace Mintfall
