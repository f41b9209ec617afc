/*
 * Keeps a list of voices, one per started sound, whose positions EndOfFrame advances by unscaled
 * frame time whether or not a device is open. With a device, Start also takes the clip's converted
 * samples from a cache and plays them on a mixer channel. mixOwner_ ties each mixer channel to the
 * id of the voice using it, and a voice acts on its channel only while that id still matches. The
 * timeline, not the mixer, decides when a sound has ended.
 */
#include "engine/AudioSystem.h"

#include "engine/AudioSource.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr size_t MaxRecords = 4096;
constexpr int InitialMixChannels = 32;
constexpr int MaxMixChannels = 256;
float ClampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

AudioSystem* AudioSystem::current_ = nullptr;

AudioSystem::AudioSystem(Options options) : options_(options) {
    if (current_) Log::Warning("A second audio system replaces the first");
    current_ = this;
    silent_ = options_.silent || !OpenDevice();
}

AudioSystem::~AudioSystem() {
    // The order matters: channels are halted and chunks freed while the mixer is still open, then
    // the mixer closes, and SDL audio is shut down last and only if OpenDevice started it.
    for (auto& v : voices_) Halt(v);
    voices_.clear();
    for (auto& [key, c] : cache_) FreeConverted(c);
    cache_.clear();
    if (!silent_) Mix_CloseAudio();
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // A system created later may already have taken this pointer, and it must keep it.
    if (current_ == this) current_ = nullptr;
}

AudioSystem* AudioSystem::Current() { return current_; }

AudioSystem& AudioSystem::Ensure() {
    if (current_) return *current_;
    Options silent;
    silent.silent = true;
    // The constructor sets current_, so the next call finds this system instead of adding another.
    return Runtime::Instance().AddSystem<AudioSystem>(silent);
}

bool AudioSystem::OpenDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warningf("No audio output ({}); sound is silent", SDL_GetError());
            return false;
        }
        ownsSdlAudio_ = true;
    }
    if (Mix_OpenAudio(options_.frequency, MIX_DEFAULT_FORMAT, options_.outputChannels, options_.chunkSize) != 0) {
        Log::Warningf("No audio output ({}); sound is silent", Mix_GetError());
        // Undoes only an initialisation made above; clearing the flag keeps the destructor from
        // shutting SDL audio down a second time.
        if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSdlAudio_ = false;
        return false;
    }
    // The device may not give what was asked for; clips are converted to what it gave.
    Uint16 format = 0;
    Mix_QuerySpec(&deviceFrequency_, &format, &deviceChannels_);
    deviceFormat_ = format;
    // Voice ids count up from 1, so 0 can mark a channel without an owner.
    mixOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(InitialMixChannels)), 0);
    return true;
}

void AudioSystem::SetChannelVolume(AudioChannel channel, float volume) { bus_[Index(channel)].volume = ClampVolume(volume); }
void AudioSystem::SetChannelMute(AudioChannel channel, bool mute) { bus_[Index(channel)].mute = mute; }

int AudioSystem::Level(const Voice& v) const {
    const Bus& bus = bus_[Index(v.source->outputChannel)];
    if (v.source->mute || bus.mute) return 0;
    // The one-shot scale has no upper limit, hence the second clamp. Source volume 0.5, scale 1.5
    // and bus volume 0.8 make 0.6, and 0.6 × 128 rounds to mixer level 77.
    float level = ClampVolume(ClampVolume(v.source->volume) * std::max(0.0f, v.scale) * bus.volume);
    return static_cast<int>(std::lround(level * MIX_MAX_VOLUME));
}

// --- voices ---------------------------------------------------------------------

void AudioSystem::Start(const AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float scale) {
    if (!clip) return;
    // Leaves at most one voice per source that is not a one-shot, which is why OwnVoice can return
    // the first it finds.
    if (!oneShot) Stop(source, false);
    int frame = Runtime::HasInstance() ? Runtime::Instance().time().frameCount : 0;
    Voice v;
    v.id = ++nextVoice_;
    v.source = &source;
    v.clip = clip;
    v.oneShot = oneShot;
    v.loop = !oneShot && source.loop;
    v.scale = scale;
    v.startFrame = frame;

    const Bus& bus = bus_[Index(source.outputChannel)];
    // Recorded before any device work, so silent systems log their starts too. The scale is not
    // clamped here, so a recorded volume can exceed 1.
    played_.push_back({clip->name, source.outputChannel, ClampVolume(source.volume) * scale, source.mute || bus.mute,
                       v.loop, oneShot, frame});
    if (played_.size() > MaxRecords) played_.pop_front();

    if (!silent_ && !clip->samples.empty()) {
        Mix_Chunk* chunk = ChunkFor(clip);
        // Without a chunk or a free channel the voice keeps mixChannel at -1 and still runs on the
        // timeline, so IsPlaying answers as usual.
        int c = chunk ? FreeMixChannel() : -1;
        if (c >= 0) {
            // Volume first, so the first buffer already has the right level.
            v.appliedVolume = Level(v);
            Mix_Volume(c, v.appliedVolume);
            if (Mix_PlayChannel(c, chunk, v.loop ? -1 : 0) == c) {
                v.mixChannel = c;
                mixOwner_[static_cast<size_t>(c)] = v.id;
            }
        }
    }
    voices_.push_back(std::move(v));
}

void AudioSystem::Halt(Voice& v) {
    // FreeMixChannel hands out a channel as soon as the mixer has finished on it, which can be
    // before its voice ends on the timeline. The id check keeps the older voice from cutting off
    // the sound that took over.
    if (v.mixChannel >= 0 && mixOwner_[static_cast<size_t>(v.mixChannel)] == v.id) {
        Mix_HaltChannel(v.mixChannel);
        mixOwner_[static_cast<size_t>(v.mixChannel)] = 0;
    }
    v.mixChannel = -1;
}

void AudioSystem::Stop(const AudioSource& source, bool oneShotsToo) {
    std::erase_if(voices_, [&](Voice& v) {
        if (v.source != &source || (v.oneShot && !oneShotsToo)) return false;
        Halt(v);
        return true;
    });
}

void AudioSystem::SetPaused(const AudioSource& source, bool paused) {
    for (auto& v : voices_) {
        if (v.source != &source || v.paused == paused) continue;
        // This flag is what freezes the position in EndOfFrame; the mixer call below only holds
        // the audible output.
        v.paused = paused;
        if (v.mixChannel >= 0 && mixOwner_[static_cast<size_t>(v.mixChannel)] == v.id)
            paused ? Mix_Pause(v.mixChannel) : Mix_Resume(v.mixChannel);
    }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == &source && !v.paused; });
}

const AudioSystem::Voice* AudioSystem::OwnVoice(const AudioSource& source) const {
    for (auto& v : voices_)
        if (v.source == &source && !v.oneShot) return &v;
    return nullptr;
}

int AudioSystem::FreeMixChannel() {
    // Asks the mixer rather than mixOwner_, because a voice that has ended may still be playing
    // out its last buffer. Paused channels count as playing and are not handed out.
    for (size_t i = 0; i < mixOwner_.size(); ++i)
        if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    if (mixOwner_.size() >= MaxMixChannels) return -1;  // the sound still runs its course, unheard
    size_t first = mixOwner_.size();
    // Doubles the channels and returns the first new one: with all 32 busy, 64 are requested and
    // index 32 is used. mixOwner_ takes the size the mixer reports, so the two stay the same
    // length.
    mixOwner_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(first * 2))), 0);
    return mixOwner_.size() > first ? static_cast<int>(first) : -1;
}

void AudioSystem::EndOfFrame() {
    if (!Runtime::HasInstance()) return;
    const TimeState& t = Runtime::Instance().time();
    double dt = t.unscaledDeltaTime;
    std::erase_if(voices_, [&](Voice& v) {
        // A sound started this frame has not been heard for a whole frame yet.
        if (v.paused || v.startFrame == t.frameCount) return false;
        double length = v.clip->Duration();
        if (v.loop && length > 0) {
            // The overshoot carries into the next round: a 2 s loop at 1.9 s advanced by 0.3 s
            // lands at 0.2 s. A loop of zero length skips this branch and ends below.
            v.position = std::fmod(v.position + dt, length);
            return false;
        }
        v.position += dt;
        // The small tolerance ends a sound whose summed frame times fall short of its length only
        // by rounding.
        if (v.position + 1e-6 < length) return false;
        // The mixer plays out its last buffer; the channel is free for reuse once it has.
        if (v.mixChannel >= 0 && mixOwner_[static_cast<size_t>(v.mixChannel)] == v.id)
            mixOwner_[static_cast<size_t>(v.mixChannel)] = 0;
        return true;
    });
    for (auto& v : voices_) {
        if (v.mixChannel < 0 || mixOwner_[static_cast<size_t>(v.mixChannel)] != v.id) continue;
        // Recomputed each frame, since source volume, mute and bus settings are plain values that
        // announce no change. The mixer is called only when the level differs from the one last
        // applied.
        int level = Level(v);
        if (level != v.appliedVolume) Mix_Volume(v.mixChannel, v.appliedVolume = level);
    }
}

// --- converted clips ---------------------------------------------------------------

std::vector<uint8_t> AudioSystem::Convert(const AudioClip& clip, int frequency, uint16_t format, int channels) {
    if (clip.samples.empty() || clip.sampleRate <= 0 || frequency <= 0 || channels <= 0) return {};
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, clip.sampleRate, format, static_cast<Uint8>(channels),
                                                 frequency);
    if (!stream) {
        Log::Warningf("Cannot convert sound {}: {}", clip.name, SDL_GetError());
        return {};
    }
    // The stream's resampler keeps its last few hundred frames back even when
    // flushed, so trailing silence pushes them out and the result is cut to
    // the exact converted length.
    size_t pad = static_cast<size_t>(clip.sampleRate / 10 + 1024);
    std::vector<float> in(clip.samples.size() + pad, 0.0f);
    std::transform(clip.samples.begin(), clip.samples.end(), in.begin(), [](float s) {
        // NaN and infinite samples become silence, since clamping would let NaN through.
        return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    });
    std::vector<uint8_t> out;
    if (SDL_AudioStreamPut(stream, in.data(), static_cast<int>(in.size() * sizeof(float))) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<size_t>(std::max(0, SDL_AudioStreamAvailable(stream))));
        int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        size_t frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * static_cast<size_t>(channels);
        // One second at 22050 Hz converted to 44100 Hz should give 44100 frames; in 16-bit stereo
        // that is 4 bytes each, 176400 in all. Whatever lies beyond is padding, and the cut below
        // falls on a whole frame.
        auto frames = static_cast<size_t>(std::llround(static_cast<double>(clip.samples.size()) * frequency /
                                                       clip.sampleRate));
        out.resize(std::min(static_cast<size_t>(std::max(0, got)) / frameBytes, frames) * frameBytes);
    }
    SDL_FreeAudioStream(stream);
    return out;
}

Mix_Chunk* AudioSystem::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = cache_.find(clip.get());
    if (it != cache_.end()) {
        // The cache is keyed by address, which can be reused, so the weak pointer confirms that
        // this is still the same clip.
        if (it->second.clip.lock() == clip) return it->second.chunk;
        // A new clip at the address of one that is gone.
        FreeConverted(it->second);
        cache_.erase(it);
    }
    Converted& c = cache_[clip.get()];
    c.clip = clip;
    // A failed conversion leaves an entry with a null chunk, so it is not tried again while the
    // clip lives.
    c.samples = Convert(*clip, deviceFrequency_, deviceFormat_, deviceChannels_);
    // The chunk points into c.samples, so that vector must not be resized or replaced until the
    // chunk is freed.
    if (!c.samples.empty()) c.chunk = Mix_QuickLoad_RAW(c.samples.data(), static_cast<Uint32>(c.samples.size()));
    return c.chunk;
}

void AudioSystem::FreeConverted(Converted& c) {
    // Also halts any channel still playing out the chunk, before its samples go.
    if (c.chunk) Mix_FreeChunk(c.chunk);
    c.chunk = nullptr;
    c.samples.clear();
}

void AudioSystem::ReleaseUnused() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        // Voices share ownership of their clip, so one still on the timeline is not expired.
        if (it->second.clip.expired()) {
            FreeConverted(it->second);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
