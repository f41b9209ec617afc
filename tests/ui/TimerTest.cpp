/*
 * Steps a timer component frame by frame and checks its value, its state and the order of its
 * events. The fixture subscribes to the timer before each test and turns every notification except
 * ticks into a string, so one vector shows both what fired and in what order. A frame lasts 1/60
 * s, which is how frame counts become expected times.
 */
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "ui/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using Mintfall::Timer;

namespace {

class TimerTest : public ::testing::Test {
protected:
    Runtime rt;
    Timer* timer = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        timer = GameObject::Create("timer")->AddComponent<Timer>();
        timer->OnPlay.Add([this] { events.push_back("play"); });
        timer->OnRestart.Add([this] { events.push_back("restart"); });
        timer->OnPause.Add([this] { events.push_back("pause"); });
        timer->OnResume.Add([this] { events.push_back("resume"); });
        timer->OnStop.Add([this] { events.push_back("stop"); });
        // std::to_string writes six decimals, so a duration of 0.01 is logged as "init 0.010000".
        timer->OnInitialize.Add([this](float v) { events.push_back("init " + std::to_string(v)); });
    }
};

TEST_F(TimerTest, CountsInItsDirectionAndStopsAtItsEnd) {
    struct Case {
        Timer::CountMode mode;
        float start, end;
    };
    // Both cases use the same timer, so Initialize must also clear the ended state and the value
    // left by the case before.
    for (const Case& c : {Case{Timer::CountMode::CountDown, 0.5f, 0.0f}, Case{Timer::CountMode::CountUp, 0.0f, 0.5f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        timer->Mode = c.mode;
        timer->Duration = 0.5f;
        timer->Initialize();
        EXPECT_FLOAT_EQ(timer->CurrentTime(), c.start);
        EXPECT_FALSE(timer->IsRunning());
        timer->Play();
        // 15 frames are 0.25 s, half of the duration, so both directions should be midway.
        rt.RunFrames(15);
        EXPECT_NEAR(timer->CurrentTime(), (c.start + c.end) / 2, 1e-4f);
        EXPECT_TRUE(timer->IsRunning());
        // 31 frames in total: one more than 0.5 s needs, which leaves room for rounding in the
        // summed frame times.
        rt.RunFrames(16);
        EXPECT_FALSE(timer->IsRunning());
        EXPECT_TRUE(timer->IsEnded());
        EXPECT_FLOAT_EQ(timer->CurrentTime(), c.end);  // snapped, not overshot
    }
}

TEST_F(TimerTest, ATinyCountDownStopsOnTheFirstFrameAfterPlayAndReplay) {
    // Shorter than one frame (about 0.0167 s), so the first step already passes the end.
    timer->Duration = 0.01f;
    int ticks = 0;
    timer->OnTick.Add([&](float) { ++ticks; });
    timer->Play();
    // Initialize was not called here: the first Play does it, which is why "init" comes before
    // "play".
    EXPECT_EQ(events, (std::vector<std::string>{"init 0.010000", "play"}));
    rt.Step();
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(ticks, 1);
    timer->Replay();
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_FLOAT_EQ(timer->CurrentTime(), 0.01f);
    rt.Step();
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(events.back(), "stop");
}

TEST_F(TimerTest, PausedCountUpKeepsItsValueAndResumesFromIt) {
    timer->Mode = Timer::CountMode::CountUp;
    timer->Duration = 10;
    timer->Play();
    rt.RunFrames(30);
    timer->Pause();
    EXPECT_TRUE(timer->IsPaused());
    const float held = timer->CurrentTime();
    rt.RunFrames(30);
    EXPECT_FLOAT_EQ(timer->CurrentTime(), held);
    timer->Resume();
    rt.RunFrames(30);
    // Only the 30 frames after Resume count. If the paused ones were added too, the value would be
    // held + 1.
    EXPECT_NEAR(timer->CurrentTime(), held + 0.5f, 1e-4f);
}

TEST_F(TimerTest, ControlsBeforeTheFirstPlayDoNothing) {
    timer->Stop();
    timer->Pause();
    timer->Resume();
    timer->Replay();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_FALSE(timer->IsPaused());
}

}  // namespace
