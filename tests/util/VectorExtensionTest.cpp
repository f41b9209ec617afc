/*
 * Checks VectorExtension on values worked out by hand: unit directions, replaced components and
 * the trip between world and screen. The first two tests are plain arithmetic. The last needs a
 * live Runtime, a screen size and a tagged camera.
 */
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "util/VectorExtension.h"

#include <gtest/gtest.h>

using namespace Engine;
using Mintfall::VectorExtension;

namespace {

TEST(VectorExtensionTest, DirectionToIsUnitOrZeroForTheSamePoint) {
    EXPECT_EQ(VectorExtension::DirectionTo(Vector3{1, 2, 3}, Vector3{1, 2, 3}), Vector3{});
    // Points this close count as the same one, so the result is zero and not a unit vector along
    // x.
    EXPECT_EQ(VectorExtension::DirectionTo(Vector3{0, 0, 0}, Vector3{0.000005f, 0, 0}), Vector3{});
    const Vector3 d = VectorExtension::DirectionTo(Vector3{1, 1, 0}, Vector3{4, 5, 0});
    EXPECT_NEAR(d.x, 0.6f, 1e-6f);
    EXPECT_NEAR(d.y, 0.8f, 1e-6f);
    EXPECT_EQ(VectorExtension::DirectionTo(Vector2{2, 2}, Vector2{2, 2}), Vector2{});
    EXPECT_EQ(VectorExtension::DirectionTo(Vector2{0, 0}, Vector2{0, -3}), (Vector2{0, -1}));
}

TEST(VectorExtensionTest, FlatAndWithReplaceOnlyWhatIsGiven) {
    EXPECT_EQ(VectorExtension::Flat({1, 2, 3}), (Vector3{1, 0, 3}));
    EXPECT_EQ(VectorExtension::With(Vector3{1, 2, 3}, {}, 7.0f), (Vector3{1, 7, 3}));
    // A given 0 replaces x, while the empty braces leave y at 2.
    EXPECT_EQ(VectorExtension::With(Vector3{1, 2, 3}, 0.0f, {}, 9.0f), (Vector3{0, 2, 9}));
    EXPECT_EQ(VectorExtension::With(Vector2{1, 2}, {}, 5.0f), (Vector2{1, 5}));
}

TEST(VectorExtensionTest, ScreenAndWorldPointsGoThroughTheMainCamera) {
    Runtime rt;
    Screen::SetSize(1000, 2000);
    EXPECT_EQ(VectorExtension::ToScreenPoint({1, 1, 0}), Vector2{}) << "no camera: neutral";
    // This camera is made first but has no tag; projecting through it would give other numbers.
    auto* other = GameObject::Create("other");
    other->transform().SetPosition({50, 50, -10});
    other->AddComponent<Camera>();
    auto* go = GameObject::Create("main");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 0, -10});
    go->AddComponent<Camera>()->orthographicSize = 10;  // 100 pixels per unit
    // The screen's middle is (500, 1000), so (1, -2) lands at 500 + 100 and 1000 - 200.
    const Vector2 s = VectorExtension::ToScreenPoint({1, -2, 0});
    EXPECT_NEAR(s.x, 600, 1e-3f);
    EXPECT_NEAR(s.y, 800, 1e-3f);
    const Vector3 w = VectorExtension::ToWorldPoint({600, 800});
    EXPECT_NEAR(w.x, 1, 1e-4f);
    EXPECT_NEAR(w.y, -2, 1e-4f);
    Screen::Reset();
}

}  // namespace
