/*
 * Checks which UI elements lie under the mouse, under a given point or under a finger, by layer
 * and by tag. SetUp builds a small HUD with a button in the middle and a bar near the bottom, each
 * on its own layer. Input is injected and then a frame is stepped, after which the queries are
 * made.
 */
#include "engine/ui/UiScene.h"

#include "core/Layers.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "util/InputUtils.h"

#include <gtest/gtest.h>

using namespace Engine;
using Mintfall::InputUtils;
using Mintfall::Layers;

namespace {

constexpr Vector2 OnButton{540, 960};
// Misses both elements: the button spans 440 to 640 across and 860 to 1060 up, and the bar spans
// 160 to 360 up.
constexpr Vector2 OffButton{100, 100};

class InputUtilsTest : public ::testing::Test {
protected:
    Runtime rt;
    void SetUp() override {
        // Done before any object is given a layer and before the tests look layers up by name.
        Layers::Register();
        Engine::UI::EventSystem::Ensure();
        UiScene::Canvas* canvas = UiScene::MakeCanvas("hud");
        auto* button = UiScene::MakeImage(canvas->transform(), "button", {}, {200, 200});
        button->gameObject().SetLayer(Layers::UI);
        button->gameObject().SetTag("Booster");
        auto* bar = UiScene::MakeImage(canvas->transform(), "bar", {0, -700}, {1080, 200});
        bar->gameObject().SetLayer(Layers::BoosterUI);
    }
    void TearDown() override { Screen::Reset(); }
    void PointAt(Vector2 p) {
        Input::InjectMove(p);
        // The injected move reaches the queries through this frame, so callers can ask about the
        // new position at once.
        rt.Step();
    }
};

TEST_F(InputUtilsTest, PointerOverAnElementOfTheLayer) {
    PointAt(OnButton);
    EXPECT_TRUE(InputUtils::IsPointerOverLayer(Layers::UI));
    EXPECT_TRUE(InputUtils::IsPointerOverLayer("UI"));
    EXPECT_FALSE(InputUtils::IsPointerOverLayer(Layers::BoosterUI));
    EXPECT_FALSE(InputUtils::IsPointerOverLayer("NoSuchLayer"));
    EXPECT_TRUE(InputUtils::IsPointerOverTag("Booster"));
    EXPECT_FALSE(InputUtils::IsPointerOverTag("Untagged"));

    PointAt(OffButton);
    EXPECT_FALSE(InputUtils::IsPointerOverLayer(Layers::UI));
    EXPECT_TRUE(InputUtils::GetEventSystemRaycastResults().empty());
}

TEST_F(InputUtilsTest, GivenPointsAndTouches) {
    // Parks the real pointer away from everything, so the hits below can come only from the points
    // passed in.
    PointAt(OffButton);
    EXPECT_TRUE(InputUtils::IsCustomPointerOverLayer(OnButton, Layers::UI));
    // The bar sits 700 below the canvas centre, so its middle is at 960 - 700 = 260.
    EXPECT_TRUE(InputUtils::IsCustomPointerOverLayer({540, 260}, "BoosterUI"));
    EXPECT_FALSE(InputUtils::IsCustomPointerOverLayer({540, 260}, Layers::UI));

    const auto& results = InputUtils::GetCustomEventSystemRaycastResults(OnButton);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(InputUtils::IsRaycastOverLayer(results, Layers::UI));
    EXPECT_TRUE(InputUtils::IsRaycastOverTag(results, "Booster"));

    // Two fingers: the first off everything, the second on the bar.
    Input::Inject(InputEvent::TouchDown(0, OffButton));
    Input::Inject(InputEvent::TouchDown(1, {540, 260}));
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The first argument picks the touch. Finger 0 is off the bar while finger 1 is on it, so an
    // answer that ignored the argument would fail one of these checks.
    EXPECT_FALSE(InputUtils::IsPointerOverLayer(0, Layers::BoosterUI));
    EXPECT_TRUE(InputUtils::IsPointerOverLayer(1, Layers::BoosterUI));
    EXPECT_TRUE(InputUtils::IsPointerOverLayer(1, "BoosterUI"));
}

}  // namespace
