/*
 * Creates the game's sound controller on a silent audio system and checks that each sound event
 * plays its own generated clip. The audio system and the initialized audio module come first, then
 * SoundSetup builds the controller, which registers itself as the instance. A table pairs each
 * play method with the clip field it uses and the name expected, and the audio system's record of
 * played clips shows what was really started.
 */
#include "engine/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "scenes/SoundSetup.h"
#include "services/AudioManager.h"
#include "services/ProcessState.h"

#include <gtest/gtest.h>

using Mintfall::SoundController;
using Mintfall::SoundSetup;

namespace {

// The audio service is process state: reset around the test, so a failed
// assertion cannot leave it set up for the next one.
class SoundSetupTest : public ::testing::Test {
protected:
    SoundSetupTest() { Oriel::ProcessState::Reset(); }
    ~SoundSetupTest() override { Oriel::ProcessState::Reset(); }
};

TEST_F(SoundSetupTest, TheControllerGetsAGeneratedClipForEveryEventOfTheGame) {
    Engine::Runtime rt;
    Engine::AudioSystem::Options o;
    // Silent mode still records what is played, and the assertions below read only that record.
    o.silent = true;
    auto& audio = rt.AddSystem<Engine::AudioSystem>(o);
    Platform::ModuleContext context;
    Oriel::AudioManager module;
    ASSERT_FALSE(module.Initialize(context).IsFaulted());

    SoundController* sound = SoundSetup::CreateSoundController();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(SoundController::Instance(), sound);
    EXPECT_EQ(sound->gameObject().name, "SoundController");
    rt.RunFrames(2);

    // Pointers to members let one loop both read the clip field and call the play method of the
    // same event.
    struct Event {
        void (SoundController::*play)();
        SoundController::Clip SoundController::*field;
        const char* clip;
    };
    const Event events[] = {
        {&SoundController::PlayCoinSelect, &SoundController::sfxCoinSelect, "sfxCoinSelect"},
        {&SoundController::PlayCoinTray, &SoundController::sfxCoinTray, "sfxCoinTray"},
        {&SoundController::PlayCoinMatchOne, &SoundController::sfxCoinMatchOne, "sfxCoinMatchOne"},
        {&SoundController::PlayCoinMatchTwo, &SoundController::sfxCoinMatchTwo, "sfxCoinMatchTwo"},
        {&SoundController::PlayFakeCoinDestroy, &SoundController::sfxFakeCoinDestroy, "sfxFakeCoinDestroy"},
        {&SoundController::PlayWin, &SoundController::sfxWin, "sfxWin"},
        {&SoundController::PlayCoinWinAnimation, &SoundController::sfxCoinWinAnimation, "sfxCoinWinAnimation"},
        {&SoundController::PlayLose, &SoundController::sfxLose, "sfxLose"},
        {&SoundController::PlayButtonClick, &SoundController::sfxButtonClick, "sfxButtonClick"},
        {&SoundController::PlayBoosterUndo, &SoundController::sfxBoosterUndo, "sfxBoosterUndo"},
        {&SoundController::PlayBoosterAddTray, &SoundController::sfxBoosterAddTray, "sfxBoosterAddTray"},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.clip);
        const SoundController::Clip& clip = sound->*e.field;
        // Stops the test before a clip that was not generated is dereferenced.
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, e.clip);
        EXPECT_GT(clip->Duration(), 0.0f);
        // Clearing the record first means the single entry found afterwards must come from this
        // event, not from an earlier row.
        audio.ClearPlayed();
        (sound->*e.play)();
        ASSERT_EQ(audio.Played().size(), 1u);
        EXPECT_EQ(audio.Played().back().clip, e.clip);
    }
}

}  // namespace
