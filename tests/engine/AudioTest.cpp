/*
 * Drives audio sources through a stepped runtime and checks which voices start, how long they last
 * and what ends them. Most tests use the silent back end, which needs no device and keeps a list
 * of what was asked to play, so volume, mute and start frame can be read back afterwards. Time
 * moves on when the test steps the runtime, so lengths are counted in frames, at 60 per second.
 * The last tests open SDL's dummy driver, name a driver that does not exist, and check sample
 * conversion on its own.
 */
#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "support/ScopedEnv.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Every sample has the same level, so a test can predict converted values anywhere in the clip.
// The length is rounded, not cut, so float error in seconds times rate cannot lose a sample.
std::shared_ptr<const AudioClip> MakeClip(const std::string& name, float seconds, float level = 0.5f) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<size_t>(std::lround(seconds * c->sampleRate)), level);
    return c;
}

AudioSystem::Options Silent() {
    AudioSystem::Options o;
    o.silent = true;
    return o;
}

class AudioTest : public ::testing::Test {
protected:
    Runtime rt;
    // Declared after rt because its initializer calls into rt. The reference stays usable for the
    // length of each test.
    AudioSystem& audio = rt.AddSystem<AudioSystem>(Silent());
    AudioSource* NewSource(const std::string& name = "speaker") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        return s;
    }
    /// How many of the next `frames` frames end with the source still playing.
    int FramesPlaying(AudioSource* s, int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            // The step comes before the question, so the frame in which a sound ends is not
            // counted: a six-frame clip gives 5.
            rt.Step();
            n += s->isPlaying() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(AudioTest, SilentBackEndRecordsWhatWasPlayed) {
    EXPECT_TRUE(audio.IsSilent());
    auto* fx = NewSource();
    fx->volume = 0.8f;
    // Moves to frame 1, so the recorded frame number differs from its starting value.
    rt.Step();
    fx->PlayOneShot(MakeClip("ding", 0.1f), 0.5f);
    // The entry must keep the mute state of the moment it was played, since mute is cleared again
    // two lines below.
    fx->mute = true;
    fx->PlayOneShot(MakeClip("muted", 0.1f));
    fx->mute = false;
    audio.SetChannelMute(AudioChannel::Effects, true);
    // Source volume times one-shot scale is 0.8 × 2.0 = 1.6, and the record keeps it above 1. The
    // muted channel still yields an entry, marked as muted.
    fx->PlayOneShot(MakeClip("busMuted", 0.1f), 2.0f);
    rt.Step();
    auto* music = NewSource("music");
    music->outputChannel = AudioChannel::Music;
    music->loop = true;
    music->clip = MakeClip("bed", 1.0f);
    music->Play();
    fx->PlayOneShot(nullptr);  // missing clips are never played

    const auto& p = audio.Played();
    // Five plays were asked for and the null clip leaves no entry. This has to be an assertion
    // that stops the test, as the loop below indexes four entries.
    ASSERT_EQ(p.size(), 4u);
    struct Want {
        const char* clip;
        AudioChannel channel;
        float volume;
        bool muted, loop, oneShot;
        int frame;
    } want[] = {
        {"ding", AudioChannel::Effects, 0.4f, false, false, true, 1},
        {"muted", AudioChannel::Effects, 0.8f, true, false, true, 1},
        {"busMuted", AudioChannel::Effects, 1.6f, true, false, true, 1},
        {"bed", AudioChannel::Music, 1.0f, false, true, false, 2},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].clip);
        EXPECT_EQ(p[i].clip, want[i].clip);
        EXPECT_EQ(p[i].channel, want[i].channel);
        EXPECT_FLOAT_EQ(p[i].volume, want[i].volume);
        EXPECT_EQ(p[i].muted, want[i].muted);
        EXPECT_EQ(p[i].loop, want[i].loop);
        EXPECT_EQ(p[i].oneShot, want[i].oneShot);
        EXPECT_EQ(p[i].frame, want[i].frame);
    }
}

TEST_F(AudioTest, IsPlayingLastsExactlyTheClipLengthInUnscaledTime) {
    auto* s = NewSource();
    s->clip = MakeClip("tenth", 0.1f);  // six frames at 60 per second
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Steps one to five end inside the clip and the sixth reaches 0.1 s, which counts as finished.
    EXPECT_EQ(FramesPlaying(s, 10), 5);

    // The board runs at 30 times speed while it is built; sounds do not.
    rt.time().timeScale = 30;
    // If sounds followed scaled time, one step would be 30 / 60 = 0.5 s and the clip would be over
    // at the first count.
    s->PlayOneShot(MakeClip("tenthOnce", 0.1f));
    EXPECT_EQ(FramesPlaying(s, 10), 5);
    rt.time().timeScale = 1;

    // Paused time does not count.
    s->Play();
    rt.RunFrames(2);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(FramesPlaying(s, 20), 0);
    // Twenty paused frames have passed, yet the position is still that of the two frames played.
    EXPECT_NEAR(s->time(), 2 / 60.0f, 1e-5);
    s->UnPause();
    // Four of the six frames are left, and the last of them ends the clip, so three are counted.
    EXPECT_EQ(FramesPlaying(s, 10), 3);
}

TEST_F(AudioTest, MusicLoopsUntilStopped) {
    auto* music = NewSource("music");
    music->outputChannel = AudioChannel::Music;
    music->loop = true;
    music->clip = MakeClip("bed", 0.1f);
    music->Play();
    rt.RunFrames(20);
    EXPECT_TRUE(music->isPlaying());
    // 20 frames are 0.333 s: three full passes of 0.1 s and 0.033 s into the fourth.
    EXPECT_NEAR(music->time(), std::fmod(20 / 60.0, 0.1), 1e-5);
    EXPECT_EQ(audio.Played().size(), 1u) << "a loop starts once";
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->time(), 0.0f);
}

TEST_F(AudioTest, PlayReplacesTheClipOneShotsStackAndStopEndsAll) {
    auto* s = NewSource();
    s->clip = MakeClip("own", 1.0f);
    s->Play();
    s->PlayOneShot(MakeClip("a", 1.0f));
    s->PlayOneShot(MakeClip("b", 1.0f));
    // One voice for the source's own clip and one for each one-shot.
    EXPECT_EQ(audio.VoiceCount(), 3);
    rt.RunFrames(3);
    s->Play();  // restarts the clip only
    EXPECT_EQ(audio.VoiceCount(), 3);
    EXPECT_EQ(s->time(), 0.0f);
    s->Stop();
    EXPECT_EQ(audio.VoiceCount(), 0);

    // Switching the object off or destroying it silences it too.
    s->Play();
    s->PlayOneShot(MakeClip("c", 1.0f));
    s->gameObject().SetActive(false);
    EXPECT_EQ(audio.VoiceCount(), 0);
    s->Play();
    EXPECT_EQ(audio.VoiceCount(), 0) << "an inactive source plays nothing";
    s->gameObject().SetActive(true);  // plays on becoming active
    // Just the source's own clip starts again. The one-shot "c" that was cut off by the switch
    // does not return.
    EXPECT_EQ(audio.VoiceCount(), 1);
    Destroy(&s->gameObject());
    // The count is read after a step, so the test does not ask for Destroy to take effect at once.
    rt.Step();
    EXPECT_EQ(audio.VoiceCount(), 0);
}

// Uses no fixture, because the fixture would add an audio system. Here playing a sound on a bare
// runtime has to leave a current, silent one behind.
TEST(AudioEnsure, SourcesPlayWithoutASystemFromTheShell) {
    Runtime rt;
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->PlayOneShot(MakeClip("x", 0.05f));
    ASSERT_NE(AudioSystem::Current(), nullptr);
    EXPECT_TRUE(AudioSystem::Current()->IsSilent());
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(AudioSystem::Current()->Played().size(), 1u);
}

TEST(AudioDevice, MissingDeviceFallsBackToSilenceWithOneWarning) {
    TestSupport::ScopedEnv env("SDL_AUDIODRIVER", "no_such_driver");
    Runtime rt;
    // The capture must exist before the system is added, or the warning given while opening the
    // device would be missed.
    LogCapture log;
    auto& audio = rt.AddSystem<AudioSystem>();
    EXPECT_TRUE(audio.IsSilent());
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->PlayOneShot(MakeClip("x", 0.05f));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio.Played().size(), 1u);
    // Still one: playing on the fallback adds no further warning.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST(AudioDevice, MixerKeepsTheSameTimelineAndReleasesConvertedClips) {
    TestSupport::ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    Runtime rt;
    auto& audio = rt.AddSystem<AudioSystem>();
    // The mixer calls below mean nothing on the silent back end, so the test stops here if the
    // dummy driver did not open.
    ASSERT_FALSE(audio.IsSilent()) << SDL_GetError();
    auto clip = MakeClip("tenth", 0.1f);
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->clip = clip;
    s->Play();
    s->PlayOneShot(clip, 0.5f);
    EXPECT_EQ(audio.CachedClipCount(), 1) << "one conversion per clip";
    EXPECT_EQ(Mix_Playing(-1), 2);
    int frames = 0;
    // Asks before stepping, unlike FramesPlaying, so the starting state counts too: 1 + 5 = 6 for
    // the same clip.
    for (int i = 0; i < 10; ++i, rt.Step()) frames += s->isPlaying() ? 1 : 0;
    EXPECT_EQ(frames, 6);

    audio.ReleaseUnused();
    EXPECT_EQ(audio.CachedClipCount(), 1) << "still held by the source";
    // Both the source's pointer and the local one have to go before the cached conversion counts
    // as unused.
    s->clip.reset();
    clip.reset();
    audio.ReleaseUnused();
    EXPECT_EQ(audio.CachedClipCount(), 0);
}

TEST(AudioConvert, ResamplesToTheDeviceFormatAndClips) {
    AudioClip clip{"c", 44100, std::vector<float>(4410, 0.5f)};
    auto out = AudioSystem::Convert(clip, 22050, AUDIO_S16SYS, 2);
    // Half the frames, four bytes each (two 16-bit channels).
    ASSERT_EQ(out.size(), 2205u * 4);
    // Frame 2180 is 25 before the end at 2205, so a resampler that fades out or stops early would
    // show.
    for (size_t frame : {size_t{1100}, size_t{2180}}) {  // the middle and just before the end
        int16_t lr[2];
        std::memcpy(lr, out.data() + frame * 4, sizeof lr);
        EXPECT_NEAR(lr[0], 16384, 200) << frame;
        EXPECT_EQ(lr[0], lr[1]);
    }

    AudioClip loud{"loud", 44100, {2.0f, -3.0f, std::nanf("")}};
    auto same = AudioSystem::Convert(loud, 44100, AUDIO_S16SYS, 1);
    ASSERT_EQ(same.size(), 6u);
    int16_t s[3];
    std::memcpy(s, same.data(), sizeof s);
    // Samples beyond ±1 must stick to the ends of the 16-bit range instead of wrapping round, and
    // NaN becomes silence.
    EXPECT_GE(s[0], 32766);
    EXPECT_LE(s[1], -32767);
    EXPECT_EQ(s[2], 0);
    EXPECT_TRUE(AudioSystem::Convert(AudioClip{}, 44100, AUDIO_S16SYS, 2).empty());
}

}  // namespace
