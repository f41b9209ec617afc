/*
 * Checks the ready-made scale, fly and fade tweens and the helpers that manage a held sequence.
 * Each test starts a tween, looks at what the call changed at once, then runs frames and looks at
 * the end state. Much of it concerns one tween replacing another on the same target: whether the
 * old one is completed or just dropped decides if its hide step runs. At normal time scale a frame
 * is 1/60 s, so a 0.25 s tween takes 15 frames.
 */
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "util/TweenExtension.h"
#include "util/TweenHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using Mintfall::TweenDirection;
using Mintfall::TweenExtension;
using Mintfall::TweenHelper;

namespace {

// Records activation changes in order, so a test can see a brief off and on that the final
// activeSelf would hide.
struct ActivityProbe : Component {
    std::vector<std::string> log;
    void OnEnable() override { log.push_back("on"); }
    void OnDisable() override { log.push_back("off"); }
};

class TweenExtensionTest : public ::testing::Test {
protected:
    Runtime rt;
    // Spends one frame before any tween exists, so the tests start on a runtime that is already
    // running.
    void SetUp() override { rt.Step(); }
    void TearDown() override { Screen::Reset(); }

    /// Runs until the tween ends, noting the largest uniform scale on the way.
    float MaxScaleWhileRunning(Transform& t, int frames) {
        // Only x is read, which stands for the whole scale while it is uniform. The loop runs
        // exactly the given number of frames, so the caller must pass enough to cover the tween.
        float hi = t.localScale().x;
        for (int i = 0; i < frames; ++i) {
            rt.Step();
            hi = std::max(hi, t.localScale().x);
        }
        return hi;
    }
};

TEST_F(TweenExtensionTest, ScaleInActivatesAnInactiveObjectWhenItStartsAndOvershoots) {
    auto* go = GameObject::Create("popup");
    go->SetActive(false);
    // A leftover scale that ScaleIn must ignore: it starts from 0, not from 0.7.
    go->transform().SetLocalScale({0.7f, 0.7f, 0.7f});
    TweenExtension::ScaleIn(go->transform(), 0.25f);
    EXPECT_EQ(go->transform().localScale(), Vector3::Zero());  // from 0 at once
    EXPECT_FALSE(go->activeSelf());                            // but shown only when it starts
    rt.Step();
    EXPECT_TRUE(go->activeSelf());
    // A peak above 1.1 shows that the ease overshoots, while the check below shows that it still
    // lands exactly on 1.
    EXPECT_GT(MaxScaleWhileRunning(go->transform(), 20), 1.1f);
    EXPECT_EQ(go->transform().localScale(), Vector3::One());

    TweenExtension::ScaleIn(go->transform(), 0.25f, Vector3{2, 3, 1}, 0.5f);
    // The last argument is the starting scale, applied to all axes as soon as the call is made,
    // even though the target differs by axis.
    EXPECT_EQ(go->transform().localScale(), Vector3(0.5f, 0.5f, 0.5f));
    rt.RunFrames(20);
    EXPECT_EQ(go->transform().localScale(), Vector3(2, 3, 1));
}

TEST_F(TweenExtensionTest, ScaleOutDeactivateLeavesTheObjectHiddenAndScaleInBringsItBack) {
    auto* go = GameObject::Create("popup");
    TweenExtension::ScaleOutDeactivate(go->transform(), 0.25f);
    rt.RunFrames(20);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(go->transform().localScale(), Vector3::Zero());

    // The object is now inactive with scale zero, the state a closed popup is left in, and ScaleIn
    // alone must undo both.
    TweenExtension::ScaleIn(go->transform(), 0.25f);
    rt.RunFrames(20);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->transform().localScale(), Vector3::One());
}

TEST_F(TweenExtensionTest, ScaleInDuringScaleOutDeactivateCompletesItOnlyWhenAsked) {
    struct Case {
        bool completeTween;
        std::vector<std::string> activity;
    };
    // Completing the old scale-out runs its deactivation at once, and the new tween then activates
    // the object: "off", "on". Dropping it instead causes no activity change at all.
    for (const Case& c : {Case{true, {"off", "on"}}, Case{false, {}}}) {
        auto* go = GameObject::Create("popup");
        auto* probe = go->AddComponent<ActivityProbe>();
        TweenExtension::ScaleOutDeactivate(go->transform(), 0.25f);
        rt.RunFrames(5);
        // Forgets the "on" logged when the probe was added, so that only changes caused by ScaleIn
        // remain.
        probe->log.clear();
        TweenExtension::ScaleIn(go->transform(), 0.25f, 0, c.completeTween);
        EXPECT_EQ(go->activeSelf(), !c.completeTween);  // completed: deactivated at once
        // The old scale-out had about 10 frames left, so 20 are enough for it to do harm if it
        // were still alive.
        rt.RunFrames(20);
        EXPECT_EQ(probe->log, c.activity) << "completeTween " << c.completeTween;
        EXPECT_TRUE(go->activeSelf());
        EXPECT_EQ(go->transform().localScale(), Vector3::One()) << "the old scale-out must not run on";
    }
}

TEST_F(TweenExtensionTest, FliesEnterAndLeaveBeyondTheScreenEdges) {
    Screen::SetSize(1000, 2000);
    // The direction is the way of travel, so Left enters from the right edge. Off-screen points
    // lie two element sizes past the edge: 1000 + 2 * 100 = 1200 and -200 across, 2000 + 2 * 50 =
    // 2100 and -100 up.
    struct Case {
        TweenDirection direction;
        Vector2 flyInStart;
        Vector2 flyOutEnd;
        bool autoHide;
    };
    // Element 100 x 50 resting at (500, 1000); fly-ins aim at (300, 400) along one axis.
    const Case cases[] = {
        {TweenDirection::Left, {1200, 1000}, {-200, 1000}, true},
        {TweenDirection::Right, {-200, 1000}, {1200, 1000}, false},
        {TweenDirection::Up, {500, -100}, {500, 2100}, true},
        {TweenDirection::Down, {500, 2100}, {500, -100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        auto* go = GameObject::Create("banner");
        auto* rect = go->AddComponent<Engine::UI::RectTransform>();
        rect->SetSizeDelta({100, 50});
        go->transform().SetPosition({500, 1000, 0});
        go->SetActive(false);

        TweenExtension::FlyIn(rect, {300, 400}, c.direction);
        // The call moves the object to its start point at once, while it is still inactive; the
        // first frame then shows it.
        EXPECT_EQ(go->transform().position().xy(), c.flyInStart);
        rt.Step();
        EXPECT_TRUE(go->activeSelf());
        rt.RunFrames(15);
        const bool horizontal = c.direction == TweenDirection::Left || c.direction == TweenDirection::Right;
        // Only the coordinate along the travel axis is taken from the target (300, 400); the other
        // keeps its resting value.
        EXPECT_EQ(go->transform().position().xy(), horizontal ? Vector2(300, 1000) : Vector2(500, 400));

        // Back to the resting place, so the fly-out is measured from the same point in each case.
        go->transform().SetPosition({500, 1000, 0});
        TweenExtension::FlyOut(rect, c.direction, 0.25f, c.autoHide);
        rt.RunFrames(16);
        EXPECT_EQ(go->transform().position().xy(), c.flyOutEnd);
        EXPECT_EQ(go->activeSelf(), !c.autoHide);
    }
    // A null rect gives an empty tween that tests as false.
    EXPECT_FALSE(TweenExtension::FlyIn(nullptr, {0, 0}, TweenDirection::Left));
    EXPECT_FALSE(TweenExtension::FlyOut(nullptr, TweenDirection::Left));
}

TEST_F(TweenExtensionTest, ScalesAndFadesPlayWhileThePauseHoldsTheFlies) {
    auto* go = GameObject::Create("screen");
    auto* image = GameObject::Create("dim", &go->transform())->AddComponent<Engine::UI::Image>();
    auto* group = go->AddComponent<Engine::UI::CanvasGroup>();
    auto* flyer = GameObject::Create("flyer")->AddComponent<Engine::UI::RectTransform>();
    auto* mover = GameObject::Create("mover")->AddComponent<Engine::UI::RectTransform>();
    Screen::SetSize(1000, 2000);

    // Stops scaled time. Tweens that run on real time still advance, so this separates the two
    // kinds.
    Time::SetTimeScale(0);
    TweenExtension::ScaleIn(go->transform(), 0.25f);
    TweenExtension::ElasticIn(image->transform(), 0.25f);
    TweenExtension::FadeIn(*image, 0.8f, 0.25f);
    TweenExtension::FadeIn(*group, 0.5f, 0.25f);
    TweenExtension::FlyIn(flyer, {100, 100}, TweenDirection::Left);
    TweenExtension::FlyTo(*mover, {40, 60});
    rt.RunFrames(20);
    EXPECT_EQ(go->transform().localScale(), Vector3::One());
    EXPECT_EQ(image->transform().localScale(), Vector3::One());
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    // The flyer stands at its start point, which the call itself set, and has not moved from
    // there.
    EXPECT_FLOAT_EQ(flyer->transform().position().x, 1000 + 2 * 100);
    EXPECT_EQ(mover->anchoredPosition(), Vector2(0, 0));

    Time::SetTimeScale(1);
    // With time running again the held flies go on to their targets, so the pause delayed them
    // without cancelling them.
    rt.RunFrames(16);
    EXPECT_FLOAT_EQ(flyer->transform().position().x, 100);
    EXPECT_EQ(mover->anchoredPosition(), Vector2(40, 60));
}

TEST_F(TweenExtensionTest, FadesStartFromZeroAndReplaceEachOtherWithoutCompleting) {
    auto* go = GameObject::Create("overlay");
    auto* image = go->AddComponent<Engine::UI::Image>();
    auto* group = go->AddComponent<Engine::UI::CanvasGroup>();
    TweenExtension::FadeOut(*image, 0.5f);
    TweenExtension::FadeOutDeactivate(*group, 0.5f);
    // A third of the 0.5 s fade-outs, so both are still under way when the fade-ins replace them.
    rt.RunFrames(10);
    EXPECT_GT(image->color.a, 0.1f);
    TweenExtension::FadeIn(*image, 0.6f, 0.25f);
    TweenExtension::FadeIn(*group, 0.7f, 0.25f);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_TRUE(go->activeSelf()) << "a completed fade-out would have hidden the screen";
    // Far longer than the 20 frames the old fade-outs had left. One that survived would pull alpha
    // back to 0, and the group's would hide the object as well.
    rt.RunFrames(60);
    EXPECT_FLOAT_EQ(image->color.a, 0.6f);  // the fade-outs neither finished nor ran on
    EXPECT_FLOAT_EQ(group->alpha, 0.7f);
    EXPECT_TRUE(go->activeSelf());

    TweenExtension::FadeOutDeactivate(*group, 0.25f);
    rt.RunFrames(16);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(TweenExtensionTest, HelperSequencesReplaceTheHeldOneAndLoopWithoutEnd) {
    Sequence seq;
    int oldFired = 0, newFired = 0;
    TweenHelper::Initialize(seq);
    seq.InsertCallback(0.2f, [&] { ++oldFired; });
    rt.RunFrames(5);

    // Puts a fresh sequence in the same variable and ends the one it held. The old callback was
    // due at 0.2 s, or 12 frames, and had run for 5.
    TweenHelper::Initialize(seq);
    seq.InsertCallback(0.2f, [&] { ++newFired; });
    Time::SetTimeScale(0);  // helper sequences run on real time
    // Exactly 0.2 s for the new sequence and 17 frames since the old one began, so the old
    // callback would have fired by now.
    rt.RunFrames(12);
    EXPECT_EQ(oldFired, 0);
    EXPECT_EQ(newFired, 1);
    // A sequence that is not looping stops being active once it has played to its end.
    EXPECT_FALSE(seq.IsActive());

    int loops = 0;
    TweenHelper::Loop(seq);
    seq.InsertCallback(0, [&] { ++loops; }).AppendInterval(0.5f);
    // 120 frames are 2 s, or four cycles of 0.5 s, with the callback firing once in each.
    rt.RunFrames(120);
    EXPECT_EQ(loops, 4);
    EXPECT_TRUE(seq.IsPlaying());
    // A second handle to the same sequence. Clear empties seq, so only this copy can show that the
    // sequence was really ended and not just let go.
    Sequence kept = seq;
    TweenHelper::Clear(seq);
    EXPECT_FALSE(seq);
    EXPECT_FALSE(kept.IsActive());
    rt.RunFrames(60);
    EXPECT_EQ(loops, 4);
}

}  // namespace
