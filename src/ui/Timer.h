#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace Mintfall {

/// A count down or up over `Duration` seconds of game time, stepped once per
/// frame, announcing each change. Stop, Pause, Resume and Replay do nothing
/// before the first Play.
class Timer : public Engine::Component {
public:
    enum class CountMode { CountDown = 0, CountUp = 1 };

    float Duration = 1;
    CountMode Mode = CountMode::CountDown;

    Engine::Event<> OnPlay;
    /// Raised by Replay.
    Engine::Event<> OnRestart;
    Engine::Event<> OnPause;
    Engine::Event<> OnResume;
    Engine::Event<> OnStop;
    /// The start value.
    Engine::Event<float> OnInitialize;
    /// The value after each step.
    Engine::Event<float> OnTick;

    bool IsPaused() const { return isPaused; }
    bool IsRunning() const { return isRunning; }
    void SetIsRunning(bool value) { isRunning = value; }
    /// Counted up to Duration, or down to 0.
    bool IsEnded() const;
    float CurrentTime() const { return currentTime; }

    void Initialize();
    void Play();
    void Pause();
    void Resume();
    void Stop();
    /// Back to the start value and running.
    void Replay();

    void Update() override;
    void OnDestroy() override;

private:
    float currentTime = 0;
    bool isInitialized = false;
    bool isPlayed = false;
    bool isPaused = false;
    bool isRunning = false;

    float StartValue() const { return Mode == CountMode::CountUp ? 0.0f : Duration; }
    float EndValue() const { return Mode == CountMode::CountUp ? Duration : 0.0f; }
};

}  // namespace Mintfall
