/*
 * Runs a timed logo fade: Begin rewinds the clock, Draw adds unscaled time and sets the alpha from
 * it, and Stop ends the run, whether called by Draw or from outside.
 */
#include "app/SplashScreen.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace Mintfall {

void SplashScreen::Begin() {
    elapsed_ = 0;
    finished_ = false;
    if (auto* g = logoGroup.get()) g->alpha = 0;
    gameObject().SetActive(true);
}

void SplashScreen::Draw() {
    if (finished_) return;
    elapsed_ += Engine::Time::unscaledDeltaTime();
    if (elapsed_ >= duration) {
        Stop();
        return;
    }
    if (auto* g = logoGroup.get()) {
        const float in = fadeTime > 0 ? elapsed_ / fadeTime : 1.0f;
        const float out = fadeTime > 0 ? (duration - elapsed_) / fadeTime : 1.0f;
        // With the defaults, 0.15 s gives 0.5, 0.7 s is capped at 1 and 1.25 s gives 0.5 again.
        g->alpha = std::clamp(std::min(in, out), 0.0f, 1.0f);
    }
}

void SplashScreen::Stop() {
    finished_ = true;
    if (auto* g = logoGroup.get()) g->alpha = 0;
    gameObject().SetActive(false);
}

}  // namespace Mintfall
