/*
 * Runs tweens and sequences frame by frame at 1/60 s a step and compares the values they write,
 * and the frames their callbacks fire in, with figures worked out by hand. Most tweens here write
 * into a fixture field or a local through a setter, others move or scale a transform. The tests go
 * from single eased tweens to sequences, loops, kills, destroyed targets and the transform
 * shortcuts. The last fixture joins tweens to tasks: a coroutine waits on a tween and notes when
 * it resumed and whether the tween completed.
 */
#include "engine/Runtime.h"
#include "engine/Tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Tweens made between frames count the next frame in full, so after n steps
// a tween made here has run exactly n / 60 s.
class TweenTest : public ::testing::Test {
protected:
    Runtime rt;
    float value = 0;
    // The frame count is already past 0 when a test body starts, so frame checks are made relative
    // to a count read in the test.
    void SetUp() override { rt.Step(); }
    // No start value is given: the tween reads it through the getter, which matters in a sequence,
    // where a later part starts from what the earlier one left. Both lambdas hold the fixture's
    // this.
    Tween FloatTo(float end, float duration) {
        return Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST_F(TweenTest, EasedValuesAtKnownTimes) {
    struct Case {
        Ease ease;
        float overshoot;
        int frames;  // of 60 for the 1 s tween
        float expected;
    };
    // At t = 0.25, in-quad gives 0.0625 of the way, so 0.625 of 10. In-back with s = 2 at t = 0.5
    // gives 3 * 0.125 - 2 * 0.25 = -0.125, and out-back mirrors it to 1.125.
    const Case cases[] = {
        {Ease::Linear, DefaultOvershoot, 15, 2.5f},
        {Ease::OutQuad, DefaultOvershoot, 30, 7.5f},
        {Ease::InQuad, DefaultOvershoot, 15, 0.625f},
        {Ease::InBack, 2.0f, 30, -1.25f},   // (s + 1) t^3 - s t^2 below the start
        {Ease::OutBack, 2.0f, 30, 11.25f},  // past the end on the way
        {Ease::OutBack, 2.0f, 60, 10.0f},
    };
    for (const Case& c : cases) {
        value = 0;
        FloatTo(10, 1).SetEase(c.ease, c.overshoot);
        rt.RunFrames(c.frames);
        EXPECT_NEAR(value, c.expected, 1e-3f) << static_cast<int>(c.ease) << " after " << c.frames;
        // Cases that stop at frame 15 or 30 leave their tween half done; left alive it would go on
        // writing value during the next case.
        Tweens::KillAll();
    }
}

TEST_F(TweenTest, SequenceRunsItsPartsAndCallbacksOnExactFrames) {
    std::vector<std::string> log;
    // The returned callback outlives this call, so it keeps its own copy of the text and refers
    // only to log, which lives as long as the test.
    auto at = [&](std::string what) { return [&log, what] { log.push_back(what + "@" + std::to_string(Time::frameCount())); }; };
    const int f0 = Time::frameCount();
    float other = 0;
    // The parts lie at 0 to 0.5 s (first, with the joined one beside it), 0.5 to 0.75 s
    // (interval), the appended callback at 0.75 s, and the inserted call from 1.0 to 1.5 s. Times
    // 60 these give the frames 30, 45 and 90 expected below.
    Sequence s = Tweens::NewSequence();
    s.Append(FloatTo(1, 0.5f).OnComplete(at("first")))
        .Join(Tweens::Value(0, 1, 0.25f, [&](float v) { other = v; }).OnStart(at("joined")))
        .AppendInterval(0.25f)
        .AppendCallback(at("appended"))
        .InsertCallback(0.1f, at("inserted"))
        .Insert(1.0f, Tweens::DelayedCall(0.5f, at("late")))
        .OnComplete(at("done"));
    // The inserted part ends last, so it sets the length, not the chain of appended parts, which
    // ends at 0.75 s.
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);

    rt.RunFrames(15);
    EXPECT_NEAR(value, 0.75f, 1e-4f);  // half-way through the first part, out-quad
    rt.RunFrames(75);
    auto f = [&](int n) { return std::to_string(f0 + n); };
    // Entries are compared in order: in frame 90 the last part's callback comes before the
    // sequence's own.
    EXPECT_EQ(log, (std::vector<std::string>{"joined@" + f(1), "inserted@" + f(6), "first@" + f(30),
                                             "appended@" + f(45), "late@" + f(90), "done@" + f(90)}));
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FLOAT_EQ(other, 1);
    EXPECT_FALSE(s.IsActive());
}

// Makes its tween from inside Update, once, where the other tests make theirs between frames.
struct Spawner : Component {
    int madeAt = -1, firedAt = -1;
    void Update() override {
        if (madeAt >= 0) return;
        madeAt = Time::frameCount();
        Tweens::DelayedCall(0.5f, [this] { firedAt = Time::frameCount(); });
    }
};

TEST_F(TweenTest, TweenMadeDuringAFrameCountsFromThatFrame) {
    auto* sp = GameObject::Create("s")->AddComponent<Spawner>();
    rt.RunFrames(40);
    // 0.5 s is 30 frames, and the frame in which the tween was made is not counted as one of them.
    EXPECT_EQ(sp->firedAt - sp->madeAt, 30);
}

// Runs the same kill twice, once asking for completion and once not. OnKill fires either way,
// while OnComplete and the jump to the end value come only with completion.
TEST_F(TweenTest, KillWithOrWithoutCompleting) {
    for (bool complete : {true, false}) {
        auto* go = GameObject::Create("o");
        int completes = 0, kills = 0;
        Tweens::MoveX(go->transform(), 10, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        // Has another target, so Kill on the first transform must return 1 and leave this one
        // playing.
        Tween untouched = Tweens::Scale(GameObject::Create("other")->transform(), 2, 1);
        rt.RunFrames(30);
        EXPECT_EQ(Tweens::Kill(go->transform(), complete), 1);
        EXPECT_TRUE(untouched.IsPlaying());
        EXPECT_EQ(completes, complete ? 1 : 0);
        EXPECT_EQ(kills, 1);
        // Kept to compare with after another 60 frames, more than the half second the tween still
        // had to run.
        const float x = go->transform().position().x;
        if (complete)
            EXPECT_FLOAT_EQ(x, 10);
        else
            EXPECT_LT(x, 10);
        rt.RunFrames(60);
        EXPECT_FLOAT_EQ(go->transform().position().x, x) << "a killed tween moved on";
        EXPECT_EQ(completes, complete ? 1 : 0);
        Tweens::KillAll();
    }
}

// Two equal one-second tweens differ only in the clock they follow. During 30 paused frames the
// unscaled one gets half-way and the scaled one stays at 0; 30 more at normal speed finish the
// first and bring the second to 0.5.
TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    float scaled = 0;
    auto scaledTween = Tweens::Value(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    FloatTo(1, 1).SetEase(Ease::Linear).SetUnscaled();
    Time::SetTimeScale(0);
    rt.RunFrames(30);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    EXPECT_EQ(scaled, 0);
    EXPECT_TRUE(scaledTween.IsPlaying());
    Time::SetTimeScale(1);
    rt.RunFrames(30);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_NEAR(scaled, 0.5f, 1e-4f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndless) {
    int steps = 0, completes = 0;
    FloatTo(10, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] {
        ++completes;
    });
    rt.RunFrames(30);
    EXPECT_NEAR(value, 5, 1e-3f);
    rt.RunFrames(60);
    EXPECT_NEAR(value, 5, 1e-3f);  // half-way back
    rt.RunFrames(30);
    EXPECT_FLOAT_EQ(value, 0);  // an even number of yoyo loops ends at the start
    // Each pass counts as a step, the way back included, while completion is reported once for the
    // whole tween.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);

    float r = 0;
    Tween restart = Tweens::Value(0, 10, 1, [&](float v) { r = v; }).SetEase(Ease::Linear).SetLoops(3);
    // 150 frames are 2.5 s: two full loops and half of the third, which has started again from 0
    // and so stands at 5.
    rt.RunFrames(150);
    EXPECT_NEAR(r, 5, 1e-3f);
    EXPECT_EQ(restart.CompletedLoops(), 2);
    // With false, the elapsed time is that of the current loop, 0.5 s, and not the 2.5 s since the
    // start.
    EXPECT_NEAR(restart.Elapsed(false), 0.5f, 1e-4f);

    float e = 0;
    Tween endless = Tweens::Value(0, 10, 1, [&](float v) { e = v; }).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // 675 frames are 11.25 s. Eleven loops are done, an odd number, so the current one runs from
    // 10 to 0 and a quarter of it leaves 7.5.
    rt.RunFrames(60 * 11 + 15);  // eleventh loop runs back
    EXPECT_NEAR(e, 7.5f, 1e-2f);
    EXPECT_TRUE(endless.IsPlaying());
    // Complete must leave an endless tween alone; Kill is what ends it.
    endless.Complete();  // endless tweens have no end
    EXPECT_TRUE(endless.IsPlaying());
    endless.Kill();
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, LoopingSequenceRewindsItsPartsAndRepeatsItsCallbacks) {
    int starts = 0;
    // One loop lasts 1 s: 0 to 10 in the first half, 10 to 20 in the second. From(0) fixes the
    // first part's start, so that a later loop does not begin at the 20 where the last one ended.
    Sequence s = Tweens::NewSequence();
    s.InsertCallback(0, [&] { ++starts; })
        .Append(FloatTo(10, 0.5f).From(0.0f).SetEase(Ease::Linear))
        .Append(FloatTo(20, 0.5f).SetEase(Ease::Linear))
        .SetLoops(3);
    rt.RunFrames(45);
    // 45 frames are 0.75 s, half-way through the second part.
    EXPECT_NEAR(value, 15, 1e-3f);
    EXPECT_EQ(starts, 1);
    rt.RunFrames(30);  // 1.25 s: second loop, first part again from its start
    EXPECT_NEAR(value, 5, 1e-3f);
    EXPECT_EQ(starts, 2);
    // 195 frames in all are 3.25 s, past the end of the third loop, so the value rests at 20 and
    // the sequence is gone.
    rt.RunFrames(120);
    EXPECT_FLOAT_EQ(value, 20);
    EXPECT_EQ(starts, 3);
    EXPECT_FALSE(s.IsActive());

    // Yoyo: the second loop plays the timeline backwards.
    Sequence y = Tweens::NewSequence();
    y.Append(FloatTo(4, 1).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
    rt.RunFrames(90);
    EXPECT_NEAR(value, 12, 1e-3f);  // from 20 to 4 and half-way back
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    auto* go = GameObject::Create("doomed");
    // Taken while the transform still exists, so that the query at the end need not touch the
    // destroyed object.
    const TweenTarget target(go->transform());
    int callbacks = 0;
    Tween move = Tweens::Move(go->transform(), {5, 5, 0}, 1).OnComplete([&] { ++callbacks; }).OnKill([&] {
        ++callbacks;
    });
    float seqValue = 0;
    Sequence s = Tweens::NewSequence();
    // The sequence mixes a part on the doomed object with one that has no object, to show that
    // only the first is dropped.
    s.Append(Tweens::Scale(go->transform(), 3, 1)).Join(Tweens::Value(0, 1, 1, [&](float v) { seqValue = v; }));
    rt.RunFrames(10);
    Destroy(go);
    // 80 frames in all, longer than the 1 s tweens, so a missing callback is not just a late one.
    rt.RunFrames(70);  // setters of a gone object would crash under a sanitizer
    EXPECT_FALSE(move.IsActive());
    // The counter is shared by OnComplete and OnKill, so 0 means that neither fired.
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(Tweens::IsTweening(target));
    EXPECT_FLOAT_EQ(seqValue, 1);  // the sequence goes on without the dead part
}

// Each blendable tween adds its own share to the position instead of setting it, so three can work
// on one transform. After 0.5 s x is 1 + 1 + 0.5 = 2.5, y is 1 + 2 = 3, and z is 1 + 2 = 3, as the
// shorter tween is already done. After 1 s x is 1 + 2 + 1 = 4 and y is 1 + 4 = 5.
TEST_F(TweenTest, BlendableMovesAddUp) {
    auto* go = GameObject::Create("b");
    go->transform().SetPosition({1, 1, 1});
    Tweens::BlendableMoveBy(go->transform(), {2, 0, 0}, 1).SetEase(Ease::Linear);
    Tweens::BlendableMoveBy(go->transform(), {0, 0, 2}, 0.5f).SetEase(Ease::Linear);
    Tweens::BlendableMoveBy(go->transform(), {1, 4, 0}, 1).SetEase(Ease::Linear);
    rt.RunFrames(30);
    Vector3 p = go->transform().position();
    EXPECT_NEAR(p.x, 2.5f, 1e-4f);
    EXPECT_NEAR(p.y, 3, 1e-4f);
    EXPECT_NEAR(p.z, 3, 1e-4f);
    rt.RunFrames(30);
    p = go->transform().position();
    EXPECT_NEAR(p.x, 4, 1e-4f);
    EXPECT_NEAR(p.y, 5, 1e-4f);
    EXPECT_NEAR(p.z, 3, 1e-4f);
}

TEST_F(TweenTest, JumpRisesToItsPowerAndLandsOnTheEnd) {
    auto* go = GameObject::Create("j");
    int completes = 0;
    // Two hops of height 2 in 1 s, so each takes 0.5 s and peaks in its middle. The height is
    // added to the straight line to the end: at 0.25 s the line is at y = 0.25 and the hop adds 2.
    Tweens::Jump(go->transform(), {4, 1, 0}, 2, 2, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    rt.RunFrames(15);  // apex of the first hop
    EXPECT_NEAR(go->transform().position().x, 1, 1e-4f);
    EXPECT_NEAR(go->transform().position().y, 0.25f + 2, 1e-4f);
    rt.RunFrames(15);  // between the hops: on the straight path
    EXPECT_NEAR(go->transform().position().y, 0.5f, 1e-4f);
    rt.RunFrames(45);
    const Vector3 p = go->transform().position();
    EXPECT_FLOAT_EQ(p.x, 4);
    EXPECT_FLOAT_EQ(p.y, 1);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, PunchSwingsBothWaysAndReturnsToTheStart) {
    auto* go = GameObject::Create("p");
    go->transform().SetLocalScale({2, 2, 2});
    Tween punch = Tweens::PunchScale(go->transform(), {-0.3f, -0.3f, -0.3f}, 0.5f, 1, 1);
    float lo = 2, hi = 2;
    // The extremes lie inside the swing, so they are gathered frame by frame; 40 frames outlast
    // the 30 of the punch.
    for (int i = 0; i < 40; ++i) {
        rt.Step();
        lo = std::min(lo, go->transform().localScale().x);
        hi = std::max(hi, go->transform().localScale().x);
    }
    EXPECT_NEAR(lo, 1.7f, 0.01f);  // the full punch first
    EXPECT_GT(hi, 2.05f);          // then back past the start
    // Compared exactly: the scale must end on the start value itself, without a rest from the
    // swing.
    EXPECT_EQ(go->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(punch.IsActive());
}

TEST_F(TweenTest, PauseRestartAndCompleteOnAKeptTween) {
    Tween t = FloatTo(10, 1).SetEase(Ease::Linear).SetAutoKill(false).SetDelay(0.5f);
    rt.RunFrames(45);
    // 45 frames less the 30 of the delay leave 15, or 0.25 s: Elapsed does not count the delay.
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-4f);
    t.Pause();
    rt.RunFrames(30);
    EXPECT_NEAR(value, 2.5f, 1e-3f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    t.Complete();
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_TRUE(t.IsActive());  // kept for a restart
    // A restart goes through the delay again: 29 frames are still inside it, and 60 are 30 past
    // it, half of the tween.
    t.Restart();
    rt.RunFrames(29);  // back in its delay
    EXPECT_FLOAT_EQ(value, 0);
    rt.RunFrames(31);
    EXPECT_NEAR(value, 5, 1e-3f);
}

}  // namespace

// A task waiting on a tween resumes on the pass after the frame the tween
// ended in, as a flag set by its completion callback would let it; a tween
// that ends without completing releases the task too.
class TweenCompletionTest : public TweenTest {
protected:
    // The task writes here through a pointer, so a Waiter must outlive its task. A resumedAt of -1
    // means that the task is still waiting.
    struct Waiter {
        int resumedAt = -1;
        bool completed = false;
    };
    // Static, with the handle taken by value, so the coroutine's frame owns what it waits on and
    // depends on no fixture. The co_await itself yields whether the tween completed.
    static Task Await(Tween t, Waiter* w) {
        w->completed = co_await Completion(std::move(t));
        w->resumedAt = Time::frameCount();
    }
};

TEST_F(TweenCompletionTest, ResumesAfterTheEndWhicheverWayItCame) {
    enum class End { Runs, Killed, TargetDestroyed, Completed, SequenceRuns };
    for (End end : {End::Runs, End::Killed, End::TargetDestroyed, End::Completed, End::SequenceRuns}) {
        auto* go = GameObject::Create("target");
        int endedAt = -1;
        auto mark = [&endedAt] { endedAt = Time::frameCount(); };
        Tween t;
        if (end == End::SequenceRuns) {
            Sequence s = Tweens::NewSequence();
            s.Append(Tweens::MoveX(go->transform(), 1, 0.25f)).AppendInterval(0.25f).OnComplete(mark);
            // A sequence can be held as a plain Tween, so the rest of the loop treats all five
            // endings alike.
            t = s;
        } else {
            t = Tweens::MoveX(go->transform(), 1, 0.5f).OnComplete(mark);
        }
        Waiter w;
        rt.tasks().Start(Await(t, &w));
        // A third of the 30 frames each tween takes, so the task must still be waiting when the
        // test steps in.
        rt.RunFrames(10);
        EXPECT_EQ(w.resumedAt, -1) << static_cast<int>(end);
        if (end == End::Killed) t.Kill();
        if (end == End::Completed) t.Complete();
        if (end == End::TargetDestroyed) Destroy(go);
        // A killed tween does not call OnComplete, so the frame is noted by hand. No frame has run
        // since the kill, so the count is still that of the kill.
        if (end == End::Killed) endedAt = Time::frameCount();
        // Enough for the 20 frames that an undisturbed tween has left, plus the pass in which the
        // task resumes.
        rt.RunFrames(40);
        if (end == End::TargetDestroyed) {
            // The tween learns of it when the object is really gone, a frame or two on.
            EXPECT_GT(w.resumedAt, 0);
        } else {
            ASSERT_GE(endedAt, 0) << static_cast<int>(end);
            // Kill and Complete act between frames: the task sees them on the next pass.
            EXPECT_EQ(w.resumedAt, endedAt + 1) << static_cast<int>(end);
        }
        EXPECT_EQ(w.completed, end == End::Runs || end == End::Completed || end == End::SequenceRuns)
            << static_cast<int>(end);
        if (end != End::TargetDestroyed) Destroy(go);
        rt.Step();
    }
}

// Start runs the task up to its first real wait. With nothing to wait for it runs to its end
// inside that call, so resumedAt equals the current frame with no step between.
TEST_F(TweenCompletionTest, EmptyOrEndedTweenDoesNotWait) {
    Waiter empty;
    rt.tasks().Start(Await(Tween(), &empty));
    EXPECT_EQ(empty.resumedAt, Time::frameCount());
    EXPECT_FALSE(empty.completed);

    // Ends after 6 frames but is kept, so the handle can still tell that it completed, which an
    // empty handle cannot.
    Tween kept = FloatTo(1, 0.1f).SetAutoKill(false);
    rt.RunFrames(10);
    Waiter ended;
    rt.tasks().Start(Await(kept, &ended));
    EXPECT_EQ(ended.resumedAt, Time::frameCount());
    EXPECT_TRUE(ended.completed);
}
