// The HUD and the trays on windows of every shape: the top bar rides on the
// board, its buttons inside the funnel, and the waiting match tray reads as
// the next one.
#include "GameHarness.h"

#include "core/GameController.h"
#include "core/MatchTrayLook.h"
#include "core/StackController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/PuzzleCameras.h"
#include "services/ui/ButtonEx.h"
#include "ui/InGameUIController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;
using Mintfall::GameController;

namespace {

class LayoutTest : public TestSupport::GameHarness {
protected:
    static Vector2 WorldCentreOf(Component& c) {
        auto* rt = c.GetComponent<Engine::UI::RectTransform>();
        rt->ApplyLayoutUpwards();
        const auto frame = rt->screenFrame();
        EXPECT_TRUE(frame);
        const Rect r = rt->rect();
        const Vector2 s = frame->origin + frame->ex * (r.x + r.width / 2) + frame->ey * (r.y + r.height / 2);
        const Vector3 w = GameController::GameCamera()->ScreenToWorldPoint({s.x, s.y, 10});
        return {w.x, w.y};
    }
};

TEST_F(LayoutTest, TheTopBarRidesOnTheBoardAndTheWaitingTrayReadsAsNext) {
    const struct {
        int w, h;
    } sizes[] = {{270, 480}, {800, 450}, {400, 400}, {270, 600}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        auto o = Options();
        o.width = size.w;
        o.height = size.h;
        Boot(o);
        ASSERT_GT(StepUntil([] {
                      auto* g = GameController::Instance();
                      return g && g->IsGameStarted() && !Engine::UI::EventSystem::current()->IsPointerOverGameObject(
                                                            {Screen::width() / 2.0f, Screen::height() / 2.0f});
                  }, 3000),
                  0);
        auto* hud = Mintfall::InGameUIController::Instance();
        ASSERT_NE(hud, nullptr);
        // Inside the funnel's walls, which stand at x = +-4.6 at the top, and near the board's top edge.
        const Vector2 retry = WorldCentreOf(*hud->buttonRetry);
        EXPECT_GT(retry.x, 2.0f);
        EXPECT_LT(retry.x, 4.6f - 0.8f);
        EXPECT_NEAR(retry.y, 8.5f, 1.2f);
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
    }
}

}  // namespace
