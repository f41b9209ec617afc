#pragma once
#include "app/ProgressCurve.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "services/SceneSingleton.h"

#include <functional>
#include <string>

namespace Engine::UI {
class Canvas;
class Slider;
class Text;
}  // namespace Engine::UI

namespace Mintfall {

class FadeController;

/// The loading screen: progress bar, animated "LOADING" text and its own fade.
/// Runs the preloader at application start, the loader between levels and a
/// plain scene transition. Every flow runs on real time, one step per frame.
class LoadingController : public Oriel::SceneSingleton<LoadingController> {
public:
    /// Longest wait, in seconds, for a flow's completion condition.
    static constexpr float timeout = 10;
    /// Length of the preloader's first phase, and of the loader's.
    static constexpr float PreloaderFirstPhase = 3;
    static constexpr float LoaderFirstPhase = 1;

    /// Seconds between steps of the dot animation.
    float loadingPointTime = 0.5f;
    /// Seconds since the last dot step (unscaled time).
    float loadingPointElapsedTime = 0;
    /// The current dots.
    std::string loadingPoint = ".";

    Engine::Ref<Engine::UI::Canvas> loadingCanvas;
    Engine::Ref<FadeController> loadingFade;
    Engine::Ref<Engine::UI::Slider> loadingProgressBar;
    Engine::Ref<Engine::UI::Text> loadingText;
    /// Backing copy of the loading text and the parent of `loadingText`.
    Engine::Ref<Engine::UI::Text> loadingTextParent;
    /// Bar value over the first phase, from the time fraction × 0.9.
    ProgressCurve preloaderProgressCurve = ProgressCurve::LoadingDefault();

    /// True while the loading fade's object is active.
    bool IsLoading() const;

    void ShowLoadingScreen(std::function<void()> action = {}, int delayInFrames = 0);
    void HideLoadingScreen(std::function<void()> action = {}, int delayInFrames = 0);

    /// The application start: waits for the splash, shows the loading screen
    /// for at least 3 s and until `isCompleted` holds (at most 10 s of counted
    /// time), runs `postCompleteCallback`, fills the bar, selects the current
    /// level and fades into the puzzle scene. Both conditions are polled once
    /// per frame.
    void Preloader(std::function<bool()> splashScreenUpdate, std::function<bool()> isCompleted,
                   std::function<void()> postCompleteCallback = {});
    /// Between levels: shows the loading screen, runs `onPreCallback` under it,
    /// waits at least 1 s and until `isCompleted` holds (at most 10 s), fills
    /// the bar, hides the screen, then runs `postCompleteCallback`.
    void Loader(std::function<bool()> isCompleted, std::function<void()> onPreCallback = {},
                std::function<void()> postCompleteCallback = {});
    /// Unloads `currentScene` under the loading screen (text only, no bar)
    /// and loads `nextScene` additively.
    void SceneTransition(const std::string& currentScene, const std::string& nextScene, bool unloadAssets);

    /// One step of the dot animation: "LOADING" followed by one, two, three dots in turn.
    void HandleLoadingText();

    /// The scene the preloader opens.
    static constexpr const char* GameSceneName = "game";

private:
    Engine::Task PreloaderFlow(std::function<bool()> splashScreenUpdate, std::function<bool()> isCompleted,
                               std::function<void()> postCompleteCallback);
    Engine::Task LoaderFlow(std::function<bool()> isCompleted, std::function<void()> onPreCallback,
                            std::function<void()> postCompleteCallback);
    Engine::Task FirstPhase(float length);
    Engine::Task FillPhase();
    Engine::Task DotAnimation();
    void ShowTextsAndBar();
    void SetProgress(float value);
    void StartGame();

    float totalTime_ = 0;
    float phaseTime_ = 0;
    Engine::TaskHandle sceneTransitionTask_;
};

}  // namespace Mintfall
