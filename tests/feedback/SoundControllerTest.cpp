/*
 * Checks which clips a sound controller sends to the audio system, using a silent system that logs
 * each play. Game events, button clicks and direct calls all end in that log, which Played turns
 * into a list of clip names. Two things can stop a clip on the way: the saved sound setting, and a
 * throttle that lets certain clips through once per frame. Frames must therefore be stepped
 * between bursts, and the log cleared wherever a test wants to see new plays alone.
 */
#include "engine/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "feedback/SoundController.h"
#include "services/AudioManager.h"
#include "services/SecurePrefs.h"
#include "services/ui/ButtonEx.h"
#include "support/StartedStoreFixture.h"

#include <gmock/gmock.h>

using Mintfall::SoundController;
using Oriel::AudioManager;
using Oriel::SecurePrefs;
using testing::ElementsAre;

namespace {

SoundController::Clip MakeClip(const std::string& name) {
    auto c = std::make_shared<Engine::AudioClip>();
    c->name = name;
    // A short constant signal gives the clip real samples; the tests tell clips apart by name
    // alone.
    c->samples.assign(441, 0.25f);
    return c;
}

class SoundControllerTest : public TestSupport::StartedStoreFixture {
protected:
    // The order matters: the audio system is added to the runtime before the audio module
    // initializes, and the controller comes after both. The static AudioManager state is reset
    // first so that nothing carries over from an earlier test.
    void SetUp() override {
        StartedStoreFixture::SetUp();
        AudioManager::Reset();
        Engine::AudioSystem::Options o;
        o.silent = true;
        audio = &rt.AddSystem<Engine::AudioSystem>(o);
        // The module object lives only until SetUp returns, while the tests go on playing sounds
        // after it is gone.
        AudioManager module;
        Platform::ModuleContext context;
        ASSERT_FALSE(module.Initialize(context).IsFaulted());
        sound = NewController();
        rt.RunFrames(2);  // started, and the throttle timers started with it have run out
        // Drops anything logged during startup, so each test begins with an empty log.
        audio->ClearPlayed();
    }
    void TearDown() override {
        AudioManager::Reset();
        StartedStoreFixture::TearDown();
    }
    /// A controller whose clips are named after its fields.
    SoundController* NewController() {
        // The clips are assigned before any frame runs, so setup that the controller does in its
        // first frames already sees them.
        auto* s = Engine::GameObject::Create("SoundController")->AddComponent<SoundController>();
        s->sfxCoinMatchOne = MakeClip("sfxCoinMatchOne");
        s->sfxCoinMatchTwo = MakeClip("sfxCoinMatchTwo");
        s->sfxCoinSelect = MakeClip("sfxCoinSelect");
        s->sfxCoinTray = MakeClip("sfxCoinTray");
        s->sfxFakeCoinDestroy = MakeClip("sfxFakeCoinDestroy");
        s->sfxWin = MakeClip("sfxWin");
        s->sfxLose = MakeClip("sfxLose");
        s->sfxButtonClick = MakeClip("sfxButtonClick");
        s->sfxCoinWinAnimation = MakeClip("sfxCoinWinAnimation");
        s->sfxBoosterUndo = MakeClip("sfxBoosterUndo");
        s->sfxBoosterAddTray = MakeClip("sfxBoosterAddTray");
        return s;
    }
    // Reading the log also checks it: each entry must be a one-shot on the effects channel. These
    // are EXPECTs, so a bad entry fails the test but the full list is still returned.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (auto& p : audio->Played()) {
            EXPECT_EQ(p.channel, Engine::AudioChannel::Effects);
            EXPECT_TRUE(p.oneShot) << "effects never cut each other off";
            out.push_back(p.clip);
        }
        return out;
    }

    Engine::Runtime rt;
    Engine::AudioSystem* audio = nullptr;
    SoundController* sound = nullptr;
};

TEST_F(SoundControllerTest, EveryGameEventPlaysItsClip) {
    struct Event {
        void (SoundController::*play)();
        const char* clip;
    };
    // Twelve events share eleven clips, as the shuffle animation reuses the coin win animation's
    // sound.
    const Event events[] = {
        {&SoundController::PlayCoinSelect, "sfxCoinSelect"},
        {&SoundController::PlayCoinTray, "sfxCoinTray"},
        {&SoundController::PlayCoinMatchOne, "sfxCoinMatchOne"},
        {&SoundController::PlayCoinMatchTwo, "sfxCoinMatchTwo"},
        {&SoundController::PlayFakeCoinDestroy, "sfxFakeCoinDestroy"},
        {&SoundController::PlayWin, "sfxWin"},
        {&SoundController::PlayCoinWinAnimation, "sfxCoinWinAnimation"},
        {&SoundController::PlayShuffleAnimation, "sfxCoinWinAnimation"},
        {&SoundController::PlayLose, "sfxLose"},
        {&SoundController::PlayButtonClick, "sfxButtonClick"},
        {&SoundController::PlayBoosterUndo, "sfxBoosterUndo"},
        {&SoundController::PlayBoosterAddTray, "sfxBoosterAddTray"},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.clip);
        // Without this the list would grow with each event and the single-element match below
        // would fail from the second one on.
        audio->ClearPlayed();
        (sound->*e.play)();
        EXPECT_THAT(Played(), ElementsAre(e.clip));
    }
    EXPECT_EQ(SoundController::Instance(), sound);

    // A clip left unset is never played.
    sound->sfxWin = nullptr;
    audio->ClearPlayed();
    sound->PlayWin();
    // A null clip handed straight to PlaySfx must be ignored just as an unset field is.
    sound->PlaySfx(nullptr);
    EXPECT_TRUE(audio->Played().empty());
}

TEST_F(SoundControllerTest, AThrottledClipSoundsOncePerFrameAndOthersEveryTime) {
    EXPECT_TRUE(sound->IsTimedAudioClip(sound->sfxFakeCoinDestroy));
    EXPECT_TRUE(sound->IsTimedAudioClip(sound->sfxCoinMatchOne));
    EXPECT_FALSE(sound->IsTimedAudioClip(sound->sfxCoinTray));
    // An obstacle's clips join the throttle the same way; repeats and missing clips change nothing.
    auto boxHit = MakeClip("sfxBoxDamaged");
    sound->SetAsTimedAudioClip(boxHit);
    sound->SetAsTimedAudioClip(boxHit);
    sound->SetAsTimedAudioClip(nullptr);
    // Lets a frame pass after the new clip has joined, so the first burst starts with its throttle
    // open.
    rt.Step();

    // At a scale of 30 one frame covers far more game time than at 1, yet the result must be the
    // same: the throttle goes by frames, not by scaled seconds.
    for (float timeScale : {1.0f, 30.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        rt.time().timeScale = timeScale;
        for (int frame = 0; frame < 2; ++frame) {
            audio->ClearPlayed();
            // Two fake coins vanish, three match coins land, two boxes are hit, two coins settle.
            sound->PlayFakeCoinDestroy();
            sound->PlayFakeCoinDestroy();
            for (int i = 0; i < 3; ++i) sound->PlayCoinMatchOne();
            sound->PlaySfx(boxHit);
            sound->PlaySfx(boxHit);
            sound->PlayCoinTray();
            sound->PlayCoinTray();
            // Nine calls leave five entries: two, three and two calls of the throttled clips
            // shrink to one each, while both tray sounds stay. Each throttled clip has its own
            // limit, so none blocks another.
            EXPECT_THAT(Played(), ElementsAre("sfxFakeCoinDestroy", "sfxCoinMatchOne", "sfxBoxDamaged", "sfxCoinTray",
                                              "sfxCoinTray"));
            // Opens the throttle again; the next pass expects the full list once more.
            rt.Step();
        }
    }
    rt.time().timeScale = 1;
}

TEST_F(SoundControllerTest, TheSoundSettingIsOnAtFirstAndSwitchingItOffSilencesEffectsAcrossLaunches) {
    // A fresh install: the first read stores "on".
    EXPECT_FALSE(SecurePrefs::HasKey(SoundController::PrefsSfxEnabled));
    EXPECT_TRUE(SoundController::SfxEnabled());
    // The key is spelled out rather than taken from the constant, so changing the constant's text
    // fails here instead of quietly dropping players' saved choices.
    ASSERT_TRUE(SecurePrefs::HasKey("sound_sfx_enabled"));
    EXPECT_TRUE(SecurePrefs::GetBool("sound_sfx_enabled"));

    SoundController::SetSfxEnabled(false);
    // Reads the choice back after a relaunch, which shows that it was saved and not just held in
    // memory.
    Relaunch();
    EXPECT_FALSE(SoundController::SfxEnabled());
    sound->PlayCoinSelect();
    sound->PlayCoinMatchOne();
    sound->PlayButtonClick();
    EXPECT_TRUE(audio->Played().empty());
    // Silenced throttled clips do not use up their frame either.
    SoundController::SetSfxEnabled(true);
    sound->PlayCoinMatchOne();
    EXPECT_THAT(Played(), ElementsAre("sfxCoinMatchOne"));

    // Before the store starts there is nothing to read: sound stays on and a change is not kept.
    SecurePrefs::Reset();
    SoundController::SetSfxEnabled(false);
    EXPECT_TRUE(SoundController::SfxEnabled());
    sound->PlayCoinTray();
    // The log was not cleared since the previous check, so the earlier match sound still comes
    // first and the tray sound is the new one.
    EXPECT_THAT(Played(), ElementsAre("sfxCoinMatchOne", "sfxCoinTray"));
}

TEST_F(SoundControllerTest, EveryClickOfTheGamesButtonClicksUntilTheControllerGoes) {
    auto* go = Engine::GameObject::Create("button");
    auto* button = go->AddComponent<Oriel::UI::ButtonEx>();
    Engine::UI::PointerEventData data;
    // Calls the click handler directly, so this test needs no canvas, layout or event system.
    button->OnPointerClick(data);
    button->interactable = false;
    button->OnPointerClick(data);
    EXPECT_THAT(Played(), ElementsAre("sfxButtonClick"));

    Engine::Destroy(&sound->gameObject());
    // Destroy is followed by a frame so that the removal has taken effect before the next click.
    rt.Step();
    // Made clickable again, so that the missing sound is due to the controller's absence and not
    // to a refused click.
    button->interactable = true;
    button->OnPointerClick(data);
    EXPECT_THAT(Played(), ElementsAre("sfxButtonClick"));
    // Zero listeners on the static event shows that the controller removed its own, leaving
    // nothing that could call into a destroyed object.
    EXPECT_EQ(Oriel::UI::ButtonEx::OnMouseClick().Count(), 0u);
}

}  // namespace
