#pragma once
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Task.h"
#include "services/AudioManagerSettings.h"
#include "services/SdkModule.h"
#include "services/SettingsProvider.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Oriel {

class TaskRunner;

/// One looping music channel with a queue and smooth cross-fades, and one
/// effects channel for one-shots. The state is class-wide; the module object
/// the host creates only starts it. Both channels live on a persistent
/// "AudioManager" object whose task runner steps the queue and the fades.
class AudioManager : public SdkModule, public SettingsProvider {
public:
    using Clip = std::shared_ptr<const Engine::AudioClip>;

    /// Music volume once a transition has finished.
    static constexpr float MaxVolume = 0.5f;

    bool IsInitialized() const override { return HasChannels(); }
    int32_t Priority() const override { return 4; }
    /// Creates the channels and starts the queue. Fails (as a faulted task)
    /// when no engine runs to host them.
    Platform::Task Initialize(Platform::ModuleContext& context) override;
    std::string Name() const override { return "AudioManager"; }
    const Platform::SettingsRecord& GetSettings() const override { return Settings(); }
    void ApplySettings(const Platform::SettingsRecord& record) override;

    static const AudioManagerSettings& Settings();
    static void SetSettings(const AudioManagerSettings& settings);

    /// Queues a change of music; nothing when `clip` is missing or the current music.
    static void PlayMusic(Clip clip);
    /// Stops the music channel and forgets the current music.
    static void StopMusic();
    /// Not uninterruptible: once, over whatever the effects channel plays.
    /// Uninterruptible: becomes the channel's own clip, cutting off the previous one.
    static void Play(Clip clip, bool uninterruptible = false);
    /// Once on the effects channel at `volumeScale`.
    static void Play(Clip clip, float volumeScale);

    // Before the channels exist these do nothing, and the mute queries answer true.
    static void MuteMusic();
    static void UnmuteMusic();
    static bool IsMusicMuted();
    static void SetMusicVolume(float volume);
    static void MuteSFX();
    static void UnmuteSFX();
    static bool IsSFXMuted();

    static bool HasChannels();
    static bool IsMusicTransitioning();
    /// The music now playing, or null (also while the first transition runs).
    static Clip CurrentMusic();
    /// Music waiting to be played, oldest first.
    static const std::deque<Clip>& MusicQueue();
    /// The channels, or null before start-up.
    static Engine::AudioSource* MusicSource();
    static Engine::AudioSource* SfxSource();

    /// Forgets the channels, the queue and the music (tests; the objects go with their runtime).
    static void Reset();

private:
    static Engine::Task RunMusicQueue();
    static Engine::Task MusicTransition(Clip clip);
};

}  // namespace Oriel
