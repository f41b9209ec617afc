#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "services/RewardedAdProvider.h"
#include "services/SceneSingleton.h"

#include <functional>
#include <string>

namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall {

class FadeController;
class SplashScreen;

/// The application scene's controller: runs the start-up sequence, starts the
/// game's own initialisation once the SDK host and the ad SDK are ready, owns
/// the full-screen fade that hides scene changes, gives every game button its
/// press animation and is the way to rewarded ads for the game's screens.
class AppController : public Oriel::SceneSingleton<AppController> {
public:
    /// The application's full-screen fade.
    Engine::Ref<FadeController> fade;
    /// The engine's start-up splash; none counts as already shown.
    Engine::Ref<SplashScreen> splashScreen;
    /// The splash has finished.
    bool hasShownSplashScreen = false;
    /// Configured; also set at start when more than one scene is open. The
    /// start then skips splash and loading screen and only initialises.
    bool isEditMode = false;

    /// Fades the screen to black; `action` runs once it is covered.
    void FadeIn(std::function<void()> action = {}, int delayInFrames = 0);
    /// Lifts the black cover; `action` runs once it is gone.
    void FadeOut(std::function<void()> action = {}, int delayInFrames = 0);

    /// A rewarded ad unit is configured and the ad façade has an ad ready.
    bool IsRewardedAdAvailable() const;
    /// Shows a rewarded ad for `placement`; `onComplete` runs only when the ad
    /// grants its reward and returns the reward record to report. Without an
    /// ad the player is told so and `onComplete` is not run.
    void ShowRewardedAd(const std::string& placement, Oriel::RewardedAdProvider::RewardCallback onComplete);

    /// Button press animation, the analytics game start and the player's
    /// progress; run by the start-up once the platform is ready.
    void InitializeApp();
    bool IsAppInitialized() const { return appInitialized_; }

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Task WaitForHostThenInitialize();
    bool SplashScreenUpdate();
    bool IsStartUpCompleted();
    void PlayPressAnimation(Oriel::UI::ButtonEx* button);

    Engine::Subscription buttonClicks_;
    Engine::Subscription saveFailures_;
    bool toldSaveFailure_ = false;
    bool hostReadySeen_ = false;
    bool appInitialized_ = false;
};

}  // namespace Mintfall
