#include "scenes/LessonSetup.h"

#include "core/Layers.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/art/GameArt.h"
#include "scenes/art/InterfaceArt.h"
#include "services/SecurePrefs.h"
#include "ui/HighlightOverlayController.h"
#include "ui/IconHandUI.h"
#include "ui/OverlayUI.h"
#include "ui/PortraitCanvasFit.h"
#include "ui/Tutorial.h"
#include "ui/TutorialGameplay.h"
#include "ui/TutorialObstacles.h"
#include "ui/TutorialTray.h"

#include <algorithm>
#include <functional>

namespace Mintfall {

using namespace Engine;
using Engine::UI::RectTransform;

namespace {

const Color DimmerColour = Color::Hex(0x0a1230);
// Where the fingertip is in the hand picture (192 × 256, 0..1 from the bottom left).
constexpr Vector2 HandFingertip{82.0f / 192, 1 - 14.0f / 256};
constexpr Vector2 HandSize{150, 200};
const Color PanelInk = Color::Hex(0x6b3e1a);
const Color TitleInk = Color::Hex(0xb2481b);

// Where an instruction sits: near the top under the level bar, or in the
// middle of the board when what it points at is low on the screen.
enum class Place { Top, Middle };

struct Lesson {
    const char* key;
    int level;
    const char* title;
    const char* text;
    Place place;
    std::function<TutorialGeneral*(GameObject&)> make;
};

template <class T>
std::function<TutorialGeneral*(GameObject&)> Make() {
    return [](GameObject& go) -> TutorialGeneral* { return go.AddComponent<T>(); };
}

// The level guide (assets/levels/README.md) plans which level teaches what.
const std::vector<Lesson>& Plan() {
    static const std::vector<Lesson> plan{
        {"tutorial_first_tap", 1, "TAP A PILE",
         "Tap the shining pile: its coins jump down into the tray. Eight coins of the tray's colour make a match!",
         Place::Top, Make<TutorialGameplay>()},
        {"tutorial_tray", 2, "WATCH THE TRAY",
         "Coins that are not the match colour wait in this tray. If all its slots fill up, the level is lost!",
         Place::Middle, Make<TutorialTray>()},
        {"tutorial_jail_cell", 7, "LOCKED PILES",
         "A cage keeps its pile locked. Take the piles next to the cage to break it and set the pile free!",
         Place::Top, Make<TutorialObstacleJailCell>()},
        {"tutorial_grass", 11, "GRASS",
         "Grass hides the colour of the coins under it. Take the piles next to it to clear it away!",
         Place::Top, Make<TutorialObstacleGrass>()},
        {"tutorial_fake_coin", 16, "FAKE COINS",
         "Grey coins never match. Take a pile next to one and it drops into your tray, taking a slot until a match "
         "clears it!",
         Place::Top, Make<TutorialObstacleFakeCoin>()},
        {"tutorial_box", 21, "CRATES",
         "Crates are in the way. Take the piles next to a crate to crack it, then break it apart!", Place::Top,
         Make<TutorialObstacleBox>()},
    };
    return plan;
}

UI::Text* PanelText(Transform& parent, const char* name, const std::string& text, int size, Vector2 at,
                    Vector2 box, Color colour) {
    auto* go = GameObject::Create(name, &parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(box);
    rt->SetAnchoredPosition(at);
    auto* t = go->AddComponent<UI::Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = true;
    t->color = colour;
    t->alignment = UI::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = size * 2 / 3;
    t->resizeTextMaxSize = size;
    return t;
}

// A popup-style card with a title and a line or two of instruction.
GameObject* InstructionPanel(Transform& parent, const Lesson& lesson) {
    auto* go = GameObject::Create("GoInstruction", &parent);
    auto* rt = go->AddComponent<RectTransform>();
    const bool top = lesson.place == Place::Top;
    rt->SetAnchors({0.5f, top ? 1.0f : 0.5f}, {0.5f, top ? 1.0f : 0.5f});
    rt->SetPivot({0.5f, top ? 1.0f : 0.5f});
    rt->SetSizeDelta({940, 360});
    rt->SetAnchoredPosition({0, top ? -250.0f : 80.0f});
    auto* card = go->AddComponent<UI::Image>();
    card->sprite = Sprite::From(GameArt::Get("panel"));
    const float c = InterfaceArt::PanelCorner;
    card->sprite.border = {c, c, c, c};
    card->type = UI::Image::Type::Sliced;
    card->raycastTarget = false;
    PanelText(go->transform(), "Title", lesson.title, 64, {0, 105}, {820, 90}, TitleInk);
    PanelText(go->transform(), "Text", lesson.text, 46, {0, -40}, {820, 190}, PanelInk);
    return go;
}

Camera* AddCamera(GameObject& go, uint32_t mask, float depth, float size) {
    auto* cam = go.AddComponent<Camera>();
    cam->cullingMask = mask;
    cam->depth = depth;
    cam->clearFlags = CameraClearFlags::Depth;
    cam->orthographicSize = size;
    return cam;
}

UI::Canvas* RootCanvas(const char* name, int sortingOrder) {
    auto* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<UI::CanvasScaler>()->referenceResolution = {1080, 1920};
    go->AddComponent<PortraitCanvasFit>();
    auto* canvas = go->AddComponent<UI::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

}  // namespace

LessonSetup::Lessons LessonSetup::Build(Camera& boardCamera, HighlightOverlayController& highlight) {
    Runtime::ConstructionScope scope(Runtime::Instance());
    Lessons out;
    Transform& board = boardCamera.gameObject().transform();

    out.dimmerCamera = AddCamera(*GameObject::Create("Lesson Dimmer Camera", &board), 0, DimmerCameraDepth,
                                 boardCamera.orthographicSize);
    out.highlightCamera = AddCamera(*GameObject::Create("Highlight Camera", &board),
                                    LayerMask::Bit(Layers::Highlight), HighlightCameraDepth,
                                    boardCamera.orthographicSize);

    UI::Canvas* dimmerCanvas = RootCanvas("Lesson Dimmer", 0);
    dimmerCanvas->renderMode = UI::RenderMode::ScreenSpaceCamera;
    dimmerCanvas->worldCamera = out.dimmerCamera;
    auto* dimmerGo = GameObject::Create("ImageOverlay", &dimmerCanvas->transform());
    auto* rt = dimmerGo->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* image = dimmerGo->AddComponent<UI::Image>();
    image->color = Color(DimmerColour.r, DimmerColour.g, DimmerColour.b, DimmerOpacity);
    image->raycastTarget = false;
    out.dimmer = dimmerGo->AddComponent<OverlayUI>();
    out.dimmer->imageOverlay = image;

    out.canvas = RootCanvas("Lessons", LessonSortingOrder);
    // The panels go under the hand, which points over them.
    auto* panels = GameObject::Create("Tutorials", &out.canvas->transform());
    auto* panelsRect = panels->AddComponent<RectTransform>();
    panelsRect->SetAnchors({0, 0}, {1, 1});
    panelsRect->SetSizeDelta({0, 0});
    auto* handGo = GameObject::Create("IconHand", &out.canvas->transform());
    auto* handRect = handGo->AddComponent<RectTransform>();
    handRect->SetAnchors({0, 0}, {0, 0});
    handRect->SetPivot(HandFingertip);
    handRect->SetSizeDelta(HandSize);
    auto* hand = handGo->AddComponent<UI::Image>();
    hand->sprite = Sprite::From(GameArt::Get("hand"));
    hand->raycastTarget = false;
    out.hand = out.canvas->gameObject().AddComponent<IconHandUI>();
    out.hand->iconHand = hand;
    out.hand->canvas = out.canvas;

    for (const Lesson& lesson : Plan()) {
        auto* go = GameObject::Create(lesson.key, &panels->transform());
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        TutorialGeneral* tutorial = lesson.make(*go);
        tutorial->id = lesson.key;
        tutorial->levelNumberToRun = lesson.level;
        tutorial->goInstruction = InstructionPanel(go->transform(), lesson);
        if (auto* gameplay = dynamic_cast<TutorialGameplay*>(tutorial)) gameplay->iconHandUI = out.hand;
        out.tutorials.push_back(tutorial);
    }

    highlight.highlightCamera = out.highlightCamera;
    highlight.overlay = out.dimmer;
    return out;
}

const std::vector<std::string>& LessonSetup::LessonKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const Lesson& lesson : Plan()) k.emplace_back(lesson.key);
        return k;
    }();
    return keys;
}

void LessonSetup::WriteState(nlohmann::json& out) {
    nlohmann::json showing = nullptr;
    if (Runtime::HasInstance())
        for (Tutorial* t : FindObjectsOfType<Tutorial>())
            if (t->IsShowing()) showing = t->id;
    nlohmann::json completed = nlohmann::json::array();
    if (Oriel::SecurePrefs::IsInitialized()) {
        std::vector<std::string> keys = LessonKeys();
        std::sort(keys.begin(), keys.end());
        for (const std::string& key : keys)
            if (Tutorial::IsCompleted(key)) completed.push_back(key);
    }
    out["tutorial"] = {{"showing", showing}, {"completed", completed}};
}

}  // namespace Mintfall
