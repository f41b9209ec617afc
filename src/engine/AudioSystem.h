#pragma once
#include "engine/AudioClip.h"
#include "engine/Runtime.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace Engine {

class AudioSource;

/// The two mixing buses: every source plays on one, each has its own volume
/// and mute on top of the source's.
enum class AudioChannel : uint8_t { Music, Effects };

/// Sound output on SDL2_mixer, or a silent back end (headless runs, or when
/// no device opens) that keeps the same timeline. Either way every sound
/// plays for exactly its clip's length of unscaled time, so `isPlaying` and
/// loops behave the same with and without a device, and every start is
/// recorded for tests and tools.
class AudioSystem : public EngineSystem {
public:
    struct Options {
        /// No device at all; nothing is converted or mixed.
        bool silent = false;
        int frequency = 44100;
        int outputChannels = 2;
        int chunkSize = 1024;
    };

    /// One sound started, as the back end was asked to play it.
    struct PlayRecord {
        std::string clip;
        AudioChannel channel = AudioChannel::Effects;
        float volume = 1;    ///< source volume × one-shot scale, before bus volume and mute
        bool muted = false;  ///< the source or its bus was muted when it started
        bool loop = false;
        bool oneShot = false;
        int frame = 0;
    };

    AudioSystem() : AudioSystem(Options{}) {}
    explicit AudioSystem(Options options);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The live audio system, or null.
    static AudioSystem* Current();
    /// The live audio system; a silent one is added when the shell added none.
    static AudioSystem& Ensure();

    /// True when nothing reaches a device.
    bool IsSilent() const { return silent_; }

    void SetChannelVolume(AudioChannel channel, float volume);
    float ChannelVolume(AudioChannel channel) const { return bus_[Index(channel)].volume; }
    void SetChannelMute(AudioChannel channel, bool mute);
    bool IsChannelMuted(AudioChannel channel) const { return bus_[Index(channel)].mute; }

    /// Starts, most recent last; the oldest are dropped past a few thousand.
    const std::deque<PlayRecord>& Played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    /// Sounds on the timeline now (paused ones included).
    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    /// Clips held converted in the device format.
    int CachedClipCount() const { return static_cast<int>(cache_.size()); }

    /// Advances every sound by the frame's unscaled time and applies volume changes.
    void EndOfFrame() override;
    /// Frees converted clips that no sound plays and nothing else holds.
    void ReleaseUnused() override;

    /// A mono float clip resampled and converted to an output format
    /// (SDL_AudioFormat, channel count, frequency), as the mixer wants its
    /// raw chunks. Samples are clipped to [-1, 1].
    static std::vector<uint8_t> Convert(const AudioClip& clip, int frequency, uint16_t format, int channels);

private:
    friend class AudioSource;
    struct Voice {
        uint64_t id = 0;
        const AudioSource* source = nullptr;
        std::shared_ptr<const AudioClip> clip;
        bool oneShot = false;
        bool loop = false;
        float scale = 1;
        double position = 0;  // seconds into the clip
        int startFrame = 0;
        bool paused = false;
        int mixChannel = -1;
        int appliedVolume = -1;
    };
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::vector<uint8_t> samples;  // owned here: the mixer's raw chunks only borrow
        Mix_Chunk* chunk = nullptr;
    };
    struct Bus {
        float volume = 1;
        bool mute = false;
    };
    static size_t Index(AudioChannel c) { return static_cast<size_t>(c); }

    // For AudioSource.
    void Start(const AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float scale);
    void Stop(const AudioSource& source, bool oneShotsToo);
    void SetPaused(const AudioSource& source, bool paused);
    bool IsPlaying(const AudioSource& source) const;
    const Voice* OwnVoice(const AudioSource& source) const;

    bool OpenDevice();
    int Level(const Voice& v) const;
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    int FreeMixChannel();
    void Halt(Voice& v);
    void FreeConverted(Converted& c);

    static AudioSystem* current_;
    Options options_;
    bool silent_ = true;
    bool ownsSdlAudio_ = false;
    int deviceFrequency_ = 0;
    uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 0;
    Bus bus_[2];
    std::vector<Voice> voices_;
    std::vector<uint64_t> mixOwner_;  // voice id using each mixer channel, 0 for none
    std::unordered_map<const AudioClip*, Converted> cache_;
    std::deque<PlayRecord> played_;
    uint64_t nextVoice_ = 0;
};

}  // namespace Engine
