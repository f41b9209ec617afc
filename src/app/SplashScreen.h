#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace Engine::UI {
class CanvasGroup;
}

namespace Mintfall {

/// The start-up splash the engine shows before the first screen: a logo that
/// fades in and out on black over a short moment of real time. It advances
/// only while drawn, so whoever shows it draws it once per frame until it
/// reports finished; then its object is switched off.
class SplashScreen : public Engine::Component {
public:
    /// The logo's group; the splash object itself carries the black backdrop.
    Engine::Ref<Engine::UI::CanvasGroup> logoGroup;
    /// Seconds from the first drawn frame to the end.
    float duration = 1.4f;
    /// Seconds of the logo's fade in and of its fade out.
    float fadeTime = 0.3f;

    bool isFinished() const { return finished_; }
    /// Starts (or restarts) the splash: shown, logo transparent.
    void Begin();
    /// Advances the splash by this frame's unscaled time.
    void Draw();
    /// Ends it at once.
    void Stop();

    float elapsed() const { return elapsed_; }

private:
    float elapsed_ = 0;
    bool finished_ = false;
};

}  // namespace Mintfall
