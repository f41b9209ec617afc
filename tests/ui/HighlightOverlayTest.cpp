// The dimmer, the lifting of board objects above it and the pointing hand.
#include "core/Layers.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/GrayscaleModifier.h"
#include "ui/HighlightOverlayController.h"
#include "ui/IconHandUI.h"
#include "ui/OverlayUI.h"

#include <gtest/gtest.h>

using namespace Engine;
using Mintfall::GrayscaleModifier;
using Mintfall::HighlightOverlayController;
using Mintfall::IconHandUI;
using Mintfall::Layers;
using Mintfall::OverlayUI;

namespace {

// Rounds to the nearest frame at 60 frames a second: 0.25 s gives 15.5, cut to 15, and 0.35 s
// gives 21. The half added first keeps a float product just under a whole number from losing a
// frame.
int FramesFor(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }

UI::Canvas* OverlayCanvas(const char* name) {
    auto* go = GameObject::Create(name);
    go->AddComponent<UI::RectTransform>();
    go->AddComponent<UI::CanvasScaler>();
    return go->AddComponent<UI::Canvas>();
}

// Anchors in opposite corners with a zero size delta make the rectangle take its parent's size,
// whatever that is. The colour is black, so alpha alone sets how dark it looks.
UI::Image* FullScreen(Transform& parent, const char* name, float alpha) {
    auto* go = GameObject::Create(name, &parent);
    auto* rt = go->AddComponent<UI::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* img = go->AddComponent<UI::Image>();
    img->color = Color(0, 0, 0, alpha);
    return img;
}

// A board camera and a highlight camera that share out the layers, plus a dimmer on an overlay
// canvas. The controller under test works on the highlight camera and the dimmer; tests add their
// own objects with Piece and advance time through rt.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Layers::Register();
        Screen::SetSize(1080, 1920);
        // Stays open to the end of SetUp, so the fields assigned after each AddComponent are in
        // place by the time it closes.
        Runtime::ConstructionScope scope(rt);
        board = GameObject::Create("Main Camera")->AddComponent<Camera>();
        board->gameObject().SetTag("MainCamera");
        board->orthographicSize = 9;
        // The two masks complement each other: moving an object to the Highlight layer takes it
        // from this camera and gives it to the highlight camera, whose greater depth draws it
        // later.
        board->cullingMask = LayerMask::Everything & ~LayerMask::Bit(Layers::Highlight);
        highlightCamera = GameObject::Create("Highlight Camera")->AddComponent<Camera>();
        highlightCamera->cullingMask = LayerMask::Bit(Layers::Highlight);
        highlightCamera->depth = 3;

        UI::Canvas* canvas = OverlayCanvas("Lessons");
        // The alpha given here matters: the overlay takes it as its default opacity, which the
        // first test reads back as 0.7.
        dimmer = FullScreen(canvas->transform(), "Dimmer", 0.7f);
        overlay = dimmer->gameObject().AddComponent<OverlayUI>();
        overlay->imageOverlay = dimmer;

        highlight = GameObject::Create("Controllers")->AddComponent<HighlightOverlayController>();
        highlight->highlightCamera = highlightCamera;
        highlight->overlay = overlay;
    }
    // The size was set through a static call and not on rt, so it is put back here before another
    // test runs.
    void TearDown() override { Screen::Reset(); }

    // Without a parent the object becomes a root. The layer is set on this object alone, so a
    // child created later keeps the layer passed for it.
    GameObject* Piece(const char* name, int layer, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        go->SetLayer(layer);
        return go;
    }

    Runtime rt;
    Camera* board = nullptr;
    Camera* highlightCamera = nullptr;
    UI::Image* dimmer = nullptr;
    OverlayUI* overlay = nullptr;
    HighlightOverlayController* highlight = nullptr;
};

TEST_F(OverlayTest, TheDimmerStartsHiddenAndFadesInAndOutOnRealTime) {
    // No frame has run yet, so the dimmer must already be hidden when SetUp returns.
    EXPECT_FALSE(dimmer->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(overlay->defaultOpacity, 0.7f);

    // A paused board (time scale 0) does not hold the dimmer back.
    Time::SetTimeScale(0);
    overlay->Show(0.25f);
    rt.Step();
    EXPECT_TRUE(dimmer->gameObject().activeSelf());
    EXPECT_LT(dimmer->color.a, 0.7f);
    // Together with the single step above this makes 16 frames, one more than the 15 of the fade,
    // so the end value has been reached.
    rt.RunFrames(FramesFor(0.25f));
    EXPECT_NEAR(dimmer->color.a, 0.7f, 1e-4f);

    // A hide during the fade-in takes over from where the fade-in was.
    overlay->ShowDarkerOverlay(0.5f);
    // 10 of the 30 frames of a half-second fade, so the alpha is still on its way when Hide
    // interrupts it.
    rt.RunFrames(10);
    const float midway = dimmer->color.a;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, OverlayUI::DarkerDefaultOpacity);
    int updates = 0;
    // The callback runs on the updates of the fade, not once at its end: at least 14 calls are
    // expected from a fade of 15 frames.
    overlay->Hide(0.25f, [&updates] { ++updates; });
    rt.RunFrames(FramesFor(0.25f) + 1);
    EXPECT_FLOAT_EQ(dimmer->color.a, 0);
    EXPECT_FALSE(dimmer->gameObject().activeSelf());
    EXPECT_GE(updates, FramesFor(0.25f) - 1);
    Time::SetTimeScale(1);

    // No frame runs between these calls and their checks, so both must set the active flag and the
    // alpha themselves instead of starting a fade.
    overlay->ShowImmediate();
    EXPECT_TRUE(dimmer->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(dimmer->color.a, 0.7f);
    overlay->HideImmediate();
    EXPECT_FALSE(dimmer->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(dimmer->color.a, 0);
}

TEST_F(OverlayTest, LiftedObjectsGoBackToTheLayerTheyFirstHadWithEveryDescendant) {
    GameObject* pile = Piece("Pile", Layers::Default);
    GameObject* grassy = Piece("GrassyCoin", Layers::Destructible, &pile->transform());
    GameObject* cage = Piece("Cage", Layers::Destructible);
    GameObject* gate = Piece("Gate", Layers::Collect, &cage->transform());
    GameObject* gone = Piece("Gone", Layers::Default);

    // The null entry must be skipped, and "gone" is destroyed below while its layer is still
    // recorded, so the reset has to cope with objects that no longer exist.
    highlight->SetObjectsToHighlight({pile, gone, nullptr});
    // Only the cage itself changes layer here; its gate stays on Collect until the reset.
    highlight->SetObjectsToHighlightNonRecursive({cage});
    EXPECT_EQ(pile->layer(), Layers::Highlight);
    EXPECT_EQ(grassy->layer(), Layers::Highlight);
    EXPECT_EQ(cage->layer(), Layers::Highlight);
    EXPECT_EQ(gate->layer(), Layers::Collect) << "the non-recursive lift leaves children where they are";

    // Lifted twice: the layer of the first time is the one kept.
    highlight->SetObjectsToHighlight({pile});
    rt.DestroyImmediate(gone);
    highlight->ResetObjectsToHighlight();
    EXPECT_EQ(pile->layer(), Layers::Default);
    EXPECT_EQ(grassy->layer(), Layers::Default) << "descendants take the parent's recorded layer";
    // The reset writes the recorded layer to the whole subtree, also after a non-recursive lift.
    // The gate was never lifted, yet it moves from Collect to the cage's Destructible.
    EXPECT_EQ(cage->layer(), Layers::Destructible);
    EXPECT_EQ(gate->layer(), Layers::Destructible);
    // The reset also forgets its records, so a later lift starts by recording afresh.
    EXPECT_FALSE(highlight->IsHighlighted(*pile));
}

TEST_F(OverlayTest, HideFadesAtOnceAndPutsObjectsBackOnlyAfterTheFadeAndAnyAddedDelay) {
    GameObject* first = Piece("First", Layers::Default);
    GameObject* second = Piece("Second", Layers::Default);
    highlight->SetObjectsToHighlight({first});
    // Lifts a whole layer by adding its bit to the highlight camera's mask; the objects on it keep
    // their layer. The reset takes the bit out again, as the mask check further down shows.
    highlight->SetLayerToHighlight(Layers::Stack);
    EXPECT_TRUE(highlightCamera->cullingMask & LayerMask::Bit(Layers::Stack));
    highlight->Show(0.25f);
    rt.RunFrames(FramesFor(0.25f) + 1);
    ASSERT_NEAR(dimmer->color.a, 0.7f, 1e-4f);

    // The delay applies to the returned reset and not to the fade: the dimmer is gone after 0.25
    // s, while the objects wait for 0.25 + 0.1 = 0.35 s.
    highlight->Hide(0.25f).SetDelay(0.1f);
    rt.RunFrames(5);
    EXPECT_LT(dimmer->color.a, 0.7f) << "the fade is not delayed";
    // Lifted while the reset is pending: it drops back with the others.
    highlight->SetObjectsToHighlight({second});
    // 21 frames make 0.35 s. With the 5 already run this stops at frame 19: past the 15-frame
    // fade, two short of the reset. The 3 frames after that reach frame 22, just beyond it.
    rt.RunFrames(FramesFor(0.35f) - 5 - 2);
    EXPECT_EQ(first->layer(), Layers::Highlight);
    EXPECT_FALSE(dimmer->gameObject().activeSelf());
    rt.RunFrames(3);
    EXPECT_EQ(first->layer(), Layers::Default);
    EXPECT_EQ(second->layer(), Layers::Default);
    EXPECT_EQ(highlightCamera->cullingMask, LayerMask::Bit(Layers::Highlight));

    highlight->SetObjectsToHighlight({first});
    highlight->ShowImmediate();
    // Does both halves of Hide in the call itself: no frame runs before the layer and the dimmer
    // are checked.
    highlight->HideImmediate();
    EXPECT_EQ(first->layer(), Layers::Default);
    EXPECT_FALSE(dimmer->gameObject().activeSelf());
}

TEST_F(OverlayTest, TheHighlightCameraFramesTheBoardLikeTheBoardCamera) {
    rt.Step();
    EXPECT_FLOAT_EQ(highlightCamera->orthographicSize, 9);
    // Changing the size after the first step shows that it is copied again as frames run, not once
    // at the start. A board camera that zooms would otherwise drift apart from the lifted objects.
    board->orthographicSize = 11.5f;
    rt.Step();
    EXPECT_FLOAT_EQ(highlightCamera->orthographicSize, 11.5f);
    EXPECT_EQ(highlight->Camera(), highlightCamera);
}

// Adds a second canvas with the hand to the scene above. IconHandUI sits on the canvas and the
// image on a child, so switching the image off leaves the component's own object active.
class HandTest : public OverlayTest {
protected:
    void SetUp() override {
        // The base goes first: it sets the screen size and builds the board camera that the
        // world-point test relies on. Its construction scope has closed by the time the one below
        // opens.
        OverlayTest::SetUp();
        Runtime::ConstructionScope scope(rt);
        canvas = OverlayCanvas("Hand");
        auto* go = GameObject::Create("IconHand", &canvas->transform());
        go->AddComponent<UI::RectTransform>()->SetSizeDelta({100, 130});
        image = go->AddComponent<UI::Image>();
        hand = canvas->gameObject().AddComponent<IconHandUI>();
        hand->iconHand = image;
        hand->canvas = canvas;
    }
    UI::Canvas* canvas = nullptr;
    UI::Image* image = nullptr;
    IconHandUI* hand = nullptr;
};

// One round lasts the duration plus 1.55 s, here 0.3 + 1.55 = 1.85 s or 111 frames. The test
// samples two rounds at fixed moments, then looks at the beginning of a third.
TEST_F(HandTest, ATapLoopRepeatsEveryDurationPlusOnePointFiveFiveSecondsUntilHidden) {
    EXPECT_FALSE(image->gameObject().activeSelf());
    hand->AnimateTap(0.3f);
    // Alpha along one round: coming down, pressed, lifted away, waiting.
    struct Moment {
        float at;
        float alpha;
        float scale;
    };
    // With a duration of 0.3 the hand is down at 0.3 s with scale 1.2, pressed at 0.8 s with scale
    // 1 and gone at 1.35 s. At 1.8 s it is still waiting, 0.05 s before the round ends.
    const Moment round[] = {{0.3f, 1, 1.2f}, {0.3f + 0.5f, 1, 1}, {0.3f + 0.55f + 0.5f, 0, 1.2f}, {1.8f, 0, 1.2f}};
    int frame = 0;
    for (int loop = 0; loop < 2; ++loop)
        for (const Moment& m : round) {
            // Counted from the start of the animation and not from the previous sample, so
            // rounding does not add up. The first round is sampled at frames 18, 48, 81 and 108,
            // the second at 129, 159, 192 and 219.
            const int due = FramesFor(1.85f * static_cast<float>(loop) + m.at);
            rt.RunFrames(due - frame);
            frame = due;
            EXPECT_TRUE(image->gameObject().activeSelf());
            EXPECT_NEAR(image->color.a, m.alpha, 0.02f) << "loop " << loop << " at " << m.at;
            EXPECT_NEAR(image->transform().localScale().x, m.scale, 0.03f) << "loop " << loop << " at " << m.at;
        }
    // The next round starts again from nothing.
    rt.RunFrames(FramesFor(1.85f * 2 + 0.05f) - frame);
    EXPECT_LT(image->color.a, 0.2f);
    EXPECT_LT(image->transform().localScale().x, 0.5f);

    // A new loop replaces the running one; hiding ends it for good.
    hand->AnimateTap(1);
    EXPECT_TRUE(hand->IsLooping());
    hand->Hide();
    EXPECT_FALSE(hand->IsLooping());
    EXPECT_FALSE(image->gameObject().activeSelf());
    // Two seconds is longer than the one-second approach of the new loop, so a tween that survived
    // Hide would show up as a changed alpha.
    const float alpha = image->color.a;
    rt.RunFrames(120);
    EXPECT_FLOAT_EQ(image->color.a, alpha);
}

TEST_F(HandTest, AnimateHideFadesTheHandOutButLeavesItActive) {
    hand->AnimateShow(0.25f);
    // 45 frames for 0.75 s and two to spare, because the show is given half a second more than its
    // argument to settle at scale 1.
    rt.RunFrames(FramesFor(0.25f + 0.5f) + 2);
    EXPECT_NEAR(image->color.a, 1, 1e-3f);
    EXPECT_NEAR(image->transform().localScale().x, 1, 1e-3f);
    hand->AnimateTap(1);
    rt.RunFrames(30);
    // Started in the middle of a tap loop: the loop must count as ended at once, or it would go on
    // writing alpha and scale against the fade. Unlike Hide, this leaves the object active at
    // alpha 0 and scale 1.2.
    hand->AnimateHide(0.5f);
    EXPECT_FALSE(hand->IsLooping());
    rt.RunFrames(FramesFor(0.5f) + 1);
    EXPECT_TRUE(image->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_NEAR(image->transform().localScale().x, 1.2f, 1e-3f);
}

TEST_F(HandTest, ADragLoopGoesToTheStopAndBack) {
    image->transform().SetLocalPosition({0, 0, 0});
    // The duration covers the way out and the way back: 30 frames to x = 200, then 30 frames back
    // to 0.
    hand->AnimateDrag({0, 0}, {200, 0}, 1);
    rt.RunFrames(FramesFor(0.5f));
    EXPECT_NEAR(image->transform().localPosition().x, 200, 0.5f);
    rt.RunFrames(FramesFor(0.5f));
    EXPECT_NEAR(image->transform().localPosition().x, 0, 0.5f);
    rt.RunFrames(FramesFor(0.5f) + FramesFor(0.25f));
    EXPECT_GT(image->transform().localPosition().x, 100) << "the second round is under way";
}

TEST_F(HandTest, AWorldPointIsPlacedWhereTheBoardCameraShowsIt) {
    // The point lies on the plane z = 0, so the camera is moved back to z = -10 to have it in
    // front.
    board->gameObject().transform().SetPosition({0, 0, -10});
    // With true the point is a board position and is converted through the board camera to screen
    // pixels, which are also the positions of an overlay canvas. With false the numbers are used
    // as they are, with z = 0.
    hand->SetPosition({2, -3}, true);
    const Vector3 screen = board->WorldToScreenPoint({2, -3, 0});
    EXPECT_NEAR(image->transform().position().x, screen.x, 0.01f);
    EXPECT_NEAR(image->transform().position().y, screen.y, 0.01f);
    hand->SetPosition({40, 50}, false);
    EXPECT_EQ(image->transform().position(), (Vector3{40, 50, 0}));

    hand->SetSortOrder(31);
    hand->SetOverrideCanvasSorting(true);
    EXPECT_EQ(canvas->sortingOrder, 31);
    hand->canvas = nullptr;
    // The order stays 31 on the canvas that was detached, which shows that the hand keeps no
    // second reference to it.
    hand->SetSortOrder(5);  // no canvas: nothing to sort
    EXPECT_EQ(canvas->sortingOrder, 31);
}

TEST(GrayscaleModifierTest, GreysImagesAndOutlinesAndPutsTheirOwnLooksBack) {
    Runtime rt;
    UI::Canvas* canvas = OverlayCanvas("Canvas");
    auto* plain = GameObject::Create("Plain", &canvas->transform())->AddComponent<UI::Image>();
    auto* grey = GameObject::Create("AlreadyGrey", &canvas->transform())->AddComponent<UI::Image>();
    // Grey before the modifier touches it, so Revoke must bring back the recorded value of each
    // image. Merely clearing the flag would be wrong for this one.
    grey->greyscale = true;
    auto* label = GameObject::Create("Label", &canvas->transform())->AddComponent<UI::Text>();
    // 126.5 / 255 sits half way between two 8-bit steps: it is read as the even one.
    label->outlineColor = Color(126.5f / 255.0f, 1, 0, 2.5f / 255.0f);
    auto* modifier = canvas->gameObject().AddComponent<GrayscaleModifier>();
    modifier->targetImages = {plain, grey};
    modifier->targetTexts = {label};
    modifier->grayscaleTextColor = {90, 90, 90, 255};

    // Apply has to record the looks before it changes them; in the other order the defaults would
    // be the grey values and Revoke would restore nothing.
    modifier->Apply();  // before Start: the defaults are read first
    EXPECT_TRUE(modifier->IsInitialized());
    EXPECT_TRUE(plain->greyscale);
    EXPECT_EQ(Color32::From(label->outlineColor), (Color32{90, 90, 90, 255}));
    // This step runs after Apply has greyed everything. Reading the defaults again here would
    // record 90, 90, 90, 255 in place of 126, 255, 0, 2, and the checks below would fail.
    rt.Step();
    modifier->Revoke();
    EXPECT_FALSE(plain->greyscale);
    EXPECT_TRUE(grey->greyscale);
    EXPECT_EQ(modifier->DefaultTextColor(*label), (Color32{126, 255, 0, 2}));
    EXPECT_EQ(GrayscaleModifier::ToColor32(label->outlineColor), (Color32{126, 255, 0, 2}));

    // Ties go to the even step; the rest round to the nearest; out of range is clamped.
    struct Case {
        float in;
        uint8_t out;
    };
    // 0.5 and 254.5 tell the rule apart from rounding half up, which would give 1 and 255. 1.5 and
    // 0.7 rule out cutting off the fraction, which would give 1 and 0.
    for (const Case c : {Case{0.5f / 255, 0}, Case{1.5f / 255, 2}, Case{254.5f / 255, 254}, Case{0.3f / 255, 0},
                         Case{0.7f / 255, 1}, Case{-1, 0}, Case{2, 255}})
        EXPECT_EQ(GrayscaleModifier::ToColor32({c.in, 0, 0, 0}).r, c.out) << c.in;
}

}  // namespace
