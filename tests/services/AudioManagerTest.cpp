/*
 * Tests the audio service: its start-up, the music queue with its fades, and the layering, volume
 * and muting of effects. Most tests start the module on a silent audio system and step the runtime
 * by hand, since music changes advance frame by frame. They then compare the sources' state and
 * the audio system's record of started clips. The service is static and is reset around each of
 * these tests. The last two tests cover a start without an engine and a start by the SDK host
 * along with the other modules.
 */
#include "engine/AudioSystem.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/SdkHost.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "services/ServiceModules.h"
#include "services/SessionManagerSettings.h"
#include "support/StartedStoreFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using Engine::AudioChannel;
using Engine::LogCapture;
using Engine::LogLevel;
using Oriel::AudioManager;
using testing::ElementsAre;

namespace {

// The samples hold one constant value, as the tests look at names and playback state rather than
// sound. Each call makes a new clip object, so two clips of the same name are still different
// music.
AudioManager::Clip MakeClip(const std::string& name, float seconds = 2.0f) {
    auto c = std::make_shared<Engine::AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<size_t>(std::lround(seconds * c->sampleRate)), 0.25f);
    return c;
}

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioManager::Reset();
        Engine::AudioSystem::Options o;
        o.silent = true;
        audio = &rt.AddSystem<Engine::AudioSystem>(o);
    }
    // Runs while rt still exists, since the members are destroyed only after TearDown.
    void TearDown() override { AudioManager::Reset(); }
    // The module is a local object; its channels live in static state and remain after this
    // returns.
    void StartModule() {
        AudioManager module;
        Platform::ModuleContext context;
        Platform::Task t = module.Initialize(context);
        ASSERT_TRUE(t.IsDone());
        ASSERT_FALSE(t.IsFaulted()) << t.Error();
        ASSERT_TRUE(module.IsInitialized());
    }
    /// Names of the clips started on a bus, in order.
    std::vector<std::string> Played(AudioChannel channel) const {
        std::vector<std::string> out;
        for (auto& p : audio->Played())
            if (p.channel == channel) out.push_back(p.clip);
        return out;
    }
    /// Steps until the music is `clip` and no change runs; false after `limit` frames.
    bool RunUntilCurrent(const AudioManager::Clip& clip, int limit = 200) {
        // The state is checked before each step, so music that is already settled costs no frame.
        for (int i = 0; i < limit; ++i) {
            if (AudioManager::CurrentMusic() == clip && !AudioManager::IsMusicTransitioning()) return true;
            rt.Step();
        }
        return false;
    }

    Engine::Runtime rt;
    // Owned by rt, and set in SetUp once the system has been added.
    Engine::AudioSystem* audio = nullptr;
};

TEST_F(AudioManagerTest, StartUpMakesAPersistentObjectWithALoopingMusicChannelAndAnEffectsChannel) {
    // Before start-up every channel operation is harmless and the mute queries say muted.
    AudioManager::Play(MakeClip("early"));
    AudioManager::Play(MakeClip("early"), 0.5f);
    AudioManager::SetMusicVolume(0.2f);
    AudioManager::MuteMusic();
    AudioManager::UnmuteSFX();
    AudioManager::StopMusic();
    EXPECT_TRUE(AudioManager::IsMusicMuted());
    EXPECT_TRUE(AudioManager::IsSFXMuted());
    EXPECT_TRUE(audio->Played().empty());

    LogCapture log;
    StartModule();
    EXPECT_THAT(log.Texts(LogLevel::Info), ElementsAre("[Oriel] AudioManager has been initialized."));
    auto* music = AudioManager::MusicSource();
    auto* sfx = AudioManager::SfxSource();
    ASSERT_TRUE(music && sfx);
    EXPECT_EQ(music->gameObject().name, "AudioManager");
    EXPECT_EQ(&music->gameObject(), &sfx->gameObject());
    // Being in the persistent scene keeps the object alive when game scenes are changed.
    EXPECT_EQ(music->gameObject().scene(), &rt.scenes().PersistentScene());
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->outputChannel, AudioChannel::Music);
    EXPECT_EQ(sfx->outputChannel, AudioChannel::Effects);
    EXPECT_FALSE(AudioManager::IsMusicMuted());
    EXPECT_FALSE(AudioManager::IsSFXMuted());
    rt.RunFrames(3);
    EXPECT_TRUE(audio->Played().empty()) << "the game starts no music by itself";

    // A second start keeps the channels it has.
    StartModule();
    EXPECT_EQ(AudioManager::MusicSource(), music);
}

// With MaxVolume at 0.5, each fade-out frame keeps three quarters of the volume: 0.5, 0.375,
// 0.28125. Each fade-in frame closes a quarter of the distance to 0.5: 0, 0.125, 0.21875.
TEST_F(AudioManagerTest, AChangeOfMusicFadesOutByQuartersThenFadesTheNewClipIn) {
    StartModule();
    auto a = MakeClip("a"), b = MakeClip("b");
    AudioManager::PlayMusic(a);
    rt.Step();  // nothing was playing: the first music starts at once at the full level
    EXPECT_EQ(AudioManager::CurrentMusic(), a);
    EXPECT_FALSE(AudioManager::IsMusicTransitioning());
    auto* music = AudioManager::MusicSource();
    EXPECT_FLOAT_EQ(music->volume, AudioManager::MaxVolume);
    EXPECT_THAT(Played(AudioChannel::Music), ElementsAre("a"));

    AudioManager::PlayMusic(b);
    // Six fade-out frames; on the seventh b starts at volume 0 and the first fade-in
    // step is taken; nine fade-in steps reach about 0.462, the next frame sets 0.5.
    const float expected[] = {0.375f,   0.28125f, 0.2109375f, 0.1582031f, 0.1186523f, 0.0889893f,
                              0.125f,   0.21875f, 0.2890625f, 0.3417969f, 0.3813477f, 0.4110107f,
                              0.433258f, 0.4499435f, 0.4624577f, 0.5f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        rt.Step();
        EXPECT_NEAR(music->volume, expected[i], 1e-5);
        EXPECT_EQ(music->clip, i < 6 ? a : b);
        // The new clip is on the source from the seventh frame, but it becomes the current music
        // only on the sixteenth, when the change ends.
        EXPECT_EQ(AudioManager::CurrentMusic(), i < 15 ? a : b);
        EXPECT_EQ(AudioManager::IsMusicTransitioning(), i < 15);
    }
    ASSERT_THAT(Played(AudioChannel::Music), ElementsAre("a", "b"));
    // The record keeps the volume at the moment b started, before the first fade-in step raised
    // it.
    EXPECT_FLOAT_EQ(audio->Played().back().volume, 0.0f);
    EXPECT_TRUE(audio->Played().back().loop);
}

TEST_F(AudioManagerTest, TheQueuePlaysInOrderAndARepeatedRequestEndsAtOnce) {
    StartModule();
    auto a = MakeClip("a"), b = MakeClip("b"), c = MakeClip("c");

    // Asked twice before it is current, a is queued twice; the second change finds
    // a current and ends without restarting it.
    AudioManager::PlayMusic(a);
    AudioManager::PlayMusic(a);
    // Nothing is taken off the queue before a step, and a is not yet current, so both requests are
    // still waiting.
    EXPECT_EQ(AudioManager::MusicQueue().size(), 2u);
    AudioManager::PlayMusic(b);
    AudioManager::PlayMusic(c);
    // Waiting for c covers the whole queue, because it was asked for last.
    ASSERT_TRUE(RunUntilCurrent(c));
    EXPECT_TRUE(AudioManager::MusicQueue().empty());
    EXPECT_THAT(Played(AudioChannel::Music), ElementsAre("a", "b", "c"));

    // Asking for the current music, or for none, does nothing at all.
    AudioManager::PlayMusic(c);
    AudioManager::PlayMusic(nullptr);
    EXPECT_TRUE(AudioManager::MusicQueue().empty());
    rt.RunFrames(30);
    EXPECT_THAT(Played(AudioChannel::Music), ElementsAre("a", "b", "c"));
    EXPECT_FLOAT_EQ(AudioManager::MusicSource()->volume, AudioManager::MaxVolume);
}

TEST_F(AudioManagerTest, StoppedMusicIsForgottenSoTheNextOneStartsWithoutAFade) {
    StartModule();
    auto a = MakeClip("a");
    AudioManager::PlayMusic(a);
    ASSERT_TRUE(RunUntilCurrent(a));
    AudioManager::StopMusic();
    EXPECT_FALSE(AudioManager::MusicSource()->isPlaying());
    // Forgetting the clip matters for the next request: PlayMusic ignores one for the current
    // music, so a could not be started again otherwise.
    EXPECT_EQ(AudioManager::CurrentMusic(), nullptr);

    AudioManager::PlayMusic(a);  // no longer current, so it is queued again
    rt.Step();
    EXPECT_TRUE(AudioManager::MusicSource()->isPlaying());
    EXPECT_EQ(AudioManager::CurrentMusic(), a);
    EXPECT_THAT(Played(AudioChannel::Music), ElementsAre("a", "a"));
}

TEST_F(AudioManagerTest, EffectsLayerOrCutOffAndFollowTheChannelsVolumeAndMute) {
    StartModule();
    auto* sfx = AudioManager::SfxSource();
    // The type of the second argument picks the overload: a bool says whether the clip is
    // uninterruptible, a float is its volume.
    AudioManager::Play(MakeClip("one"), false);
    AudioManager::Play(MakeClip("two"), false);
    EXPECT_EQ(audio->VoiceCount(), 2) << "one-shots play over each other";

    AudioManager::Play(MakeClip("own1"), true);
    AudioManager::Play(MakeClip("own2"), true);
    // The three voices are the one-shots one and two plus own2, which took the place of own1 on
    // the source.
    EXPECT_EQ(audio->VoiceCount(), 3) << "an uninterruptible clip cuts off the previous one only";
    EXPECT_EQ(sfx->clip->name, "own2");

    AudioManager::Play(MakeClip("quiet"), 0.3f);
    AudioManager::Play(nullptr, false);
    AudioManager::Play(nullptr, 0.3f);
    AudioManager::MuteSFX();
    EXPECT_TRUE(AudioManager::IsSFXMuted());
    // A muted channel still plays the clip and records it as muted, rather than dropping it.
    AudioManager::Play(MakeClip("hushed"));
    AudioManager::UnmuteSFX();

    const auto& p = audio->Played();
    // These are one, two, own1, own2, quiet and hushed; the two calls with a null clip left no
    // record.
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[4].clip, "quiet");
    EXPECT_FLOAT_EQ(p[4].volume, 0.3f);
    EXPECT_TRUE(p[4].oneShot);
    EXPECT_EQ(p[5].clip, "hushed");
    EXPECT_TRUE(p[5].muted);
    for (auto& r : p) EXPECT_EQ(r.channel, AudioChannel::Effects);

    AudioManager::MuteMusic();
    // Muting is separate for each channel, so the effects stay audible.
    EXPECT_TRUE(AudioManager::IsMusicMuted());
    EXPECT_FALSE(AudioManager::IsSFXMuted());
    AudioManager::UnmuteMusic();
    AudioManager::SetMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(AudioManager::MusicSource()->volume, 0.2f);
}

// No runtime exists here, so there is nothing to hold the audio object. The failure comes back as
// a faulted task, and the mute queries go on answering muted.
TEST(AudioManagerStartUp, WithoutARunningEngineTheStartFails) {
    AudioManager::Reset();
    AudioManager module;
    Platform::ModuleContext context;
    Platform::Task t = module.Initialize(context);
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_FALSE(module.IsInitialized());
    EXPECT_TRUE(AudioManager::IsMusicMuted());
}

class AudioManagerHostTest : public TestSupport::StartedStoreFixture {};

TEST_F(AudioManagerHostTest, TheHostStartsItAfterTheSessionCounterWithItsRecord) {
    // Clears the stored session count, so the log line below can expect this to be session 1.
    Oriel::SecurePrefs::Reset();
    AudioManager::Reset();
    // Must exist before the host starts, because the audio module fails to start without a running
    // engine.
    Engine::Runtime rt;
    Platform::ModuleRegistry registry;
    Oriel::ServiceModules::Register(registry);
    LogCapture log;
    Platform::SdkHost host(registry);
    host.Start();
    ASSERT_TRUE(host.IsInitialized());
    auto module = host.Find<AudioManager>();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->IsInitialized());
    EXPECT_EQ(module->Priority(), 4);
    EXPECT_EQ(module->Name(), "AudioManager");
    EXPECT_TRUE(module->GetPrivacyLinks().empty());
    EXPECT_EQ(*host.SettingsOf("AudioManager"), nlohmann::json::object());
    // A module refuses a settings object that belongs to another one.
    EXPECT_THROW(module->ApplySettings(Oriel::SessionManagerSettings{}), std::invalid_argument);
    auto lines = log.Texts(LogLevel::Info);
    // Gives the position of a log line, or the number of lines if it is absent.
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_LT(at("[Oriel] SessionManager has been initialized. SessionCount: 1"),
              at("[Oriel] AudioManager has been initialized."));
    // An absent line would get the highest position and still pass as the later one above, so its
    // presence is checked separately.
    EXPECT_LT(at("[Oriel] AudioManager has been initialized."), static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    // The host started these static services for real, and this fixture has no teardown of its own
    // to clear them.
    AudioManager::Reset();
    Oriel::AdManager::Reset();
}

}  // namespace
