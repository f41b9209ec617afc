/*
 * Checks which elements a screen point hits, in what order, and what presses, moves and releases
 * do to buttons. A test builds canvases, forces a layout so the elements have their places, then
 * either reads the hit list by name or feeds the event system pointer steps and counts the button
 * callbacks. Most pointer steps are direct Process calls of pressed, released and position; the
 * last test sends them through Input and whole frames instead. The held press lives in the event
 * system between calls, so the order of the steps matters.
 */
#include "UiScene.h"

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::UI;
using namespace UiScene;

namespace {

using Engine::UI::Image;  // the screen element, not the pixel buffer

// The middle of a 1080x1920 screen, where elements with a zero offset are centred, so one point
// can hit a whole stack of them.
constexpr Vector2 Centre{540, 960};

class EventSystemTest : public ::testing::Test {
protected:
    Runtime rt;
    // Screen is static and outlives the fixture, so its state is put back before the next test
    // starts.
    void TearDown() override { Screen::Reset(); }

    // A press and its release are separate calls through here, so Ensure has to hand back the same
    // event system each time for the held press to be remembered.
    EventSystem& events() { return EventSystem::Ensure(); }

    // Keeps the order of the hit list, which is what the tests compare. A hit without an object
    // shows up as "?" in the failure text instead of dereferencing null.
    std::vector<std::string> NamesAt(Vector2 p) {
        std::vector<std::string> names;
        for (auto& r : events().RaycastAll(p)) names.push_back(r.gameObject ? r.gameObject->name : "?");
        return names;
    }
};

// The overlay elements share one centre, so a single ray crosses them all. The expected list then
// shows the rules together: the higher canvas order comes first, and within a canvas a later
// sibling comes before an earlier one and a child before its parent.
TEST_F(EventSystemTest, RayCastReportsEveryTargetTopmostFirst) {
    Canvas* high = MakeCanvas("high", 5);
    Canvas* low = MakeCanvas("low", 1);
    Image* a = MakeImage(low->transform(), "a", {}, {400, 400});
    MakeImage(a->transform(), "a1", {}, {200, 200});
    // A nested canvas that sorts itself draws above both roots.
    auto* liftedGo = GameObject::Create("lifted", &a->transform());
    liftedGo->AddComponent<RectTransform>();
    auto* lifted = liftedGo->AddComponent<Canvas>();
    // With this set, the 10 competes with the roots' 5 and 1, although the canvas hangs below an
    // element of "low".
    lifted->overrideSorting = true;
    lifted->sortingOrder = 10;
    MakeImage(liftedGo->transform(), "liftedImage", {}, {50, 50});
    MakeImage(low->transform(), "b", {}, {300, 300});
    // Same place and size as "b" but a later sibling, so it would be listed just before "b" if the
    // flag were ignored.
    MakeImage(low->transform(), "decoration", {}, {300, 300})->raycastTarget = false;
    Image* h = MakeImage(high->transform(), "h", {}, {100, 100});
    // Layer and tag are set only to check that the hit carries them; "h" is expected at index 1.
    h->gameObject().SetLayer(5);
    h->gameObject().SetTag("Booster");

    // A canvas drawn through a camera lies under every overlay.
    auto* camGo = GameObject::Create("camera");
    camGo->transform().SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    // The highest order in the scene, yet "board" is expected last: the order does not lift a
    // camera canvas above the overlays.
    Canvas* world = MakeCanvas("world", 100);
    world->renderMode = RenderMode::ScreenSpaceCamera;
    world->worldCamera = cam;
    world->planeDistance = 10;
    // Anchors from 0 to 1 with no size of its own make the board fill its canvas, so it answers
    // anywhere the canvas does.
    MakeRect(world->transform(), "board", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})->gameObject().AddComponent<Image>();
    Canvas::ForceUpdateCanvases();

    EXPECT_EQ(NamesAt(Centre), (std::vector<std::string>{"liftedImage", "h", "b", "a1", "a", "board"}));
    auto hits = events().RaycastAll(Centre);
    ASSERT_EQ(hits.size(), 6u);
    EXPECT_EQ(hits[1].layer, 5);
    EXPECT_EQ(hits[1].tag, "Booster");
    EXPECT_EQ(hits[1].sortingOrder, 5);
    EXPECT_EQ(hits[0].sortingOrder, 10);

    // Off the small elements only the large ones answer; off everything but
    // the board only the board; raising the low canvas puts it on top.
    EXPECT_EQ(NamesAt(Centre + Vector2{175, 0}), (std::vector<std::string>{"a", "board"}));
    // No layout is forced after this, so the ray has to read the order afresh. 7 passes the 5 of
    // "high" but not the 10 of the lifted canvas.
    low->sortingOrder = 7;
    EXPECT_EQ(NamesAt(Centre), (std::vector<std::string>{"liftedImage", "b", "a1", "a", "h", "board"}));
    // A camera canvas answers only inside its camera's viewport.
    cam->rect = {0.75f, 0, 0.25f, 1};
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(NamesAt({100, 960}), (std::vector<std::string>{}));
    EXPECT_EQ(NamesAt({1000, 960}), (std::vector<std::string>{"board"}));
    EXPECT_TRUE(events().IsPointerOverGameObject({1000, 960}));
    EXPECT_FALSE(events().IsPointerOverGameObject({100, 960}));
}

TEST_F(EventSystemTest, CanvasGroupsLetRaysThroughAndTurnInteractionOff) {
    Canvas* back = MakeCanvas("back", 0);
    MakeRect(back->transform(), "backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})->gameObject().AddComponent<Image>();
    Canvas* popup = MakeCanvas("popup", 1);
    // The group sits on the canvas object, so it governs both the window and the button inside it,
    // while the backdrop on the other canvas is outside its reach.
    auto* group = popup->gameObject().AddComponent<CanvasGroup>();
    Image* window = MakeImage(popup->transform(), "window", {}, {600, 600});
    Image* ok = MakeImage(window->transform(), "ok", {}, {200, 100});
    auto* button = ok->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(NamesAt(Centre), (std::vector<std::string>{"ok", "window", "backdrop"}));

    group->blocksRaycasts = false;
    EXPECT_EQ(NamesAt(Centre), (std::vector<std::string>{"backdrop"}));
    // A group that ignores its parents takes rays again below it.
    auto* inner = window->gameObject().AddComponent<CanvasGroup>();
    inner->ignoreParentGroups = true;
    EXPECT_EQ(NamesAt(Centre), (std::vector<std::string>{"ok", "window", "backdrop"}));
    // A disabled group counts as absent, so the outer group's blocksRaycasts = false applies to
    // the window again.
    inner->SetEnabled(false);
    EXPECT_EQ(NamesAt(Centre), (std::vector<std::string>{"backdrop"}));
    // A full tap, press then release. The ray passes the button and lands on the backdrop, which
    // has no click handler.
    events().Process(true, false, Centre);
    events().Process(false, true, Centre);
    EXPECT_EQ(clicks, 0);

    // Not interactable: the button still stops the ray but ignores the tap.
    group->blocksRaycasts = true;
    group->interactable = false;
    EXPECT_EQ(NamesAt(Centre).front(), "ok");
    // The button's own flag was never touched, so the false here comes from the group above it.
    EXPECT_FALSE(button->IsInteractable());
    events().Process(true, false, Centre);
    events().Process(false, true, Centre);
    EXPECT_EQ(clicks, 0);
    // The same tap now counts, which shows that the zero before came from the flag and not from a
    // tap that missed.
    group->interactable = true;
    events().Process(true, false, Centre);
    events().Process(false, true, Centre);
    EXPECT_EQ(clicks, 1);
}

// Callback totals of one case, written in field order: {1, 0, 2, 2} is one click on A, none on B,
// and two presses and two releases of A. The defaulted comparison covers every field, including
// ones added later.
struct Counts {
    int clickA = 0, clickB = 0, pressA = 0, releaseA = 0;
    bool operator==(const Counts&) const = default;
};

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOverTheSameButton) {
    Canvas* canvas = MakeCanvas();
    Image* imgA = MakeImage(canvas->transform(), "A", {-200, 0}, {200, 200});  // x 240..440
    Image* imgB = MakeImage(canvas->transform(), "B", {200, 0}, {200, 200});   // x 640..840
    auto* a = imgA->gameObject().AddComponent<Button>();
    auto* b = imgB->gameObject().AddComponent<Button>();
    Counts n;
    a->onClick.Add([&] { ++n.clickA; });
    b->onClick.Add([&] { ++n.clickB; });
    a->onPress.Add([&] { ++n.pressA; });
    a->onRelease.Add([&] { ++n.releaseA; });
    // A's label is what the pointer hits first; the press goes up to the button.
    MakeRect(imgA->transform(), "label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})->gameObject().AddComponent<Text>()->text =
        "A";
    Canvas::ForceUpdateCanvases();
    // Guards the premise of the cases below: if the label were not in front, they would no longer
    // show a press passing from a child up to its button.
    ASSERT_EQ(NamesAt({340, 960}).front(), "label");
    // The first two are the centres of A and B. Both buttons span y 860 to 1060, so y 1500 misses
    // them.
    const Vector2 onA{340, 960}, onB{740, 960}, nowhere{540, 1500};

    using Step = std::function<void(EventSystem&)>;
    // Steps are built with the table and run later, so each keeps its own copy of the point.
    auto press = [](Vector2 p) { return Step([p](EventSystem& e) { e.Process(true, false, p); }); };
    auto move = [](Vector2 p) { return Step([p](EventSystem& e) { e.Process(false, false, p); }); };
    auto release = [](Vector2 p) { return Step([p](EventSystem& e) { e.Process(false, true, p); }); };
    // Sliding off a held button releases it and sliding back presses it again, hence two presses
    // and two releases but one click in the third case. A press that began elsewhere does not take
    // hold of A when it moves there, so the fourth case counts nothing.
    const struct {
        const char* what;
        bool aInteractable;
        std::vector<Step> steps;
        Counts expected;
    } cases[] = {
        {"tap on A", true, {press(onA), release(onA)}, {1, 0, 1, 1}},
        {"press A, release on B", true, {press(onA), move(onB), release(onB)}, {0, 0, 1, 1}},
        {"slide off A and back", true, {press(onA), move(nowhere), move(onA), release(onA)}, {1, 0, 2, 2}},
        {"press elsewhere, release on A", true, {press(nowhere), move(onA), release(onA)}, {0, 0, 0, 0}},
        {"A not interactable", false, {press(onA), release(onA)}, {0, 0, 0, 0}},
        {"tap on B", true, {press(onB), release(onB)}, {0, 1, 0, 0}},
    };
    for (auto& c : cases) {
        // The handlers hold a reference to this one object, so it is cleared in place and not
        // replaced by a new one per case.
        n = {};
        a->interactable = c.aInteractable;
        for (auto& s : c.steps) s(events());
        EXPECT_EQ(n, c.expected) << c.what << ": " << n.clickA << n.clickB << n.pressA << n.releaseA;
        // The cases share one event system, so a handler still held here would leak into the next
        // case.
        EXPECT_EQ(events().pressedHandler(), nullptr) << c.what;
    }
}

TEST_F(EventSystemTest, TapsFromInputReachButtonsAndTintThem) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage(canvas->transform(), "retry", {}, {200, 200});
    auto* button = img->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    // Only a press, with no release, so the button stays held through the frames that follow.
    Input::InjectPress(Centre);
    rt.RunFrames(10);  // longer than the tint's fade
    EXPECT_TRUE(events().IsPointerOverGameObject());
    EXPECT_TRUE(button->IsPressed());
    // The tint is kept apart from the image's colour, so it can come and go without losing the
    // colour set on the image.
    EXPECT_EQ(img->stateTint(), button->colors.pressedColor);
    EXPECT_EQ(img->color, Color::White()) << "the authored colour stays";
    Input::InjectRelease(Centre);
    rt.Step();
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    rt.RunFrames(10);
    EXPECT_EQ(img->stateTint(), button->colors.disabledColor);
    // Two frames give the press and the release time to be handled; the count must stay at the one
    // click from before.
    Input::InjectTap(Centre);
    rt.RunFrames(2);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
