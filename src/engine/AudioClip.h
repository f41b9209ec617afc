#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

/// A mono sound in memory: float samples in [-1, 1] at `sampleRate` per second.
struct AudioClip {
    static constexpr int DefaultSampleRate = 44100;

    std::string name;
    int sampleRate = DefaultSampleRate;
    std::vector<float> samples;

    float Duration() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
    /// Largest absolute sample.
    float Peak() const;
    /// 16-bit PCM mono WAV, for tools; false (logged) on failure.
    bool SaveWav(const std::string& path) const;
};

/// Building blocks for synthesised effects: oscillators with pitch sweeps,
/// ADSR envelopes, mixing and normalisation on plain sample buffers.
class Synth {
public:
    using Buffer = std::vector<float>;

    enum class Wave { Sine, Square, Triangle, Saw, Noise };

    /// Attack, decay and release in seconds; sustain is a level in [0, 1]. The
    /// release ends exactly at the end of the note.
    struct Envelope {
        float attack = 0.005f;
        float decay = 0.05f;
        float sustain = 0.7f;
        float release = 0.08f;
        /// Gain at time t of a note lasting `duration` seconds.
        float At(float t, float duration) const;
    };

    /// One synthesised note. The pitch sweeps exponentially from startHz to endHz.
    struct Voice {
        Wave wave = Wave::Sine;
        float startHz = 440;
        float endHz = 440;
        float duration = 0.2f;
        float gain = 0.5f;
        Envelope envelope;
        float duty = 0.5f;          ///< square waves: share of the period spent high
        float vibratoHz = 0;        ///< pitch wobble rate; 0 for none
        float vibratoDepth = 0;     ///< pitch wobble as a fraction of the pitch
        float lowpassHz = 0;        ///< one-pole low-pass after the oscillator; 0 for none
        uint32_t seed = 0x9E3779B9u;  ///< noise source seed, so effects sound the same every run
    };

    /// One sample of a wave at `phase` (in cycles, any value).
    static float Oscillate(Wave wave, double phase, float duty = 0.5f);
    static Buffer Render(const Voice& voice, int sampleRate = AudioClip::DefaultSampleRate);
    /// Adds `source` × gain into `into` starting at `atSeconds`, growing `into` as needed.
    static void Mix(Buffer& into, const Buffer& source, float atSeconds, float gain = 1.0f,
                    int sampleRate = AudioClip::DefaultSampleRate);
    /// Like Mix, but `into` keeps its length and what runs past its end wraps to the
    /// start, so a loop's tails ring on into its own beginning.
    static void MixLooped(Buffer& into, const Buffer& source, float atSeconds, float gain = 1.0f,
                          int sampleRate = AudioClip::DefaultSampleRate);
    /// Scales so the largest absolute sample equals `peak`; silence stays silent.
    static void Normalize(Buffer& buffer, float peak = 0.9f);
    /// One-pole low-pass. For a loop, the filter starts from where it would be
    /// at the loop's end, so the join stays seamless.
    static void LowPass(Buffer& buffer, float cutoffHz, int sampleRate = AudioClip::DefaultSampleRate,
                        bool looped = false);
    /// Multiplies by an exponential decay with the given half-life, as a struck
    /// bell or a knock dies away.
    static void Decay(Buffer& buffer, float halfLifeSeconds, int sampleRate = AudioClip::DefaultSampleRate);
    /// Short fades at both ends against clicks.
    static void Declick(Buffer& buffer, float seconds = 0.003f, int sampleRate = AudioClip::DefaultSampleRate);
    /// Equal-tempered pitch of a MIDI note number (69 = A 440 Hz).
    static float NoteHz(float midiNote);
};

}  // namespace Engine
