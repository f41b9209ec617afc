#pragma once
#include "engine/AudioClip.h"
#include "engine/AudioSystem.h"
#include "engine/Component.h"

#include <memory>

namespace Engine {

/// Where game code plays sound: its own clip (Play, optionally looping) and
/// any number of one-shots on top. Volume and mute are read every frame and
/// apply to everything the source is playing; `loop` is taken when Play starts.
/// Sound stops when the source is disabled or destroyed.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1;  ///< 0..1
    bool mute = false;
    /// Play `clip` whenever the source becomes active.
    bool playOnAwake = true;
    AudioChannel outputChannel = AudioChannel::Effects;

    ~AudioSource() override;

    /// Starts `clip` from its beginning, cutting off the source's previous
    /// clip (one-shots carry on). Nothing without a clip or while inactive.
    void Play();
    /// Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    /// Plays `oneShot` once over whatever the source is playing, at
    /// volume × volumeScale. Nothing for a missing clip or while inactive.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    /// Something of this source is sounding (its clip or a one-shot), not paused.
    bool isPlaying() const;
    /// Seconds into the source's own clip; 0 when it is not playing.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Engine
