#include "core/CameraInteraction.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;
using namespace Mintfall;

namespace {

class CameraInteractionTest : public ::testing::Test {
protected:
    Runtime rt;
    Camera* cam = nullptr;
    GameObject* object = nullptr;
    CameraInteraction* interaction = nullptr;
    std::string log;

    void SetUp() override {
        Screen::SetSize(1000, 2000);  // half-height 5: x in [-2.5, 2.5], y in [-5, 5]
        auto* camGo = GameObject::Create("cam");
        camGo->transform().SetPosition({0, 0, -10});
        cam = camGo->AddComponent<Camera>();
        object = GameObject::Create("object");
        object->transform().SetPosition({0, 0, 0});
        object->AddComponent<SpriteRenderer>();
        interaction = object->AddComponent<CameraInteraction>();
        interaction->onBecameVisible.Add([this] { log += "V"; });
        interaction->onBecameInvisible.Add([this] { log += "I"; });
    }
    void TearDown() override { Screen::Reset(); }
    void MoveTo(Vector3 p) {
        object->transform().SetPosition(p);
        rt.Step();
    }
};

TEST_F(CameraInteractionTest, AnnouncesEnteringAndLeavingEveryView) {
    rt.Step();
    EXPECT_EQ(log, "V") << "an object that starts in view is announced once";
    rt.Step();
    MoveTo({2, 4, 0});
    EXPECT_EQ(log, "V");
    MoveTo({20, 0, 0});
    EXPECT_EQ(log, "VI");

    // A second camera over there brings it back; a camera that does not draw
    // its layer does not count.
    auto* farGo = GameObject::Create("far");
    farGo->transform().SetPosition({20, 0, -10});
    Camera* far = farGo->AddComponent<Camera>();
    // This camera's view spans x from 17.5 to 22.5, so the object at x = 20 is inside it, and it
    // is the mask alone that keeps it from counting.
    far->cullingMask = ~LayerMask::Bit(object->layer());
    rt.Step();
    EXPECT_EQ(log, "VI");
    far->cullingMask = LayerMask::Everything;
    rt.Step();
    EXPECT_EQ(log, "VIV");
    farGo->SetActive(false);
    rt.Step();
    EXPECT_EQ(log, "VIVI");
}

TEST_F(CameraInteractionTest, SilentWhileDisabledAndTakesOverTheStateAfter) {
    rt.Step();
    ASSERT_EQ(log, "V");
    interaction->SetEnabled(false);
    MoveTo({20, 0, 0});
    interaction->SetEnabled(true);
    // Nothing is reported late, yet the known state is brought up to date. Otherwise the return
    // below would look like no change and add no second V.
    rt.Step();
    EXPECT_EQ(log, "V") << "the exit happened while disabled";
    MoveTo({0, 0, 0});
    EXPECT_EQ(log, "VV");
}

TEST_F(CameraInteractionTest, TheRenderersExtentCounts) {
    // A 2 x 2 sprite reaches about 1.41 from its centre; the view ends at x = 2.5.
    object->GetComponent<SpriteRenderer>()->sprite = Sprite::From(std::make_shared<Engine::Image>(200, 200), 100);
    // The near side is at 3.5 - 1.41 = 2.09, inside the edge at 2.5. At x = 4 it is 2.59, outside,
    // and at double scale 4 - 2.83 = 1.17, inside again.
    MoveTo({3.5f, 0, 0});
    EXPECT_EQ(log, "V") << "its corner is still in view";
    MoveTo({4, 0, 0});
    EXPECT_EQ(log, "VI");
    object->transform().SetLocalScale({2, 2, 1});
    rt.Step();
    EXPECT_EQ(log, "VIV") << "scaled up it reaches back in";
    object->GetComponent<SpriteRenderer>()->SetEnabled(false);
    rt.Step();
    EXPECT_EQ(log, "VIVI") << "a renderer that is off shows nothing";
}

}  // namespace
