#pragma once
#include <chrono>
#include <memory>

namespace Engine {

/// Source of wall time for the frame loop. The real clock follows the
/// machine; the simulated one advances exactly one frame per step, so tests,
/// tools and headless runs are deterministic and never sleep.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since the clock started.
    virtual double Now() = 0;
    /// Called once per frame with the time the frame should end at.
    virtual void WaitUntil(double t) = 0;
    /// Called at the end of every frame.
    virtual void EndFrame() {}
    virtual bool IsSimulated() const = 0;
};

class RealClock : public Clock {
public:
    RealClock();
    double Now() override;
    void WaitUntil(double t) override;
    bool IsSimulated() const override { return false; }

private:
    std::chrono::steady_clock::time_point start_;
};

class SimulatedClock : public Clock {
public:
    explicit SimulatedClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
    double Now() override { return now_; }
    void WaitUntil(double) override {}
    void EndFrame() override { now_ += frame_; }
    bool IsSimulated() const override { return true; }
    void SetFrameSeconds(double s) { frame_ = s; }

private:
    double now_ = 0;
    double frame_;
};

/// Frame timing of the running game, read through static accessors the way
/// game code expects (`Time::deltaTime()`).
class Time {
public:
    /// Scaled seconds of the current frame (or of the fixed step inside FixedUpdate).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Longest frame the scaled clock will account for after a stall.
    static float maximumDeltaTime();

    /// Why the game is held: scaled time (physics, board tasks, game tweens)
    /// stands still while any reason holds; unscaled time runs on, so the
    /// screens that paused the game still animate. The time scale is kept.
    enum class PauseReason : unsigned { Menu = 1, WindowHidden = 2 };
    static void SetPaused(PauseReason reason, bool paused);
    static bool IsPaused();
    static bool IsPausedFor(PauseReason reason);
};

/// The values behind Time; one per runtime.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 1.0f / 60.0f;
    double fixedTime = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
    unsigned pauseReasons = 0;
};

}  // namespace Engine
