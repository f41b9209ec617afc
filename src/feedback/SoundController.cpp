#include "feedback/SoundController.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "services/AudioManager.h"
#include "services/SecurePrefs.h"
#include "services/ui/ButtonEx.h"

namespace Mintfall {

using Oriel::SecurePrefs;

bool SoundController::SfxEnabled() {
    if (!SecurePrefs::IsInitialized()) return true;
    if (!SecurePrefs::HasKey(PrefsSfxEnabled)) SecurePrefs::SetBool(PrefsSfxEnabled, true);
    return SecurePrefs::ReadBool(PrefsSfxEnabled, true);
}

void SoundController::SetSfxEnabled(bool enabled) {
    if (!SecurePrefs::IsInitialized()) {
        Engine::Log::Warning("SoundController: the sound setting cannot be stored before the store has started.");
        return;
    }
    SecurePrefs::SetBool(PrefsSfxEnabled, enabled);
}

void SoundController::Start() {
    buttonClick = Engine::Subscribe(Oriel::UI::ButtonEx::OnMouseClick(), [this](Oriel::UI::ButtonEx*) { PlayButtonClick(); });
    SetAsTimedAudioClip(sfxFakeCoinDestroy);
    SetAsTimedAudioClip(sfxCoinMatchOne);
}

void SoundController::OnDestroy() {
    buttonClick.Reset();
    SceneSingleton::OnDestroy();
}

void SoundController::SetAsTimedAudioClip(const Clip& clip) {
    if (!clip || pairAudioClipAndTimer.count(clip)) return;
    // A new timer starts counting at once, like one that has just played.
    ClipTimer timer;
    timer.Replay();
    pairAudioClipAndTimer.emplace(clip, timer);
}

void SoundController::PlaySfx(const Clip& clip) {
    if (!clip || !SfxEnabled()) return;
    auto it = pairAudioClipAndTimer.find(clip);
    if (it != pairAudioClipAndTimer.end()) {
        if (it->second.IsRunning()) return;
        it->second.Replay();
    }
    Oriel::AudioManager::Play(clip, false);
}

// The count runs on scaled frame steps: it ends at the first step that brings
// the time since the restart to the duration, never within the restart's frame.
bool SoundController::ClipTimer::IsRunning() const {
    return Engine::Time::timeAsDouble() - restartedAt < TimedClipDuration;
}

void SoundController::ClipTimer::Replay() { restartedAt = Engine::Time::timeAsDouble(); }

}  // namespace Mintfall
