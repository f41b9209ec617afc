/*
 * Plays music and sound effects through two audio sources on one engine object, with the state in
 * a single static record. Initialize creates the object and starts RunMusicQueue, which looks at
 * the queue once per frame and hands the oldest clip to MusicTransition when no transition is
 * running. PlayMusic only appends to that queue, while effects go straight to their source. The
 * isMusicTransitioning flag is what keeps two fades from changing the music volume at the same
 * time.
 */
#include "services/AudioManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "services/TaskRunner.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Oriel {

namespace {

// Shared by the static methods and both coroutines. The runner marks whether start-up has
// happened: Initialize and HasChannels test it, not the sources.
struct AudioState {
    AudioManagerSettings settings;
    bool isMusicTransitioning = false;
    std::deque<AudioManager::Clip> musicQueue;
    AudioManager::Clip currentMusic;
    Engine::Ref<Engine::AudioSource> audioSource;
    Engine::Ref<Engine::AudioSource> sfxAudioSource;
    Engine::Ref<TaskRunner> runner;
};

AudioState& State() {
    static AudioState state;
    return state;
}

// Fade shape of a music change: the old music decays by a quarter per frame
// until it is nearly inaudible, the new one closes a quarter of its distance to
// the full level per frame until it is nearly there.
constexpr float FadeOutFloor = 0.1f;
constexpr float FadeOutFactor = 0.75f;
constexpr float FadeInCeiling = 0.45f;
constexpr float FadeInTarget = 0.5f;
constexpr float FadeInShare = 0.25f;

}  // namespace

Platform::Task AudioManager::Initialize(Platform::ModuleContext&) {
    AudioState& s = State();
    // A repeated call succeeds without adding a second pair of sources or a second queue loop.
    if (s.runner) return Platform::Task::Completed();
    if (!Engine::Runtime::HasInstance())
        return Platform::Task::Failed("AudioManager requires a running engine to host its channels.");

    // Clips queued before start-up are dropped here, so PlayMusic takes lasting effect only after
    // Initialize.
    s.musicQueue.clear();
    s.currentMusic.reset();
    s.isMusicTransitioning = false;

    TaskRunner& runner = TaskRunner::Create("AudioManager");
    auto* music = runner.gameObject().AddComponent<Engine::AudioSource>();
    music->playOnAwake = false;
    music->loop = true;
    music->outputChannel = Engine::AudioChannel::Music;
    auto* sfx = runner.gameObject().AddComponent<Engine::AudioSource>();
    sfx->playOnAwake = false;
    sfx->outputChannel = Engine::AudioChannel::Effects;
    // Stored before the queue task starts, because that task reaches the runner and the music
    // source through the shared state.
    s.runner = &runner;
    s.audioSource = music;
    s.sfxAudioSource = sfx;

    runner.StartTask(RunMusicQueue());
    Engine::Log::Info("[Oriel] AudioManager has been initialized.");
    return Platform::Task::Completed();
}

void AudioManager::ApplySettings(const Platform::SettingsRecord& record) {
    // The pointer form of the cast yields null for a foreign record type, which lets the error
    // name the expected one.
    auto* s = dynamic_cast<const AudioManagerSettings*>(&record);
    if (!s) throw std::invalid_argument("AudioManager takes an AudioManagerSettings record");
    SetSettings(*s);
}

const AudioManagerSettings& AudioManager::Settings() { return State().settings; }
void AudioManager::SetSettings(const AudioManagerSettings& settings) { State().settings = settings; }

Engine::Task AudioManager::RunMusicQueue() {
    AudioState& s = State();
    while (true) {
        if (!s.musicQueue.empty() && !s.isMusicTransitioning) {
            // Copied out before the pop, which destroys the element that front() refers to.
            Clip next = s.musicQueue.front();
            s.musicQueue.pop_front();
            if (s.runner) s.runner->StartTask(MusicTransition(std::move(next)));
        }
        // Waits on every pass, also when the queue is empty; without it the endless loop would
        // never give the frame back.
        co_await Engine::NextFrame();
    }
}

// The clip is taken by value so that the coroutine owns it across frames.
Engine::Task AudioManager::MusicTransition(Clip clip) {
    AudioState& s = State();
    // PlayMusic compares with the current music too, but that changes only when a transition ends.
    // If a clip is queued twice during a fade, both entries get in and the second is dropped here.
    if (!s.audioSource || s.isMusicTransitioning || clip == s.currentMusic) co_return;
    // Set before the first wait, so the queue loop holds back further clips from here until the
    // flag is cleared at the end.
    s.isMusicTransitioning = true;

    if (s.audioSource->isPlaying()) {
        // From 0.5 the volume goes 0.375, 0.281, 0.211, 0.158, 0.119, 0.089 and stops after six
        // steps.
        while (s.audioSource->volume > FadeOutFloor) {
            s.audioSource->volume *= FadeOutFactor;
            co_await Engine::NextFrame();
        }
        s.audioSource->volume = 0;
    }
    s.audioSource->clip = clip;
    s.audioSource->Play();

    // From 0 the steps are 0.125, 0.219, 0.289 and so on, passing 0.45 on the ninth. The approach
    // never quite arrives at its target, so the exact level is set after the loop.
    while (s.audioSource->volume < FadeInCeiling) {
        s.audioSource->volume += (FadeInTarget - s.audioSource->volume) * FadeInShare;
        co_await Engine::NextFrame();
    }
    s.audioSource->volume = MaxVolume;
    s.currentMusic = std::move(clip);
    s.isMusicTransitioning = false;
}

void AudioManager::PlayMusic(Clip clip) {
    AudioState& s = State();
    // A missing clip would fade the music out and back in without changing it.
    if (!clip || clip == s.currentMusic) return;
    s.musicQueue.push_back(std::move(clip));
}

void AudioManager::StopMusic() {
    AudioState& s = State();
    if (s.audioSource) s.audioSource->Stop();
    s.currentMusic.reset();
}

void AudioManager::Play(Clip clip, bool uninterruptible) {
    AudioState& s = State();
    if (!s.sfxAudioSource || !clip) return;
    if (!uninterruptible) {
        s.sfxAudioSource->PlayOneShot(std::move(clip));
        return;
    }
    s.sfxAudioSource->clip = std::move(clip);
    s.sfxAudioSource->Play();
}

// The type of the second argument picks the overload: 0.5f lands here, whereas a plain 0.5 is a
// double and is ambiguous between bool and float.
void AudioManager::Play(Clip clip, float volumeScale) {
    AudioState& s = State();
    if (s.sfxAudioSource) s.sfxAudioSource->PlayOneShot(std::move(clip), volumeScale);
}

void AudioManager::MuteMusic() {
    if (auto* m = MusicSource()) m->mute = true;
}
void AudioManager::UnmuteMusic() {
    if (auto* m = MusicSource()) m->mute = false;
}
bool AudioManager::IsMusicMuted() {
    auto* m = MusicSource();
    return !m || m->mute;
}
void AudioManager::SetMusicVolume(float volume) {
    if (auto* m = MusicSource()) m->volume = volume;
}
void AudioManager::MuteSFX() {
    if (auto* e = SfxSource()) e->mute = true;
}
void AudioManager::UnmuteSFX() {
    if (auto* e = SfxSource()) e->mute = false;
}
bool AudioManager::IsSFXMuted() {
    auto* e = SfxSource();
    return !e || e->mute;
}

bool AudioManager::HasChannels() { return static_cast<bool>(State().runner); }
bool AudioManager::IsMusicTransitioning() { return State().isMusicTransitioning; }
AudioManager::Clip AudioManager::CurrentMusic() { return State().currentMusic; }
const std::deque<AudioManager::Clip>& AudioManager::MusicQueue() { return State().musicQueue; }
Engine::AudioSource* AudioManager::MusicSource() { return State().audioSource.get(); }
Engine::AudioSource* AudioManager::SfxSource() { return State().sfxAudioSource.get(); }

void AudioManager::Reset() {
    AudioState& s = State();
    // The object is destroyed while the state still refers to it, since the runner is the way to
    // reach it.
    if (TaskRunner* r = s.runner.get(); r && Engine::Runtime::HasInstance())
        Engine::Runtime::Instance().DestroyImmediate(&r->gameObject());
    // Also puts the settings back to their defaults. The assignment keeps the same static object,
    // so references obtained from State() stay valid.
    s = AudioState{};
}

namespace {
// The snapshot reports clips and engine objects only as present or absent, and the queue only by
// its length.
const Engine::ProcessState::Registration audioManagerRegistration{
    "AudioManager", Engine::ProcessState::Stage::Services, &AudioManager::Reset, [] {
        const AudioState& s = State();
        return nlohmann::json{{"isMusicTransitioning", s.isMusicTransitioning},
                              {"musicQueue", s.musicQueue.size()},
                              {"currentMusic", s.currentMusic != nullptr},
                              {"sources", {s.audioSource.get() != nullptr, s.sfxAudioSource.get() != nullptr}},
                              {"runner", s.runner.get() != nullptr}};
    }};
}  // namespace

}  // namespace Oriel
