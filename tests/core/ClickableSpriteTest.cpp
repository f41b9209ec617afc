/*
 * Checks that a tap on a world sprite with a box collider raises its click event once, and that a
 * tap beside it, or behind a masked screen element, does not. The fixture builds camera, event
 * system and sprite and steps the runtime before a test begins. Tap then injects a press in screen
 * pixels, and the handler added to the sprite counts in clicks, which runs on through a test, so
 * each expectation is a running total.
 */
#include "engine/ui/UiScene.h"

#include "core/ClickableSprite.h"
#include "core/Layers.h"
#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Mintfall;

namespace {

// Camera at the origin with 100 pixels per unit on 1000 x 2000: world (x, y)
// is screen (500 + 100x, 1000 + 100y).
constexpr Vector2 OnSprite{500, 1000};
constexpr Vector2 OffSprite{500, 1300};

class ClickableSpriteTest : public ::testing::Test {
protected:
    Runtime rt;
    // Built from rt, so it must stay declared after it.
    PhysicsWorld2D& world = rt.AddSystem<PhysicsWorld2D>();
    ClickableSprite* sprite = nullptr;
    int clicks = 0;

    void SetUp() override {
        Layers::Register();
        Screen::SetSize(1000, 2000);
        UI::EventSystem::Ensure();
        auto* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform().SetPosition({0, 0, -10});
        // A half height of 10 makes 20 units fill 2000 pixels, the 100 pixels per unit the tap
        // points count on.
        camGo->AddComponent<Camera>()->orthographicSize = 10;
        auto* go = GameObject::Create("sprite");
        go->AddComponent<BoxCollider2D>()->SetSize({1, 1});
        sprite = go->AddComponent<ClickableSprite>();
        sprite->onClick.Add([this] { ++clicks; });
        rt.Step();
    }
    void TearDown() override { Screen::Reset(); }

    void Tap(Vector2 p) {
        Input::InjectTap(p);
        // The count is read only after these two frames, which give the injected tap time to be
        // handled.
        rt.RunFrames(2);
    }
    // A screen element of `layer` over the sprite.
    void CoverWith(int layer) {
        UiScene::Canvas* canvas = UiScene::MakeCanvas("hud", 0, {1000, 2000});
        UiScene::MakeImage(canvas->transform(), "panel", {}, {200, 200})->gameObject().SetLayer(layer);
    }
};

TEST_F(ClickableSpriteTest, PressOverTheColliderClicksOnce) {
    Tap(OnSprite);
    EXPECT_EQ(clicks, 1);
    Tap(OffSprite);
    EXPECT_EQ(clicks, 1);
    sprite->interactable = false;
    Tap(OnSprite);
    EXPECT_EQ(clicks, 1);
    sprite->OnClick();
    EXPECT_EQ(clicks, 2) << "OnClick raises whatever the pointer does";
}

TEST_F(ClickableSpriteTest, ScreenElementsOfTheMaskedLayersBlockThePress) {
    CoverWith(Layers::UI);
    Tap(OnSprite);
    EXPECT_EQ(clicks, 1) << "without the check, screen elements do not matter";

    sprite->isCheckOverLayerMask = true;
    sprite->layerMask = LayerMask::Bit(Layers::BoosterUI) | LayerMask::Bit(Layers::UI);
    Tap(OnSprite);
    EXPECT_EQ(clicks, 1);

    sprite->layerMask = LayerMask::Bit(Layers::BoosterUI);
    Tap(OnSprite);
    EXPECT_EQ(clicks, 2) << "an element of a layer outside the mask does not block";
}

}  // namespace
