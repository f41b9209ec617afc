/*
 * Forwards each call on a source to the live AudioSystem, which keeps the playing sounds and finds
 * them by the source's address. Only the two play calls create a system when none is live; the
 * others then do nothing or report silence.
 */
#include "engine/AudioSource.h"

namespace Engine {

AudioSource::~AudioSource() {
    // Voices hold a bare pointer to their source, so they have to be dropped before its memory
    // goes.
    if (AudioSystem* s = AudioSystem::Current()) s->Stop(*this, true);
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    AudioSystem::Ensure().Start(*this, clip, false, 1);
}

void AudioSource::Stop() {
    if (AudioSystem* s = AudioSystem::Current()) s->Stop(*this, true);
}

void AudioSource::Pause() {
    if (AudioSystem* s = AudioSystem::Current()) s->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* s = AudioSystem::Current()) s->SetPaused(*this, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    AudioSystem::Ensure().Start(*this, std::move(oneShot), true, volumeScale);
}

bool AudioSource::isPlaying() const {
    AudioSystem* s = AudioSystem::Current();
    return s && s->IsPlaying(*this);
}

float AudioSource::time() const {
    AudioSystem* s = AudioSystem::Current();
    auto* v = s ? s->OwnVoice(*this) : nullptr;
    return v ? static_cast<float>(v->position) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace Engine
