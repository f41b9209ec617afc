/*
 * Takes the application scene from launch to an initialised game. A normal start hands three
 * callbacks to LoadingController::Preloader, which polls the splash, then the host and ad SDK, and
 * finally calls InitializeApp; edit mode, or a scene without a loading controller, goes through
 * WaitForHostThenInitialize instead. InitializeApp makes the two event subscriptions that
 * OnDestroy gives up. Callbacks hold an Engine::Ref and test it before use, since they run in
 * later frames. ShowRewardedAd reads UserData, so it belongs after InitializeApp.
 */
#include "app/AppController.h"

#include "app/FadeController.h"
#include "app/GameSettings.h"
#include "app/LoadingController.h"
#include "app/SplashScreen.h"
#include "app/UserData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "platform/AdMediation.h"
#include "platform/NativeDialog.h"
#include "platform/SdkHost.h"
#include "services/AnalyticsEvents.h"
#include "services/SecurePrefs.h"
#include "services/ui/ButtonEx.h"

#include <algorithm>
#include <limits>

namespace Mintfall {

namespace {
// The persistent scene is left out: one other loaded scene gives 1 and a normal start, a second
// gives 2 and turns edit mode on.
int OpenSceneCount() {
    auto& scenes = Engine::Runtime::Instance().scenes();
    int count = 0;
    for (auto& s : scenes.scenes())
        if (s.get() != &scenes.PersistentScene() && s->isLoaded()) ++count;
    return count;
}

// Values outside the 32-bit range stop at its ends: 3000000000 becomes 2147483647, where a plain
// cast would give a negative number.
int32_t ToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

void AppController::Start() {
    Engine::Time::SetTargetFrameRate(60);
    Engine::Time::SetFixedDeltaTime(1.0f / 60.0f);
    if (OpenSceneCount() > 1) isEditMode = true;

    if (isEditMode) {
        StartTask(WaitForHostThenInitialize());
        return;
    }

    auto* splash = splashScreen.get();
    hasShownSplashScreen = !splash || splash->isFinished();
    if (!hasShownSplashScreen) splash->Begin();

    auto* loading = LoadingController::Instance();
    if (!loading) {
        Engine::Log::Error("AppController: no loading controller in the application scene");
        StartTask(WaitForHostThenInitialize());
        return;
    }
    Engine::Ref<AppController> self(this);
    loading->Preloader([self] { return self && self->SplashScreenUpdate(); },
                       [self] { return self && self->IsStartUpCompleted(); },
                       [self] {
                           if (auto* app = self.get()) app->InitializeApp();
                       });
}

void AppController::OnDestroy() {
    buttonClicks_.Reset();
    saveFailures_.Reset();
    SceneSingleton::OnDestroy();
}

// Polled once a frame by the preloader's first loop. It draws before asking whether the splash is
// done, and latches the answer so that later calls draw nothing more.
bool AppController::SplashScreenUpdate() {
    if (hasShownSplashScreen) return true;
    auto* splash = splashScreen.get();
    if (splash) splash->Draw();
    if (!splash || splash->isFinished()) {
        hasShownSplashScreen = true;
        return true;
    }
    return false;
}

// Needs at least two polls with the host ready, then holds out for the ad SDK. The preloader's
// timeout bounds that wait, so ads that fail to start delay the game but do not block it.
bool AppController::IsStartUpCompleted() {
    if (!Platform::SdkHost::Default().IsInitialized()) return false;
    // The frame the host is first seen ready still answers no.
    if (!hostReadySeen_) {
        hostReadySeen_ = true;
        return false;
    }
    return Platform::AdMediation::IsInitialized();
}

// Has no time limit and does not wait for the ad SDK, so ads may still be unavailable when the
// game initialises this way.
Engine::Task AppController::WaitForHostThenInitialize() {
    // The store is waited for as well: the host reports itself ready even when
    // the store failed to start, and the initialisation reads it.
    while (!Platform::SdkHost::Default().IsInitialized() || !Oriel::SecurePrefs::IsInitialized())
        co_await Engine::NextFrame();
    InitializeApp();
}

void AppController::InitializeApp() {
    Engine::Ref<AppController> self(this);
    buttonClicks_ = Engine::Subscribe(Oriel::UI::ButtonEx::OnMouseClick(), [self](Oriel::UI::ButtonEx* button) {
        if (auto* app = self.get()) app->PlayPressAnimation(button);
    });
    Oriel::AnalyticsEvents::GameStarted();
    UserData::Initialize();
    // Told once a session: every save after the first failure fails the same way.
    saveFailures_ = Engine::Subscribe(Oriel::SecurePrefs::OnSaveFailed(), [self](const std::string& reason) {
        auto* app = self.get();
        if (!app || app->toldSaveFailure_) return;
        app->toldSaveFailure_ = true;
        Platform::NativeDialog::Show("Progress cannot be saved",
                                     "Levels won from now on will be lost when the game closes. " + reason, "Ok");
    });
    appInitialized_ = true;
}

void AppController::PlayPressAnimation(Oriel::UI::ButtonEx* button) {
    if (!button || !button->IsInteractable()) return;
    // Reduced motion: the press still clicks, but nothing wobbles.
    if (GameSettings::ReducedMotion()) return;
    Engine::Transform& target = button->transform();
    Engine::Tweens::Kill(target, true);
    const Engine::Vector3 scale = transform().localScale();
    Engine::Tweens::PunchScale(target, {-0.15f * scale.x, -0.15f * scale.y, -0.15f * scale.z}, 0.2f, 1, 1)
        .SetUnscaled();
}

// Without a fade the action runs at once and the delay is ignored, so a scene change chained to it
// still happens.
void AppController::FadeIn(std::function<void()> action, int delayInFrames) {
    if (auto* f = fade.get())
        f->ShowFade(std::move(action), delayInFrames);
    else if (action)
        action();
}

void AppController::FadeOut(std::function<void()> action, int delayInFrames) {
    if (auto* f = fade.get())
        f->HideFade(std::move(action), delayInFrames);
    else if (action)
        action();
}

bool AppController::IsRewardedAdAvailable() const {
    const auto* ads = Oriel::RewardedAdProvider::Current();
    return ads && !ads->RewardedAdId().empty() && ads->IsRewardedAdReady();
}

void AppController::ShowRewardedAd(const std::string& placement, Oriel::RewardedAdProvider::RewardCallback onComplete) {
    if (!IsRewardedAdAvailable()) {
        Platform::NativeDialog::Show("Oops", "No ads available, please try again later.", "Ok");
        return;
    }
    auto* ads = Oriel::RewardedAdProvider::Current();
    // Prefers the level being played; between levels the saved current level stands in. Level and
    // mission data are set before ShowRewardedAd so that they are in place when the ad starts.
    const auto running = UserData::GetRunningLevel();
    const int64_t level = running ? running->level : UserData::GetUserCurrentLevel("main");
    ads->SetAnalyticsLevel(ToInt32(level));
    ads->SetAnalyticsAdditionalData(UserData::GetMissionDataAsAdditionalData());
    ads->SetRewardedAdCallback([onComplete = std::move(onComplete)]() -> std::optional<Oriel::AnalyticsReward> {
        // Calling an empty std::function would throw, so a missing callback reports no reward
        // record.
        if (!onComplete) return std::nullopt;
        return onComplete();
    });
    ads->ShowRewardedAd(placement);
}

}  // namespace Mintfall
