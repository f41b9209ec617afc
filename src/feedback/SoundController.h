#pragma once
#include "engine/AudioClip.h"
#include "engine/Event.h"
#include "services/SceneSingleton.h"

#include <map>
#include <memory>

namespace Mintfall {

/// The puzzle scene's effects: which game event plays which clip, the
/// player's sound setting, and a throttle for clips that many things would
/// otherwise start in the same instant. Effects go out through the audio
/// manager's effects channel.
class SoundController : public Oriel::SceneSingleton<SoundController> {
public:
    using Clip = std::shared_ptr<const Engine::AudioClip>;

    static constexpr const char* PrefsSfxEnabled = "sound_sfx_enabled";
    /// How long a throttled clip stays blocked after it plays, in scaled
    /// seconds; any frame step is longer, so it sounds at most once per frame.
    static constexpr float TimedClipDuration = 0.01f;

    // Authored clips.
    Clip sfxCoinMatchOne;
    Clip sfxCoinMatchTwo;
    Clip sfxCoinSelect;
    Clip sfxCoinTray;
    Clip sfxFakeCoinDestroy;
    Clip sfxWin;
    Clip sfxLose;
    Clip sfxButtonClick;
    Clip sfxCoinWinAnimation;
    Clip sfxBoosterUndo;
    Clip sfxBoosterAddTray;

    /// The player's sound setting; on by default (the first read stores it).
    /// Reads as on and ignores changes while the store has not started.
    static bool SfxEnabled();
    static void SetSfxEnabled(bool enabled);

    /// Plays an effect unless sound is off, the clip is missing, or it is a
    /// throttled clip that already sounded in this instant.
    void PlaySfx(const Clip& clip);
    /// Throttles a clip from now on; nothing for a missing or already throttled one.
    void SetAsTimedAudioClip(const Clip& clip);
    bool IsTimedAudioClip(const Clip& clip) const { return clip && pairAudioClipAndTimer.count(clip) > 0; }

    void PlayCoinMatchOne() { PlaySfx(sfxCoinMatchOne); }
    void PlayCoinMatchTwo() { PlaySfx(sfxCoinMatchTwo); }
    void PlayCoinSelect() { PlaySfx(sfxCoinSelect); }
    void PlayCoinTray() { PlaySfx(sfxCoinTray); }
    void PlayFakeCoinDestroy() { PlaySfx(sfxFakeCoinDestroy); }
    void PlayWin() { PlaySfx(sfxWin); }
    void PlayLose() { PlaySfx(sfxLose); }
    void PlayButtonClick() { PlaySfx(sfxButtonClick); }
    void PlayCoinWinAnimation() { PlaySfx(sfxCoinWinAnimation); }
    /// The shuffle's fall shares the win shower's clip.
    void PlayShuffleAnimation() { PlaySfx(sfxCoinWinAnimation); }
    void PlayBoosterUndo() { PlaySfx(sfxBoosterUndo); }
    void PlayBoosterAddTray() { PlaySfx(sfxBoosterAddTray); }

    void Start() override;
    void OnDestroy() override;

private:
    /// A count-down restarted whenever its clip plays.
    struct ClipTimer {
        double restartedAt = 0;  // scaled game time
        bool IsRunning() const;
        void Replay();
    };
    std::map<Clip, ClipTimer> pairAudioClipAndTimer;
    Engine::Subscription buttonClick;
};

}  // namespace Mintfall
