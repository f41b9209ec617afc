/*
 * Builds the scene side of the tutorials: two extra cameras, a dimming canvas, a canvas with
 * instruction cards and a pointing hand, and one lesson component for each key. Lessons tied to a
 * level come from a fixed plan, and the booster lessons are added after it. Build makes everything
 * in one construction scope, then gives the dimmer and the highlight camera to the highlight
 * controller and returns the pointers. The keys serve as object names, lesson ids and names for
 * looking up completion, so Build, LessonKeys and WriteState must agree on them.
 */
#include "scenes/LessonSetup.h"

#include "core/Layers.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/PanelKit.h"
#include "scenes/art/GameArt.h"
#include "services/SecurePrefs.h"
#include "ui/HeapClearPlacement.h"
#include "ui/HighlightOverlayController.h"
#include "ui/IconHandUI.h"
#include "ui/OverlayUI.h"
#include "ui/PopupKeys.h"
#include "ui/Tutorial.h"
#include "ui/TutorialBoosterExtraSpace.h"
#include "ui/TutorialBoosterShuffle.h"
#include "ui/TutorialBoosterUndo.h"
#include "ui/TutorialGameplay.h"
#include "ui/TutorialObstacles.h"
#include "ui/TutorialTray.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

namespace Mintfall {

using namespace Engine;
using Engine::UI::RectTransform;

namespace {

// Where the fingertip is in the hand picture (192 × 256, 0..1 from the bottom left).
constexpr Vector2 HandFingertip{82.0f / 192, 1 - 14.0f / 256};
constexpr Vector2 HandSize{150, 200};
const Color TitleInk = Color::Hex(0xb2481b);

// Where an instruction sits: near the top under the level bar, or in the
// middle of the board when what it points at is low on the screen.
enum class Place { Top, Middle };

// One row of the plan, turned into an object by the loop in Build: key becomes the lesson's id,
// level the level it runs on, and make adds the lesson's own component type.
struct Lesson {
    const char* key;
    int level;
    const char* title;
    const char* text;
    Place place;
    std::function<TutorialGeneral*(GameObject&)> make;
};

// Wraps a component type in a function of one common signature, so the plan can hold lessons of
// different classes in a single list.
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

// The booster lessons run where the booster configuration introduces each kind.
constexpr const char* UndoKey = "tutorial_booster_undo";
constexpr const char* ExtraSpaceKey = "tutorial_booster_extra_space";
constexpr const char* ShuffleKey = "tutorial_booster_shuffle";

// Clearing only depth lets the camera draw over the picture made so far instead of wiping it.
// Cameras draw in rising depth, so the highlight camera needs a greater depth than the dimmer, or
// the highlighted objects would be darkened too.
Camera* AddCamera(GameObject& go, uint32_t mask, float depth, float size) {
    auto* cam = go.AddComponent<Camera>();
    cam->cullingMask = mask;
    cam->depth = depth;
    cam->clearFlags = CameraClearFlags::Depth;
    cam->orthographicSize = size;
    return cam;
}

// A card in the look of the game's popups, with a title and a line or two of
// instruction. Nothing of it takes taps: they belong to the board.
GameObject* InstructionPanel(Transform& parent, const char* title, const char* text, Place place) {
    const bool top = place == Place::Top;
    const Vector2 anchor{0.5f, top ? 1.0f : 0.5f};
    constexpr Vector2 TopPosition{0, -250};
    constexpr Vector2 MiddlePosition{0, 80};
    RectTransform* rt = PanelKit::Placed(parent, "GoInstruction", top ? TopPosition : MiddlePosition, {940, 360}, anchor, anchor);
    // A card in the middle is given both positions, so its placement component can choose between
    // them. A top card gets no such component and keeps the position set above.
    if (!top) {
        auto* placement = rt->gameObject().AddComponent<Mintfall::UI::HeapClearPlacement>();
        placement->middlePosition = MiddlePosition;
        placement->topPosition = TopPosition;
    }
    Engine::UI::Image* card = PanelKit::PanelBody(rt->transform(), {0, 0}, {940, 360});
    card->raycastTarget = false;
    // The title may shrink from 64 down to 42 to fit its box, and the text below from 46 down to
    // 30.
    PanelKit::Label(rt->transform(), "Title", title, 64, {0, 105}, {820, 90}, TitleInk)->resizeTextMinSize = 42;
    PanelKit::Label(rt->transform(), "Text", text, 46, {0, -40}, {820, 190}, PanelKit::PanelInk)
        ->resizeTextMinSize = 30;
    return &rt->gameObject();
}

}  // namespace

LessonSetup::Lessons LessonSetup::Build(Camera& boardCamera, HighlightOverlayController& highlight) {
    Runtime::ConstructionScope scope(Runtime::Instance());
    Lessons out;
    Transform& board = boardCamera.gameObject().transform();

    // Both cameras are children of the board camera's object and copy its orthographic size, so
    // their view lines up with the board. A mask of 0 selects no scene layers: this camera exists
    // to carry the dimming canvas.
    out.dimmerCamera = AddCamera(*GameObject::Create("Lesson Dimmer Camera", &board), 0, DimmerCameraDepth,
                                 boardCamera.orthographicSize);
    out.highlightCamera = AddCamera(*GameObject::Create("Highlight Camera", &board),
                                    LayerMask::Bit(Layers::Highlight), HighlightCameraDepth,
                                    boardCamera.orthographicSize);

    Engine::UI::Canvas* dimmerCanvas = PanelKit::RootCanvas(nullptr, "Lesson Dimmer", 0);
    dimmerCanvas->renderMode = Engine::UI::RenderMode::ScreenSpaceCamera;
    dimmerCanvas->worldCamera = out.dimmerCamera;
    Engine::UI::Image* image = PanelKit::Dim(dimmerCanvas->transform(), "ImageOverlay", DimmerOpacity);
    // Taps go through to the board: a lesson is put away by a tap there.
    image->raycastTarget = false;
    GameObject* dimmerGo = &image->gameObject();
    out.dimmer = dimmerGo->AddComponent<OverlayUI>();
    out.dimmer->imageOverlay = image;

    out.canvas = PanelKit::RootCanvas(nullptr, "Lessons", LessonSortingOrder);
    // The panels go under the hand, which points over them.
    Transform& panels = PanelKit::Stretched(out.canvas->transform(), "Tutorials")->transform();
    auto* handGo = GameObject::Create("IconHand", &out.canvas->transform());
    auto* handRect = handGo->AddComponent<RectTransform>();
    handRect->SetAnchors({0, 0}, {0, 0});
    // With the pivot on the fingertip, placing the hand at a point puts the fingertip there, not
    // the middle of the picture. In the 150 × 200 rect the pivot lies about 64 from the left
    // (0.427 × 150) and 189 from the bottom (0.945 × 200).
    handRect->SetPivot(HandFingertip);
    handRect->SetSizeDelta(HandSize);
    auto* hand = handGo->AddComponent<Engine::UI::Image>();
    hand->sprite = Sprite::From(GameArt::Get("hand"));
    hand->raycastTarget = false;
    out.hand = out.canvas->gameObject().AddComponent<IconHandUI>();
    out.hand->iconHand = hand;
    out.hand->canvas = out.canvas;

    for (const Lesson& lesson : Plan()) {
        GameObject* go = &PanelKit::Stretched(panels, lesson.key)->gameObject();
        TutorialGeneral* tutorial = lesson.make(*go);
        tutorial->id = lesson.key;
        tutorial->levelNumberToRun = lesson.level;
        tutorial->goInstruction = InstructionPanel(go->transform(), lesson.title, lesson.text, lesson.place);
        // The cast gives null for lessons of other classes, which therefore get no hand here.
        if (auto* gameplay = dynamic_cast<TutorialGameplay*>(tutorial)) gameplay->iconHandUI = out.hand;
        out.tutorials.push_back(tutorial);
    }

    // Does what the booster lessons share and returns the lesson with its concrete type, so the
    // caller can go on to set that class's own cards. No level number is set here, unlike in the
    // loop above.
    auto boosterLesson = [&](const char* key, auto* lesson) {
        lesson->id = key;
        lesson->iconHand = out.hand;
        out.tutorials.push_back(lesson);
        return lesson;
    };
    {
        GameObject* go = &PanelKit::Stretched(panels, UndoKey)->gameObject();
        auto* undo = boosterLesson(UndoKey, go->AddComponent<TutorialBoosterUndo>());
        undo->textDescription = InstructionPanel(go->transform(), "UNDO",
                                                 "Took the wrong pile? Tap UNDO below to put it back where it was!",
                                                 Place::Top)
                                    ->GetComponent<RectTransform>();
    }
    {
        GameObject* go = &PanelKit::Stretched(panels, ExtraSpaceKey)->gameObject();
        auto* extra = boosterLesson(ExtraSpaceKey, go->AddComponent<TutorialBoosterExtraSpace>());
        extra->rectInstructionStuck =
            InstructionPanel(go->transform(), "ALMOST FULL!",
                             "Only a few slots are left in your tray. Here is a booster that makes room!", Place::Top)
                ->GetComponent<RectTransform>();
        extra->rectInstructionExtraSpaceDisabled =
            InstructionPanel(go->transform(), "EXTRA SLOTS CLOSING",
                             "Your tray has room again, so the three extra slots close. Their coins stay in the tray.",
                             Place::Top)
                ->GetComponent<RectTransform>();
    }
    boosterLesson(ShuffleKey, PanelKit::Stretched(panels, ShuffleKey)->gameObject().AddComponent<TutorialBoosterShuffle>());

    // A lesson's message is put away by Esc, Enter or Space as by the tap it waits for.
    for (Tutorial* lesson : out.tutorials) {
        auto dismiss = [](Tutorial& t) { return t.DismissMessage(); };
        Mintfall::UI::PopupKeys& keys = Mintfall::UI::PopupKeys::Declare<Tutorial>(*lesson, [](Tutorial& t) { return t.ShowsModalMessage(); }, dismiss, dismiss);
        // Asked anew on each call, because the card can change while a lesson runs: the extra
        // space lesson has two. The answer is null when the lesson is gone or shows no card.
        keys.shown = [t = Ref<Tutorial>(lesson)]() -> Transform* {
            GameObject* panel = t ? t->ShownInstruction() : nullptr;
            return panel ? &panel->transform() : nullptr;
        };
    }

    highlight.highlightCamera = out.highlightCamera;
    highlight.overlay = out.dimmer;
    return out;
}

// The list is built once, on the first call, in the order in which Build adds the lessons: the six
// of the plan, then undo, extra space and shuffle.
const std::vector<std::string>& LessonSetup::LessonKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const Lesson& lesson : Plan()) k.emplace_back(lesson.key);
        k.emplace_back(UndoKey);
        k.emplace_back(ExtraSpaceKey);
        k.emplace_back(ShuffleKey);
        return k;
    }();
    return keys;
}

// Can be called before the runtime or the preferences exist: "showing" then stays null and
// "completed" an empty array, which looks the same as no lesson finished. If several lessons were
// showing, the last one found would be reported.
void LessonSetup::WriteState(nlohmann::json& out) {
    nlohmann::json showing = nullptr;
    if (Runtime::HasInstance())
        for (Tutorial* t : FindObjectsOfType<Tutorial>())
            if (t->IsShowing()) showing = t->id;
    nlohmann::json completed = nlohmann::json::array();
    if (Oriel::SecurePrefs::IsInitialized()) {
        // A copy, because the shared list is const and must keep its order; sorting makes the
        // output independent of the plan's order.
        std::vector<std::string> keys = LessonKeys();
        std::sort(keys.begin(), keys.end());
        for (const std::string& key : keys)
            if (Tutorial::IsCompleted(key)) completed.push_back(key);
    }
    out["tutorial"] = {{"showing", showing}, {"completed", completed}};
}

}  // namespace Mintfall
