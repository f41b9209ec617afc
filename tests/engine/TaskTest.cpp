/*
 * Drives coroutine tasks through a real Runtime, one frame at a time, and checks in which frame
 * each one goes on. Task bodies write "name@frame" entries into a shared log, so one comparison
 * covers both the order and the timing. A task runs inside StartTask up to its first wait; from
 * then on it moves as the runtime steps. The later tests end tasks early, by a stop, a lost owner
 * or an exception, and use a counter raised by a destructor to see that the coroutine's locals
 * were really destroyed.
 */
#include "engine/Log.h"
#include "engine/FrameErrors.h"
#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

struct Host : Component {};

// Lives as a local in a coroutine body, so the counter goes up when the coroutine's frame is
// destroyed, even if the body never ran to its end.
struct Guard {
    int* counter;
    ~Guard() { ++*counter; }
};

// Coroutines are fixture members: their `this` is copied into the frame,
// where a capturing lambda's captures would die with the closure.
class TaskTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the runtime must stay above host, whose
    // initializer already creates an object.
    Runtime rt;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    bool flag = true;
    int destroyed = 0;
    Ref<GameObject> other;

    void Mark(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }

    Task Sequence() {
        Mark("a");
        co_await NextFrame();
        Mark("b");
        co_await Frames(3);
        Mark("c");
    }
    Task WaitScaled() {
        co_await Seconds(1.0f);
        Mark("scaled");
    }
    Task WaitReal() {
        co_await RealSeconds(1.0f);
        Mark("real");
    }
    // Starts with flag true, so the first two waits pass at once. It then clears flag itself, and
    // the last wait holds until the test sets it again.
    Task Conditions() {
        co_await Until([this] { return flag; });
        Mark("until");
        co_await While([this] { return !flag; });
        Mark("while");
        flag = false;
        co_await Until([this] { return flag; });
        Mark("later");
    }
    Task Child(std::string n) {
        Mark(n + "-in");
        co_await Frames(2);
        Mark(n + "-out");
    }
    Task Parent() {
        co_await Child("x");
        Mark("parent");
        co_await Child("y");
    }
    // The wait must be longer than the test lets the task live, since reaching Mark would put an
    // entry in the log.
    Task Guarded(float wait) {
        Guard g{&destroyed};
        co_await Seconds(wait);
        Mark("never");
    }
    Task Forever() {
        Guard g{&destroyed};
        while (true) co_await NextFrame();
    }
    Task DestroyOwner() {
        co_await NextFrame();
        Destroy(&host->gameObject());
        co_await NextFrame();
        Mark("after destroy");
    }
    Task Immediate() {
        Mark("ran");
        co_return;
    }
    Task DestroyOther() {
        co_await NextFrame();  // inside a frame, as game code always is
        Destroy(other.get());
        co_await NextFrame();
        // Written one frame after the Destroy call, so flag tells whether the Ref had turned empty
        // by then.
        flag = !other;
    }
    Task Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Task ParentOfThrower() {
        co_await Throws();
        Mark("parent continued");
    }
};

TEST_F(TaskTest, RunsAtOnceUpToTheFirstWaitThenFollowsFrames) {
    host->StartTask(Sequence());
    rt.RunFrames(5);
    // "a" is logged inside StartTask, before any frame has run; NextFrame leads to frame 1 and
    // Frames(3) to 1 + 3 = 4.
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@1", "c@4"}));
}

TEST_F(TaskTest, ScaledAndUnscaledWaitsUnderAChangingTimeScale) {
    host->StartTask(WaitScaled());
    host->StartTask(WaitReal());
    Time::SetTimeScale(0.0f);
    rt.RunFrames(70);  // paused: only real time moves
    EXPECT_EQ(log, (std::vector<std::string>{"real@60"}));
    Time::SetTimeScale(2.0f);
    rt.RunFrames(40);
    // A frame is 1/60 s, so the real wait ends at frame 60. The scaled one gains nothing in the
    // first 70 frames, then 2/60 s a frame: 30 more frames make its second, at 100.
    EXPECT_EQ(log, (std::vector<std::string>{"real@60", "scaled@100"}));
}

TEST_F(TaskTest, UntilAndWhileDoNotWaitWhenAlreadySatisfied) {
    host->StartTask(Conditions());
    EXPECT_EQ(log, (std::vector<std::string>{"until@0", "while@0"}));
    rt.RunFrames(3);
    flag = true;
    rt.Step();
    EXPECT_EQ(log.back(), "later@4");
}

TEST_F(TaskTest, NestedTasksResumeTheirParent) {
    host->StartTask(Parent());
    rt.RunFrames(5);
    // The parent goes on in the same frame its child ends, and the second child starts there too,
    // so no frame is lost between them: 0 + 2 = 2, then 2 + 2 = 4.
    EXPECT_EQ(log, (std::vector<std::string>{"x-in@0", "x-out@2", "parent@2", "y-in@2", "y-out@4"}));
}

TEST_F(TaskTest, StoppedMidWaitRunsLocalDestructorsAndNeverResumes) {
    TaskHandle h = host->StartTask(Guarded(10));
    rt.RunFrames(3);
    EXPECT_TRUE(h.IsRunning());
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    // Checked before another step: Stop destroys the frame at once.
    EXPECT_EQ(destroyed, 1);
    // The wait was 10 s, or 600 frames, so 700 would have passed its end.
    rt.RunFrames(700);
    EXPECT_TRUE(log.empty());
}

TEST_F(TaskTest, OwnerDeactivationOrDestructionStopsItsTasks) {
    host->StartTask(Forever());
    host->gameObject().SetActive(false);
    EXPECT_EQ(destroyed, 1);
    host->gameObject().SetActive(true);
    TaskHandle h = host->StartTask(Forever());
    Destroy(&host->gameObject());
    // Deactivation stops a task on the spot, but Destroy is only followed up by the runtime, so
    // this step is needed before the counter is read.
    rt.Step();
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(TaskTest, ATaskThatDestroysItsOwnerEndsAtItsNextWait) {
    // The raw host pointer dangles once the component is gone; the Ref can still be asked.
    Ref<Host> ref(host);
    host->StartTask(DestroyOwner());
    rt.RunFrames(3);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(log.empty());
}

TEST_F(TaskTest, InactiveOwnerRefusesToStart) {
    host->gameObject().SetActive(false);
    TaskHandle h = host->StartTask(Immediate());
    EXPECT_FALSE(h.IsRunning());
    // A task that had run to its end would not be running either, so the empty log is what shows
    // that the body was not entered.
    EXPECT_TRUE(log.empty());
}

TEST_F(TaskTest, ADestroyedObjectIsGoneOneFrameLater) {
    other = Ref<GameObject>(GameObject::Create("other"));
    flag = false;
    host->StartTask(DestroyOther());
    rt.Step();
    EXPECT_FALSE(flag);
    rt.Step();
    EXPECT_TRUE(flag);
}

TEST_F(TaskTest, AnErrorEndsTheWholeTaskWithoutEscaping) {
    LogCapture logs;
    TaskHandle h = host->StartTask(ParentOfThrower());
    rt.RunFrames(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "A task stopped on an error: boom (a timed task of host)"));
    // Kept for the frame loop's error boundary, which tells the player.
    auto kept = Engine::FrameErrors::Take();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->doing, "a timed task of host");
    EXPECT_EQ(kept->what, "boom");
    // Take hands the error over and clears it, so a second call finds nothing.
    EXPECT_FALSE(Engine::FrameErrors::Take().has_value());
}

}  // namespace
