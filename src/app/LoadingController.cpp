/*
 * Runs the loading screen over three kinds of work: start-up (Preloader), a wait for a condition
 * (Loader) and a change of scene (SceneTransition). The first two are tasks that share the phase
 * time, total time and dot state, so two at once would disturb each other. Each moves the bar by
 * time, polls a completion callback up to the timeout, then fills the last tenth. Start-up then
 * selects the level and opens the game scene behind AppController's fade.
 */
#include "app/LoadingController.h"

#include "app/AppController.h"
#include "app/FadeController.h"
#include "app/UserData.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/Level.h"
#include "services/SecurePrefs.h"

#include <algorithm>

namespace Mintfall {

namespace {

// The one level sequence the game has.
constexpr const char* MainLevelMode = "main";
void SetObjectActive(Engine::Component* c, bool active) {
    if (c) c->gameObject().SetActive(active);
}
}  // namespace

// Stays true through the fade-out, since FadeController switches the overlay off at the end of a
// hide.
bool LoadingController::IsLoading() const {
    auto* fade = loadingFade.get();
    return fade && fade->gameObject().activeSelf();
}

void LoadingController::ShowLoadingScreen(std::function<void()> action, int delayInFrames) {
    if (auto* fade = loadingFade.get())
        fade->ShowFade(std::move(action), delayInFrames);
    else if (action)
        action();
}

void LoadingController::HideLoadingScreen(std::function<void()> action, int delayInFrames) {
    if (auto* fade = loadingFade.get())
        fade->HideFade(std::move(action), delayInFrames);
    else if (action)
        action();
}

void LoadingController::ShowTextsAndBar() {
    SetObjectActive(loadingTextParent.get(), true);
    SetObjectActive(loadingText.get(), true);
    SetObjectActive(loadingProgressBar.get(), true);
}

void LoadingController::SetProgress(float value) {
    if (auto* bar = loadingProgressBar.get()) bar->SetValue(value);
}

// Callers add the frame's time first; the text changes once more than loadingPointTime has
// gathered. The dots run one, two, three and back to one, because a fourth resets the string.
void LoadingController::HandleLoadingText() {
    if (loadingPointElapsedTime <= loadingPointTime) return;
    const std::string text = "LOADING" + loadingPoint;
    if (auto* t = loadingText.get()) t->text = text;
    if (auto* t = loadingTextParent.get()) t->text = text;
    loadingPoint += ".";
    if (loadingPoint.size() > 3) loadingPoint = ".";
    loadingPointElapsedTime = 0;
}

void LoadingController::Preloader(std::function<bool()> splashScreenUpdate, std::function<bool()> isCompleted,
                                  std::function<void()> postCompleteCallback) {
    ShowTextsAndBar();
    StartTask(PreloaderFlow(std::move(splashScreenUpdate), std::move(isCompleted), std::move(postCompleteCallback)));
}

void LoadingController::Loader(std::function<bool()> isCompleted, std::function<void()> onPreCallback,
                               std::function<void()> postCompleteCallback) {
    ShowTextsAndBar();
    StartTask(LoaderFlow(std::move(isCompleted), std::move(onPreCallback), std::move(postCompleteCallback)));
}

// The bar follows time, not real progress: at half of length the curve is evaluated at 0.5 * 0.9 =
// 0.45. The caller zeroes phaseTime_ first, or a second run would end at once. totalTime_ carries
// on into the polling loop, so this phase counts toward the timeout.
Engine::Task LoadingController::FirstPhase(float length) {
    while (phaseTime_ < length) {
        const float dt = Engine::Time::unscaledDeltaTime();
        phaseTime_ += dt;
        totalTime_ += dt;
        loadingPointElapsedTime += dt;
        HandleLoadingText();
        SetProgress(preloaderProgressCurve.Evaluate(std::min(phaseTime_ / length, 1.0f) * 0.9f));
        co_await Engine::NextFrame();
    }
}

// Takes one second of deltaTime for the last tenth: at counter 0.5 the bar stands at 0.95.
Engine::Task LoadingController::FillPhase() {
    float counter = 0;
    while (counter < 1) {
        counter += Engine::Time::deltaTime();
        SetProgress(0.9f + 0.1f * std::min(counter, 1.0f));
        loadingPointElapsedTime += Engine::Time::unscaledDeltaTime();
        HandleLoadingText();
        co_await Engine::NextFrame();
    }
}

Engine::Task LoadingController::PreloaderFlow(std::function<bool()> splashScreenUpdate,
                                              std::function<bool()> isCompleted,
                                              std::function<void()> postCompleteCallback) {
    while (splashScreenUpdate && !splashScreenUpdate()) co_await Engine::NextFrame();

    ShowLoadingScreen();
    totalTime_ = 0;
    phaseTime_ = 0;
    loadingPoint = ".";
    co_await FirstPhase(PreloaderFirstPhase);

    while (isCompleted && !isCompleted()) {
        // Time does not count while the store is still reading the save file.
        while (!Oriel::SecurePrefs::IsInitialized()) co_await Engine::NextFrame();
        const float dt = Engine::Time::unscaledDeltaTime();
        totalTime_ += dt;
        loadingPointElapsedTime += dt;
        HandleLoadingText();
        // Giving up goes on with the start instead of failing it, so an ad SDK that stays unready
        // cannot hold the player here.
        if (totalTime_ > timeout) break;
        co_await Engine::NextFrame();
    }
    // What follows reads the player's progress. The host reports itself ready
    // even when the store failed to start, so the store is waited for here too.
    while (!Oriel::SecurePrefs::IsInitialized()) co_await Engine::NextFrame();

    // Comes before the level is read below: at start-up this is InitializeApp, which initialises
    // UserData.
    if (postCompleteCallback) postCompleteCallback();
    co_await FillPhase();

    int64_t level = UserData::GetUserCurrentLevel(MainLevelMode);
    // A level of 0 or less is replaced by 1 and saved, so later readers of the current level agree
    // with the one selected here.
    if (level <= 0) {
        level = 1;
        UserData::SetUserCurrentLevel(MainLevelMode, level);
    }
    Oriel::Level::Select(MainLevelMode, level);
    StartGame();
}

// The loading screen is dismissed and the scene load begun once the application's fade is opaque,
// so the switch happens under black.
void LoadingController::StartGame() {
    Engine::Ref<LoadingController> self(this);
    auto open = [self] {
        if (auto* s = self.get()) s->HideLoadingScreen();
        Engine::Runtime::Instance().scenes().LoadSceneAsync(GameSceneName);
    };
    if (auto* app = AppController::Instance())
        app->FadeIn(open, 0);
    else
        open();
}

// Unlike the preloader, it opens no scene and does not wait for the store. onPreCallback runs
// without waiting for the cover to become opaque; postCompleteCallback runs once the cover is
// gone.
Engine::Task LoadingController::LoaderFlow(std::function<bool()> isCompleted, std::function<void()> onPreCallback,
                                           std::function<void()> postCompleteCallback) {
    ShowLoadingScreen();
    if (onPreCallback) onPreCallback();
    totalTime_ = 0;
    phaseTime_ = 0;
    loadingPoint = ".";
    co_await FirstPhase(LoaderFirstPhase);

    while (isCompleted && !isCompleted()) {
        const float dt = Engine::Time::unscaledDeltaTime();
        totalTime_ += dt;
        loadingPointElapsedTime += dt;
        HandleLoadingText();
        if (totalTime_ > timeout) break;
        co_await Engine::NextFrame();
    }

    co_await FillPhase();
    HideLoadingScreen(std::move(postCompleteCallback));
}

// Has no end of its own; SceneTransition stops it through sceneTransitionTask_.
Engine::Task LoadingController::DotAnimation() {
    loadingPoint = ".";
    while (true) {
        loadingPointElapsedTime += Engine::Time::unscaledDeltaTime();
        HandleLoadingText();
        co_await Engine::NextFrame();
    }
}

void LoadingController::SceneTransition(const std::string& currentScene, const std::string& nextScene,
                                        bool unloadAssets) {
    SetObjectActive(loadingTextParent.get(), true);
    sceneTransitionTask_.Stop();
    sceneTransitionTask_ = StartTask(DotAnimation());
    SetObjectActive(loadingProgressBar.get(), false);

    Engine::Ref<LoadingController> self(this);
    // Names are captured by value because the caller's strings may be gone once the cover is
    // opaque. Unused assets are released after the unload, when the old scene no longer holds
    // them, and the next scene is loaded even if this controller has gone.
    ShowLoadingScreen([self, currentScene, nextScene, unloadAssets] {
        auto& scenes = Engine::Runtime::Instance().scenes();
        scenes.UnloadSceneAsync(currentScene)->OnCompleted([self, nextScene, unloadAssets] {
            auto& sm = Engine::Runtime::Instance().scenes();
            if (unloadAssets) sm.ReleaseUnusedAssets();
            if (auto* s = self.get()) {
                s->HideLoadingScreen();
                s->sceneTransitionTask_.Stop();
            }
            sm.LoadSceneAsync(nextScene);
        });
    });
}

}  // namespace Mintfall
