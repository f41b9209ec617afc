/*
 * Provides a clock based on the steady clock, and static access to the timing values of the
 * running game. The Time accessors and the task helpers at the end keep nothing themselves: each
 * goes through T() to the TimeState of the current Runtime instance, so a value set here is seen
 * by the next read. The frame loop's own updates of that state happen elsewhere.
 */
#include "engine/Time.h"

#include "engine/Runtime.h"

#include <algorithm>
#include <thread>

namespace Engine {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RealClock::WaitUntil(double t) {
    double now = Now();
    if (t > now) std::this_thread::sleep_for(std::chrono::duration<double>(t - now));
}

namespace {
TimeState& T() { return Runtime::Instance().time(); }
}  // namespace

float Time::deltaTime() {
    auto& t = T();
    // Inside a fixed step the step length is returned, so code called from either kind of update
    // can multiply by the same accessor.
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
double Time::timeAsDouble() { return T().time; }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
// The floor keeps the step above zero: 0 is stored as 0.0001 s.
void Time::SetFixedDeltaTime(float seconds) { T().fixedDeltaTime = std::max(1e-4f, seconds); }
int Time::frameCount() { return T().frameCount; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }

void Time::SetPaused(PauseReason reason, bool paused) {
    // Each reason owns one bit, so reasons overlap freely: Menu (1) and WindowHidden (2) give 3,
    // and clearing Menu leaves 2, which still counts as paused.
    const auto bit = static_cast<unsigned>(reason);
    if (paused)
        T().pauseReasons |= bit;
    else
        T().pauseReasons &= ~bit;
}
bool Time::IsPaused() { return T().pauseReasons != 0; }
bool Time::IsPausedFor(PauseReason reason) { return (T().pauseReasons & static_cast<unsigned>(reason)) != 0; }

namespace detail {
double TaskScaledTime() { return T().time; }
double TaskUnscaledTime() { return T().unscaledTime; }
int TaskFrameCount() { return T().frameCount; }
}  // namespace detail

}  // namespace Engine
