// The HUD and the trays on windows of every shape: the top bar rides on the
// board, its buttons inside the funnel, and the waiting match tray reads as
// the next one; the board and the booster bar stay clear of the ad banner.
#include "GameHarness.h"
#include "GrantingAds.h"
#include "LessonTaps.h"
#include "TapTargets.h"

#include "boosters/BoosterUIController.h"
#include "boosters/ShuffleController.h"

#include "core/CameraController.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/MatchTrayLook.h"
#include "core/StackCamera.h"
#include "core/StackController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/AdMediation.h"
#include "scenes/PuzzleCameras.h"
#include "services/AdManager.h"
#include "services/RewardedAdProvider.h"
#include "services/ui/ButtonEx.h"
#include "ui/InGameUIController.h"
#include "ui/NextTrayLabel.h"
#include "ui/ReviveUIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Engine;
using Mintfall::GameController;

namespace {

class LayoutTest : public TestSupport::GameHarness {
protected:
    static Vector2 WorldCentreOf(Component& c) {
        const Vector2 s = TestSupport::ElementScreenPoint(c);
        const Vector3 w = GameController::GameCamera()->ScreenToWorldPoint({s.x, s.y, 10});
        return {w.x, w.y};
    }
    // Lowest and highest screen y (pixels from the bottom) of an element's rectangle.
    static std::pair<float, float> ScreenSpanOf(const Engine::UI::RectTransform& rt) {
        rt.ApplyLayoutUpwards();
        const auto frame = rt.screenFrame();
        EXPECT_TRUE(frame);
        std::pair<float, float> span{1e9f, -1e9f};
        for (const Vector3& c : rt.GetLocalCorners()) {
            const float y = frame->Map({c.x, c.y}).y;
            span = {std::min(span.first, y), std::max(span.second, y)};
        }
        return span;
    }
    // An element's rectangle on the screen (pixels, origin bottom left).
    static Rect ScreenRectOf(const Engine::UI::RectTransform& rt) {
        rt.ApplyLayoutUpwards();
        const auto frame = rt.screenFrame();
        EXPECT_TRUE(frame);
        Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const Vector3& c : rt.GetLocalCorners()) {
            const Vector2 p = frame->Map({c.x, c.y});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // Where every coin of the heap shows (pixels, origin bottom left).
    static std::vector<Vector2> HeapOnScreen() {
        std::vector<Vector2> out;
        const Camera* cam = GameController::GameCamera();
        for (Mintfall::Group* g : GameController::Instance()->gameObject().GetComponentsInChildren<Mintfall::Group>(false))
            for (Mintfall::Coin* c : g->Coins())
                if (c) {
                    const Vector3 s = cam->WorldToScreenPoint(c->transform().position());
                    out.push_back({s.x, s.y});
                }
        return out;
    }
    // The board camera's top edge, and the line the top bar leaves above the heap.
    static float ViewTop() {
        const Camera* cam = GameController::GameCamera();
        return cam->transform().position().y + cam->orthographicSize;
    }
    static float BarLine() {
        const Camera* cam = GameController::GameCamera();
        return ViewTop() - 2 * cam->orthographicSize * Mintfall::CameraController::TopBarShare;
    }
    static float HighestPile() {
        float top = -1e9f;
        for (Mintfall::Group* g : GameController::Instance()->gameObject().GetComponentsInChildren<Mintfall::Group>(false))
            top = std::max(top, g->transform().position().y);
        return top;
    }
    Mintfall::LaunchOptions Sized(int w, int h) const {
        auto o = Options();
        o.width = w;
        o.height = h;
        return o;
    }
    static float ScreenBottomOf(const Engine::UI::RectTransform& rt) { return ScreenSpanOf(rt).first; }
    static float ScreenTopOf(const Engine::UI::RectTransform& rt) { return ScreenSpanOf(rt).second; }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) game->Step();
    }
};

TEST_F(LayoutTest, TheTopBarRidesOnTheBoardAndTheWaitingTrayReadsAsNext) {
    const struct {
        int w, h;
    } sizes[] = {{270, 480}, {800, 450}, {400, 400}, {270, 600}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        auto o = Sized(size.w, size.h);
        Boot(o);
        ASSERT_GT(StepUntil(PlayIsOpen, 3000),
                  0);
        auto* hud = Mintfall::InGameUIController::Instance();
        ASSERT_NE(hud, nullptr);
        // Inside the funnel's walls, which stand at x = +-4.0 to 4.6 above their slants, and near
        // the top of the board as drawn (the whole funnel, or a landscape frame of the heap).
        const Vector2 retry = WorldCentreOf(*hud->buttonRetry);
        EXPECT_GT(retry.x, 2.0f);
        EXPECT_LT(retry.x, 4.0f - 0.5f);
        const Camera* board = GameController::GameCamera();
        const float viewTop = board->transform().position().y + board->orthographicSize;
        EXPECT_NEAR(retry.y, std::min(viewTop, 9.5f) - 1.0f, 1.2f);
        EXPECT_NEAR(WorldCentreOf(*hud->levelText).x, 0, 0.05f);

        auto* tray = Mintfall::StackController::Instance();
        ASSERT_NE(tray, nullptr);
        auto* front = tray->matchBaseMesh->gameObject().GetComponent<Mintfall::MatchTrayLook>();
        auto* next = tray->matchBaseMeshNext->gameObject().GetComponent<Mintfall::MatchTrayLook>();
        ASSERT_TRUE(front && next);
        EXPECT_EQ(front->back->color.r, 1.0f);
        EXPECT_EQ(front->transform().localScale().x, 1.0f);
        EXPECT_LT(next->back->color.r, 0.8f) << "dimmed";
        EXPECT_LT(next->transform().localScale().x, 0.9f) << "smaller";
        // Drawn whole on the screen, labelled, and clear of the front tray.
        const Camera* cam = GameController::GameCamera();
        const auto screenX = [cam](const Mintfall::MatchTrayLook& t, float side) {
            const Vector3 c = t.back->transform().position();
            const float half = t.back->size().x * t.transform().localScale().x / 2;
            return cam->WorldToScreenPoint({c.x + side * half, c.y, c.z}).x;
        };
        EXPECT_GE(screenX(*next, -1), screenX(*front, 1));
        EXPECT_LE(screenX(*next, 1), static_cast<float>(Screen::width()));
        auto* label = FindObjectOfType<Mintfall::UI::NextTrayLabel>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Waiting(), next);
        ASSERT_TRUE(label->label->enabled());
        EXPECT_EQ(label->label->text, "NEXT");
        const Vector2 at = WorldCentreOf(*label->label);
        EXPECT_NEAR(at.x, next->back->transform().position().x, 0.05f) << "over the tray it names";
        EXPECT_GT(at.y, next->back->transform().position().y);
    }
}

// A landscape window has width to spare: the board is framed from its floor
// up to the heap, so a small level is drawn larger, and every pile of a big
// one stays in view below the top bar. Portrait keeps the plain fit.
TEST_F(LayoutTest, ALandscapeWindowFramesTheHeapAndKeepsEveryPileInView) {
    const struct {
        int w, h;
        int64_t level;
        bool larger;
    } cases[] = {{270, 480, 1, false}, {800, 450, 1, true}, {800, 450, 25, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " level " + std::to_string(c.level));
        auto o = Sized(c.w, c.h);
        o.level = c.level;
        Boot(o);
        ASSERT_GT(StepUntil([] {
                      auto* g = GameController::Instance();
                      return g && g->IsGameStarted();
                  }, 3000),
                  0);
        StepFrames(2);
        auto* framing = Mintfall::CameraController::Instance();
        ASSERT_NE(framing, nullptr);
        if (c.larger) {
            EXPECT_GT(framing->Zoom(), 1.2f);
        } else if (c.w < c.h) {
            EXPECT_EQ(framing->Zoom(), 1.0f);
        }
        const Camera* cam = GameController::GameCamera();
        const float bottom = cam->transform().position().y - cam->orthographicSize;
        const float top = cam->transform().position().y + cam->orthographicSize;
        EXPECT_NEAR(bottom, Mintfall::PuzzleCameras::MainCameraPosition.y - Mintfall::PuzzleCameras::ViewSize.y / 2, 0.01f)
            << "the tray and the bar keep their floor";
        const float barLine = top - (top - bottom) * Mintfall::CameraController::TopBarShare;
        for (const auto& g : GameController::Instance()->GroupList) {
            if (g) {
                EXPECT_LT(g->transform().position().y, barLine) << "a pile under the top bar or out of view";
            }
        }
    }
}

TEST_F(LayoutTest, TheBoardAndTheBoosterBarStayAboveTheBannerWhileItShowsAndComeBackWhenItHides) {
    using Platform::AdMediation;
    const struct {
        int w, h;
    } sizes[] = {{270, 480}, {800, 450}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        auto o = WithSettings(Options(), {{"AdManager",
                                           {{"androidAdUnits",
                                             {{"bannerAdId", "mintfall-banner"}, {"rewardedAdId", "mintfall-rewarded"}}}}}});
        o.width = size.w;
        o.height = size.h;
        Boot(o);
        ASSERT_GT(StepUntil([] {
                      auto* g = GameController::Instance();
                      return g && g->IsGameStarted() && !AdMediation::VisibleBanner().empty() &&
                             !Engine::UI::EventSystem::current()->IsPointerOverGameObject(
                                 {Screen::width() / 2.0f, Screen::height() / 2.0f});
                  }, 3000),
                  0);
        StepFrames(30);  // the bar has slid in
        auto* bar = Mintfall::BoosterUIController::Instance();
        ASSERT_NE(bar, nullptr);
        const Engine::UI::RectTransform& buttons = *bar->bottomElementContainer;
        const auto trayScreenY = [] {
            const Vector3 p = Mintfall::StackController::Instance()->transform().position();
            return GameController::GameCamera()->WorldToScreenPoint(p).y;
        };
        const float bannerTop = Oriel::AdManager::BannerCoverHeight();
        ASSERT_GT(bannerTop, 0);
        const float lifted = ScreenBottomOf(buttons);
        EXPECT_GE(lifted, bannerTop);
        const float liftedTray = trayScreenY();
        EXPECT_GT(liftedTray, ScreenTopOf(buttons)) << "the bar does not cover the tray";
        for (Camera* cam : {GameController::GameCamera(), Mintfall::StackCamera::Instance()->targetCamera.get()})
            EXPECT_NEAR(cam->pixelRect().y, bannerTop, 1.0f) << cam->gameObject().name;

        // Taps still land on what is drawn where they land.
        Mintfall::Group* tapped = nullptr;
        for (Mintfall::Group* g : Engine::Live(GameController::Instance()->GroupList))
            if (g->IsCollectible && TestSupport::TapPile(*g)) {
                tapped = g;
                break;
            }
        ASSERT_NE(tapped, nullptr);
        EXPECT_GT(StepUntil([tapped] {
                      const auto& piles = GameController::Instance()->GroupList;
                      return std::find(piles.begin(), piles.end(), tapped) == piles.end();
                  }, 60),
                  0)
            << "the tapped pile was collected";

        // A slide out and back in ends where the bar stood.
        bar->FlyOut(0.1f);
        StepFrames(15);
        EXPECT_LT(ScreenTopOf(buttons), bannerTop);
        bar->FlyIn(0.1f);
        StepFrames(15);
        EXPECT_NEAR(ScreenBottomOf(buttons), lifted, 0.5f);

        Oriel::AdManager::HideBanner();
        StepFrames(3);
        ASSERT_TRUE(AdMediation::VisibleBanner().empty());
        EXPECT_EQ(GameController::GameCamera()->pixelRect().y, 0.0f);
        EXPECT_LT(ScreenBottomOf(buttons), bannerTop) << "back down where the banner was";
        EXPECT_GT(ScreenBottomOf(buttons), 0.0f);
        EXPECT_LT(trayScreenY(), liftedTray);
        EXPECT_GT(trayScreenY(), ScreenTopOf(buttons));
    }
}

// Level 2's lesson about the tray is read in the middle of the board; on a
// landscape window the heap fills the middle, so the message goes under the
// top bar there. Either way no coin hides under it.
TEST_F(LayoutTest, TheTrayLessonsMessageLeavesTheHeapInView) {
    const struct {
        int w, h;
    } sizes[] = {{270, 480}, {800, 450}, {450, 450}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        auto o = Sized(size.w, size.h);
        o.level = 2;
        Boot(o);
        Mintfall::TutorialGeneral* lesson = nullptr;
        ASSERT_GT(StepUntil([&] {
                      lesson = TestSupport::ModalLesson();
                      return lesson && lesson->IsWaitingForTap();
                  }, 3000),
                  0);
        Engine::GameObject* message = lesson->ShownInstruction();
        ASSERT_NE(message, nullptr);
        const Rect panel = ScreenRectOf(*message->GetComponent<Engine::UI::RectTransform>());
        const auto heap = HeapOnScreen();
        ASSERT_FALSE(heap.empty());
        for (const Vector2& coin : heap) EXPECT_LT(coin.y, panel.y) << "a coin under the message at " << coin.x;
        EXPECT_LE(panel.y + panel.height, static_cast<float>(Screen::height()));
    }
}

// A popup over the board after a loss: a click meant for a pile as it opens
// neither starts the video nor restarts the level. Its video button sits
// below the heap, and for a moment no button takes the pointer.
TEST_F(LayoutTest, TheRevivePopupKeepsItsButtonsFromClicksMeantForTheHeap) {
    const struct {
        int w, h;
    } sizes[] = {{270, 480}, {800, 450}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        auto o = Sized(size.w, size.h);
        Boot(o);
        ASSERT_GT(StepUntil(PlayIsOpen, 3000), 0);
        TestSupport::GrantingAds ads;
        Oriel::RewardedAdProvider::SetCurrent(&ads);
        GameController::Instance()->TriggerLose();
        auto* revive = Mintfall::UI::ReviveUIController::Instance();
        ASSERT_GT(StepUntil([&] { return revive->IsShowing() && revive->buttonRevive->interactable; }, 600), 0)
            << "the popup has scaled in";

        const Rect button = ScreenRectOf(*revive->buttonRevive->gameObject().GetComponent<Engine::UI::RectTransform>());
        for (const Vector2& coin : HeapOnScreen()) EXPECT_FALSE(button.Contains(coin)) << "a coin under REVIVE";
        EXPECT_GE(button.y, 0.0f);

        // Clicks in the rhythm of play, on both buttons, the moment they work.
        for (Oriel::UI::ButtonEx* b : {revive->buttonRevive.get(), revive->buttonClose.get()}) {
            TestSupport::TapElement(*b);
            StepFrames(2);
        }
        EXPECT_TRUE(ads.shown.empty());
        EXPECT_TRUE(revive->IsShowing());
        EXPECT_TRUE(revive->buttonClose->interactable) << "the level was not restarted";

        // Well within a second the video's button takes a click.
        ASSERT_GT(StepUntil([&] { return TestSupport::TakesTaps(*revive->buttonRevive); }, 45), 0);
        TestSupport::TapElement(*revive->buttonRevive);
        StepFrames(2);
        EXPECT_EQ(ads.shown, (std::vector<std::string>{"rv_revive"}));
        Oriel::RewardedAdProvider::SetCurrent(nullptr);
    }
}

// The landscape frame follows the heap: it grows, gliding, when piles stand
// taller than it; it does not close in as piles are taken; a revive or a
// shuffle's respawn chooses it afresh.
TEST_F(LayoutTest, ALandscapeFrameFollowsTheHeapWhenPilesAreAddedAndAfterAReviveOrAShuffle) {
    auto o = Sized(800, 450);
    o.level = 1;
    Boot(o);
    ASSERT_GT(StepUntil(PlayIsOpen, 3000), 0);
    StepFrames(2);
    auto* framing = Mintfall::CameraController::Instance();
    auto* gc = GameController::Instance();
    const Camera* cam = GameController::GameCamera();
    const float startZoom = framing->Zoom();
    const float startSize = cam->orthographicSize;
    ASSERT_GT(startZoom, 1.2f);

    // Piles dropped from above, as a revive drops them, build the heap up.
    std::vector<Ref<GameObject>> dropped;
    for (int i = 0; i < 40; ++i) {
        Ref<GameObject> go = Engine::Instantiate(gc->group3, &gc->transform());
        ASSERT_TRUE(go);
        go->transform().SetPosition({-2.0f + static_cast<float>(i % 3) * 2, 14.0f + static_cast<float>(i) * 0.6f, 0});
        const Mintfall::ColorType c = static_cast<Mintfall::ColorType>(i % 3);
        go->GetComponent<Mintfall::Group>()->InitPredefined({c, c, c});
        dropped.push_back(go);
    }
    float lastSize = cam->orthographicSize, widest = cam->orthographicSize, biggestStep = 0;
    for (int i = 0; i < 600; ++i) {
        game->Step();
        biggestStep = std::max(biggestStep, std::abs(cam->orthographicSize - lastSize));
        lastSize = cam->orthographicSize;
        widest = std::max(widest, lastSize);
    }
    const float grown = cam->orthographicSize;
    EXPECT_LT(framing->Zoom(), startZoom - 0.1f) << "the frame grew with the heap";
    EXPECT_LT(biggestStep, 0.15f * (widest - startSize)) << "it glides, no jump";
    EXPECT_LT(HighestPile(), BarLine()) << "every pile below the top bar";

    // Taken piles leave a lower heap; the frame stays where the pointer aims.
    for (auto& go : dropped)
        if (go) go->SetActive(false);
    StepFrames(120);
    EXPECT_EQ(cam->orthographicSize, grown);

    // After a revive the heap is framed afresh.
    TestSupport::GrantingAds ads;
    Oriel::RewardedAdProvider::SetCurrent(&ads);
    gc->TriggerLose();
    auto* revive = Mintfall::UI::ReviveUIController::Instance();
    ASSERT_GT(StepUntil([&] { return revive->IsShowing() && TestSupport::TakesTaps(*revive->buttonRevive); }, 600), 0);
    TestSupport::TapElement(*revive->buttonRevive);
    ASSERT_GT(StepUntil([&] { return gc->IsGameStarted() && !revive->IsShowing(); }, 300), 0);
    StepFrames(300);
    EXPECT_NEAR(framing->Zoom(), startZoom, 0.05f);
    Oriel::RewardedAdProvider::SetCurrent(nullptr);

    // A shuffle throws the heap and drops it again: it is framed where it lands.
    auto* shuffle = Mintfall::ShuffleController::Instance();
    ASSERT_NE(shuffle, nullptr);
    shuffle->ResetHasShuffleDone();
    shuffle->StartShuffleRoutine();
    ASSERT_GT(StepUntil([&] { return shuffle->HasShuffleDone(); }, 1200), 0);
    StepFrames(300);
    EXPECT_GT(framing->Zoom(), 1.0f);
    EXPECT_LT(HighestPile(), BarLine()) << "every pile below the top bar after the respawn";
}

}  // namespace
