/*
 * Checks the helpers that need live objects: running an action some frames later, and setting a
 * layer on a whole object tree by name.
 */
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

using namespace Engine;
using Mintfall::Utils;

namespace {

// An empty component, there to be the host that DelayFrame takes.
struct Host : Component {};

TEST(UtilsDelayFrameTest, WaitsTheGivenFramesOrRunsDuringTheCall) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int ranAt = -1, immediate = -1;
    Utils::DelayFrame(*host, 0, [&] { immediate = Time::frameCount(); });
    // No frame has run yet, so a count of 0 shows that the action ran inside the call.
    EXPECT_EQ(immediate, 0);
    Utils::DelayFrame(*host, 3, [&] { ranAt = Time::frameCount(); });
    rt.RunFrames(5);
    EXPECT_EQ(ranAt, 3);
}

TEST(UtilsLayerTest, ByNameSetsTheWholeTreeAndUnknownNamesChangeNothing) {
    Runtime rt;
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", &root->transform());
    Utils::SetLayerRecursively(*root, "UI");
    EXPECT_EQ(child->layer(), LayerMask::NameToLayer("UI"));
    // Opened after the valid call, so the single error belongs to the unknown name.
    LogCapture logs;
    Utils::SetLayerRecursively(*root, "No Such Layer");
    EXPECT_EQ(child->layer(), LayerMask::NameToLayer("UI"));
    EXPECT_EQ(logs.Texts(LogLevel::Error).size(), 1u);
}

}  // namespace
