#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"

#include <functional>

namespace Engine::UI {
class CanvasGroup;
}

namespace Mintfall {

/// A full-screen overlay faded in and out by the alpha of its canvas group, on
/// real time so it also runs while the game is paused. Starting the opposite
/// fade cancels a running one without calling its callback. Lives on the
/// overlay's object, which is inactive while the overlay is hidden.
class FadeController : public Engine::Component {
public:
    /// Alpha units per second of unscaled time: a full fade takes 1/6 s.
    static constexpr float FadeSpeed = 6;

    Engine::Ref<Engine::UI::CanvasGroup> canvasGroup;

    /// Shows the overlay and blocks input; `action` runs once it is opaque.
    /// While a show is already running the call changes nothing else and its
    /// `action` never runs.
    void ShowFade(std::function<void()> action = {}, int delayInFrames = 0);
    /// Fades the overlay out and deactivates it; `action` runs when it is
    /// transparent, or at once when the overlay is not shown at all.
    void HideFade(std::function<void()> action = {}, int delayInFrames = 0);
    /// Opaque and blocking input at once.
    void ShowInstantFade();

    bool IsShowing() const { return showTask_.IsRunning(); }
    bool IsHiding() const { return hideTask_.IsRunning(); }

private:
    Engine::Task ShowRoutine(std::function<void()> action, int delayInFrames);
    Engine::Task HideRoutine(std::function<void()> action, int delayInFrames);
    Engine::GameObject& Overlay() const;

    Engine::TaskHandle showTask_;
    Engine::TaskHandle hideTask_;
};

}  // namespace Mintfall
