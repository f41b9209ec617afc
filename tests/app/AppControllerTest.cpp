/*
 * Runs an AppController in a runtime stepped by hand and checks its start-up, the press animation
 * of buttons and the rewarded ad flow. The fixture puts the controller in edit mode, so most cases
 * that need it initialised call InitializeApp themselves. Results are read from process-wide state
 * such as analytics events, dialog history, the current ad provider and UserData, and the fixture
 * resets dialogs and UserData on both sides of a case so that one case cannot feed the next.
 */
#include "app/AppController.h"
#include "app/UserData.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/TweenSystem.h"
#include "engine/Tweens.h"
#include "platform/Analytics.h"
#include "platform/NativeDialog.h"
#include "platform/SdkHost.h"
#include "services/RewardedAdProvider.h"
#include "services/ui/ButtonEx.h"
#include "support/StartedStoreFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

using Mintfall::AppController;
using Mintfall::UserData;
using Oriel::UI::ButtonEx;
using Platform::NativeDialog;

namespace {

/// An ad façade that shows what it was asked and grants the reward on request.
class FakeRewardedAds : public Oriel::RewardedAdProvider {
public:
    // The defaults describe an ad that can be shown; a case spoils one field to get a refusal.
    // Level starts at -1, so a later 5 or 9 can only have been set by the controller.
    std::string unit = "rewarded-unit";
    bool ready = true;
    int32_t level = -1;
    nlohmann::json additionalData;
    RewardCallback callback;
    std::vector<std::string> shown;

    std::string RewardedAdId() const override { return unit; }
    bool IsRewardedAdReady() const override { return ready; }
    void SetAnalyticsLevel(int32_t l) override { level = l; }
    void SetAnalyticsAdditionalData(const nlohmann::json& data) override { additionalData = data; }
    // Kept and not run, so a case can tell an ad that was shown from one that granted its reward,
    // and choose the moment of the grant.
    void SetRewardedAdCallback(RewardCallback c) override { callback = std::move(c); }
    void ShowRewardedAd(const std::string& placement) override { shown.push_back(placement); }
};

class AppControllerTest : public TestSupport::StartedStoreFixture {
protected:
    void SetUp() override {
        StartedStoreFixture::SetUp();
        UserData::Reset();
        NativeDialog::Reset();
        rt.AddSystem<Engine::TweenSystem>();
        appObject = Engine::GameObject::Create("AppController");
        // Edit mode: the start-up only waits for the host, which never starts here.
        app = appObject->AddComponent<AppController>();
        // Set before the first step, so whatever start-up work that step runs already sees the
        // flag.
        app->isEditMode = true;
        rt.Step();
    }
    void TearDown() override {
        // Cases install a provider that lives on their own stack and is gone by now, so the global
        // pointer must be cleared before the next case.
        Oriel::RewardedAdProvider::SetCurrent(nullptr);
        NativeDialog::Reset();
        UserData::Reset();
        // The time scale is global; a case that paused the game would otherwise leave the next one
        // paused.
        Engine::Time::SetTimeScale(1);
        StartedStoreFixture::TearDown();
    }
    ButtonEx* MakeButton() {
        auto* go = Engine::GameObject::Create("Button");
        return go->AddComponent<ButtonEx>();
    }
    static void Click(ButtonEx* b) { b->OnPointerClick({}); }
    static float ScaleX(ButtonEx* b) { return b->transform().localScale().x; }

    Engine::Runtime rt;
    Engine::GameObject* appObject = nullptr;
    AppController* app = nullptr;
};

TEST_F(AppControllerTest, InitializeAppReportsTheGameStart) {
    // The fixture has already stepped once, so this also shows that the controller did not
    // initialise by itself.
    EXPECT_FALSE(app->IsAppInitialized());
    app->InitializeApp();
    EXPECT_TRUE(app->IsAppInitialized());
    EXPECT_EQ(Platform::Analytics::EventsNamed("game_started").size(), 1u);
}

TEST_F(AppControllerTest, WithAnotherSceneOpenTheStartOnlyWaitsForTheHostThenInitialises) {
    // Removes the fixture's controller so that only the fresh one can report game_started. The
    // members appObject and app must not be used after this.
    rt.DestroyImmediate(appObject);
    rt.scenes().RegisterBuilder("game", [](Engine::Scene&) {});
    rt.scenes().LoadSceneAsync("game");
    rt.Step();
    // Leaves a host that has not been started, so the five frames below pass with nothing to end
    // the wait.
    Platform::SdkHost::ResetDefault();
    auto* fresh = Engine::GameObject::Create("AppController")->AddComponent<AppController>();
    rt.RunFrames(5);
    // Nothing in this case sets the flag; the controller turned it on itself because another scene
    // was open.
    EXPECT_TRUE(fresh->isEditMode);
    EXPECT_FALSE(fresh->IsAppInitialized());

    Platform::SdkHost::ResetDefault();
    Platform::SdkHost::Default().Start();  // nothing registered here: ready at once
    rt.Step();
    EXPECT_TRUE(fresh->IsAppInitialized());
    EXPECT_EQ(Platform::Analytics::EventsNamed("game_started").size(), 1u);
    Platform::SdkHost::ResetDefault();
}

TEST_F(AppControllerTest, AButtonPressPunchesItsScaleOnRealTimeAlsoWhileTheGameIsPaused) {
    app->InitializeApp();
    ButtonEx* button = MakeButton();
    Engine::Time::SetTimeScale(0);
    Click(button);
    float smallest = 1;
    // Twelve frames of 1/60 s cover the whole 0.2 s punch, and the minimum catches its deepest
    // point, 1 - 0.15 = 0.85. The tolerance allows for frames that fall beside the peak.
    for (int i = 0; i < 12; ++i) {
        rt.Step();
        smallest = std::min(smallest, ScaleX(button));
    }
    EXPECT_NEAR(smallest, 0.85f, 0.03f) << "pushed in by 0.15";
    rt.RunFrames(2);
    EXPECT_FLOAT_EQ(ScaleX(button), 1.0f) << "back after 0.2 s";
}

TEST_F(AppControllerTest, APressMidAnimationFinishesTheLastOneFirstSoTheButtonNeverShrinks) {
    app->InitializeApp();
    ButtonEx* button = MakeButton();
    Click(button);
    rt.RunFrames(4);
    // Makes sure the first punch is really under way, or the second click would prove nothing.
    ASSERT_LT(ScaleX(button), 0.97f);
    Click(button);
    // The running punch is completed before a new one starts. Starting from a shrunk scale, say
    // 0.9, would make 0.9 the size to return to, and each quick press would leave the button
    // smaller.
    EXPECT_FLOAT_EQ(ScaleX(button), 1.0f);
    rt.RunFrames(20);
    EXPECT_FLOAT_EQ(ScaleX(button), 1.0f);
}

TEST_F(AppControllerTest, ThePunchFollowsTheControllersScaleAndSkipsButtonsThatCannotBePressed) {
    // The punch depth is multiplied by the controller's own scale: 0.15 * 2 = 0.3, so the button
    // dips to about 0.7.
    appObject->transform().SetLocalScale({2, 2, 2});
    app->InitializeApp();
    ButtonEx* button = MakeButton();
    Click(button);
    float smallest = 1;
    for (int i = 0; i < 14; ++i) {
        rt.Step();
        smallest = std::min(smallest, ScaleX(button));
    }
    EXPECT_NEAR(smallest, 0.7f, 0.05f);

    ButtonEx* off = MakeButton();
    off->interactable = false;
    // Raises the shared click event directly, so the test reaches the controller's listener
    // without relying on the button's own click handling to stop it.
    ButtonEx::OnMouseClick().Invoke(off);
    rt.RunFrames(3);
    EXPECT_FALSE(Engine::Tweens::IsTweening(off->transform()));
    EXPECT_FLOAT_EQ(ScaleX(off), 1.0f);
}

TEST_F(AppControllerTest, WithoutARewardedAdThePlayerIsToldSoAndNoRewardIsGiven) {
    FakeRewardedAds emptyUnit;
    emptyUnit.unit = "";
    FakeRewardedAds notReady;
    notReady.ready = false;
    const std::vector<std::pair<const char*, FakeRewardedAds*>> cases = {
        {"no ad facade", nullptr}, {"no rewarded unit", &emptyUnit}, {"no ad loaded", &notReady}};
    for (const auto& [name, ads] : cases) {
        SCOPED_TRACE(name);
        // Cleared for each row, so the single history entry expected below belongs to this row.
        NativeDialog::Reset();
        Oriel::RewardedAdProvider::SetCurrent(ads);
        EXPECT_FALSE(app->IsRewardedAdAvailable());
        bool rewarded = false;
        app->ShowRewardedAd("rv_revive", [&] {
            rewarded = true;
            return std::optional<Oriel::AnalyticsReward>();
        });
        ASSERT_EQ(NativeDialog::History().size(), 1u);
        EXPECT_EQ(NativeDialog::History()[0].title, "Oops");
        EXPECT_EQ(NativeDialog::History()[0].message, "No ads available, please try again later.");
        EXPECT_EQ(NativeDialog::History()[0].button, "Ok");
        EXPECT_FALSE(rewarded);
        if (ads) {
            // A refusal must leave the facade untouched: a callback left behind could pay out a
            // reward later.
            EXPECT_TRUE(ads->shown.empty());
            EXPECT_FALSE(ads->callback);
        }
    }
}

TEST_F(AppControllerTest, ARewardedAdGetsTheLevelAndMissionAndItsRewardRunsTheCallersCompletion) {
    FakeRewardedAds ads;
    Oriel::RewardedAdProvider::SetCurrent(&ads);
    UserData::SetUserCurrentLevel("main", 5);
    ASSERT_TRUE(app->IsRewardedAdAvailable());

    int rewards = 0;
    app->ShowRewardedAd("rv_booster_undo", [&] {
        ++rewards;
        return std::optional<Oriel::AnalyticsReward>(Oriel::AnalyticsReward{"rv_booster_undo", {}});
    });
    EXPECT_TRUE(NativeDialog::History().empty());
    EXPECT_THAT(ads.shown, ::testing::ElementsAre("rv_booster_undo"));
    EXPECT_EQ(ads.level, 5) << "the stored level outside a level";
    EXPECT_EQ(ads.additionalData, UserData::GetMissionDataAsAdditionalData());
    EXPECT_EQ(rewards, 0) << "nothing until the ad grants its reward";
    ASSERT_TRUE(ads.callback);
    // Plays the part of the ad granting its reward; the caller's result travels back through the
    // callback to the provider.
    auto reward = ads.callback();
    EXPECT_EQ(rewards, 1);
    ASSERT_TRUE(reward.has_value());
    EXPECT_EQ(reward->rewardName, "rv_booster_undo");

    // During a level the running level is reported; a missing completion reports no reward.
    UserData::SetRunningLevelSource([] { return UserData::RunningLevel{9, 2}; });
    // Even with a null completion the provider gets a callable callback, which returns an empty
    // optional, so it can be invoked like the others.
    app->ShowRewardedAd("rv_revive", nullptr);
    EXPECT_EQ(ads.level, 9);
    EXPECT_EQ(ads.additionalData["mission_data"]["mission_id"], 9);
    ASSERT_TRUE(ads.callback);
    EXPECT_FALSE(ads.callback().has_value());
}

}  // namespace
