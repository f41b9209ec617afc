/*
 * Moves a canvas group's alpha between 0 and 1 in two tasks, one for showing and one for hiding.
 * ShowFade and HideFade stop the opposite task, then start their own unless it is already running.
 * Each routine clears its own handle before calling back, which lets the callback start another
 * fade.
 */
#include "app/FadeController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace Mintfall {

Engine::GameObject& FadeController::Overlay() const {
    auto* group = canvasGroup.get();
    return group ? group->gameObject() : gameObject();
}

void FadeController::ShowFade(std::function<void()> action, int delayInFrames) {
    auto* group = canvasGroup.get();
    if (!group) {
        Engine::Log::Warning("FadeController: no canvas group to fade");
        return;
    }
    hideTask_.Stop();
    hideTask_ = {};
    group->blocksRaycasts = true;
    Engine::GameObject& overlay = Overlay();
    // Alpha restarts at 0 only from a hidden overlay. A show that interrupts a hide at 0.4 carries
    // on from 0.4, without a jump.
    if (!overlay.activeSelf()) {
        group->alpha = 0;
        overlay.SetActive(true);
    }
    if (showTask_.IsRunning()) return;
    showTask_ = StartTask(ShowRoutine(std::move(action), delayInFrames));
}

void FadeController::HideFade(std::function<void()> action, int delayInFrames) {
    auto* group = canvasGroup.get();
    if (!group || !Overlay().activeInHierarchy()) {
        if (action) action();
        return;
    }
    showTask_.Stop();
    showTask_ = {};
    group->alpha = 1;
    if (hideTask_.IsRunning()) return;
    hideTask_ = StartTask(HideRoutine(std::move(action), delayInFrames));
}

void FadeController::ShowInstantFade() {
    auto* group = canvasGroup.get();
    if (!group) return;
    group->blocksRaycasts = true;
    Engine::GameObject& overlay = Overlay();
    if (!overlay.activeSelf()) overlay.SetActive(true);
    group->alpha = 1;
}

Engine::Task FadeController::ShowRoutine(std::function<void()> action, int delayInFrames) {
    co_await Engine::Frames(delayInFrames);
    while (auto* group = canvasGroup.get()) {
        if (group->alpha >= 1) break;
        // At 60 frames a second each step adds 6 / 60 = 0.1, so a full fade takes about ten
        // frames; min keeps a long frame from overshooting.
        group->alpha = std::min(1.0f, group->alpha + FadeSpeed * Engine::Time::unscaledDeltaTime());
        co_await Engine::NextFrame();
    }
    if (auto* group = canvasGroup.get()) group->alpha = 1;
    // Cleared before the callback: a HideFade called from it would otherwise stop the very task
    // that is running it.
    showTask_ = {};
    if (action) action();
}

Engine::Task FadeController::HideRoutine(std::function<void()> action, int delayInFrames) {
    co_await Engine::Frames(delayInFrames);
    while (auto* group = canvasGroup.get()) {
        if (group->alpha <= 0) break;
        group->alpha = std::max(0.0f, group->alpha - FadeSpeed * Engine::Time::unscaledDeltaTime());
        co_await Engine::NextFrame();
    }
    if (auto* group = canvasGroup.get()) {
        group->alpha = 0;
        group->blocksRaycasts = false;
    }
    hideTask_ = {};
    if (action) action();
    // A show asked for by the callback keeps the overlay up.
    if (!showTask_.IsRunning()) Overlay().SetActive(false);
}

}  // namespace Mintfall
