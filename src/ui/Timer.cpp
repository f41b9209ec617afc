/*
 * Moves a value towards its end by the frame's delta time while running and not paused, raising
 * events as it starts, steps and stops. Reaching the end goes through the same Stop a caller uses,
 * so listeners get OnStop either way.
 */
#include "ui/Timer.h"

#include "engine/Time.h"

namespace Mintfall {

bool Timer::IsEnded() const {
    return Mode == CountMode::CountUp ? currentTime >= Duration : currentTime <= 0;
}

void Timer::Initialize() {
    isPaused = false;
    isRunning = false;
    currentTime = StartValue();
    OnInitialize.Invoke(currentTime);
    isInitialized = true;
}

void Timer::Play() {
    if (!isInitialized) Initialize();
    isRunning = true;
    isPlayed = true;
    isPaused = false;
    OnPlay.Invoke();
}

void Timer::Pause() {
    if (!isPlayed) return;
    isPaused = true;
    OnPause.Invoke();
}

void Timer::Resume() {
    if (!isPlayed) return;
    isPaused = false;
    OnResume.Invoke();
}

void Timer::Stop() {
    if (!isPlayed) return;
    isPaused = false;
    currentTime = EndValue();
    isRunning = false;
    OnStop.Invoke();
}

void Timer::Replay() {
    if (!isPlayed) return;
    currentTime = StartValue();
    isPaused = false;
    isRunning = true;
    OnRestart.Invoke();
}

void Timer::Update() {
    if (!isRunning || isPaused) return;
    const float step = Engine::Time::deltaTime();
    currentTime += Mode == CountMode::CountUp ? step : -step;
    OnTick.Invoke(currentTime);
    // The last tick may overshoot, and Stop then snaps the value to the end: counting down from 1
    // in steps of 0.4 announces 0.6, 0.2 and -0.2, then leaves 0.
    if (IsEnded()) Stop();
}

void Timer::OnDestroy() {
    OnPlay.Clear();
    OnRestart.Clear();
    OnPause.Clear();
    OnResume.Clear();
    OnStop.Clear();
    OnInitialize.Clear();
    OnTick.Clear();
}

}  // namespace Mintfall
