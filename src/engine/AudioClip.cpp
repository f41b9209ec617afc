/*
 * Holds the sample-level code for sounds: measuring a clip and writing it as WAV, and synthesising
 * effects from scratch. Render turns one voice into a buffer by running an oscillator, a low-pass
 * and an envelope for each sample. The mixing calls add such buffers together, and the remaining
 * ones reshape a finished buffer in place. Nothing is clamped while mixing, so sums may pass 1
 * until Normalize scales them back. The functions share no state, and equal inputs, noise seed
 * included, give equal sound.
 */
#include "engine/AudioClip.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Engine {

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

bool AudioClip::SaveWav(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Errorf("AudioClip: cannot write {}", path);
        return false;
    }
    // Writes the bytes lowest first by shifting, as WAV requires, whatever the byte order of the
    // machine.
    auto u32 = [&](uint32_t v) {
        const char b[4] = {static_cast<char>(v & 255), static_cast<char>((v >> 8) & 255),
                           static_cast<char>((v >> 16) & 255), static_cast<char>((v >> 24) & 255)};
        out.write(b, 4);
    };
    auto u16 = [&](uint16_t v) {
        const char b[2] = {static_cast<char>(v & 255), static_cast<char>((v >> 8) & 255)};
        out.write(b, 2);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out the 8 bytes up to and including itself: 100 samples make 200 data
    // bytes, 236 here and a file of 244.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per sample frame, then bits per sample. All three follow from
    // 16-bit mono and must change together with the format.
    u32(static_cast<uint32_t>(sampleRate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (float s : samples) {
        // Clamping first keeps a sample beyond full scale from wrapping to the opposite sign. 0.5
        // becomes 16384 and -1 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    if (!out) {
        Log::Errorf("AudioClip: writing {} failed", path);
        return false;
    }
    return true;
}

// With the default envelope and a 0.2 s note, the level peaks at 0.005 s, falls to 0.7 by 0.055 s
// and holds until 0.12 s. At 0.16 s the release has halved it to 0.35. A stage of length 0 is
// skipped, which also avoids dividing by it.
float Synth::Envelope::At(float t, float duration) const {
    if (t < 0 || t >= duration) return 0;
    float level;
    if (attack > 0 && t < attack) {
        level = t / attack;
    } else if (decay > 0 && t < attack + decay) {
        level = 1.0f + (sustain - 1.0f) * ((t - attack) / decay);
    } else {
        level = sustain;
    }
    // Negative when the release is longer than the note. The fade then covers the whole note and
    // starts below 1: a 0.04 s note with a 0.08 s release starts at a factor of 0.5.
    const float releaseStart = duration - release;
    if (release > 0 && t > releaseStart) {
        // Release from wherever the note is, so short notes never jump.
        level *= std::max(0.0f, (duration - t) / release);
    }
    return level;
}

namespace {

// sin(2π p) for p in [0, 1): an odd polynomial on a quarter wave, within a few
// millionths of the real thing and many times cheaper per sample.
inline float QuarterSine(float p) {
    float x = p * 6.28318531f;                // [0, 2π)
    if (x > 3.14159265f) x -= 6.28318531f;  // [-π, π]
    // Folds the outer quarters inwards, using sin(π - x) = sin(x), because the polynomial is
    // accurate only near 0. For p = 0.4, x goes from 2.513 to 0.628.
    if (x > 1.57079633f) x = 3.14159265f - x;
    else if (x < -1.57079633f) x = -3.14159265f - x;
    const float x2 = x * x;
    const float y = x * (1.0f + x2 * (-1.6666667e-1f + x2 * (8.3333333e-3f + x2 * (-1.9841270e-4f + x2 * 2.7557319e-6f))));
    // The cut-off series slightly overshoots 1 at the top of the wave.
    return std::clamp(y, -1.0f, 1.0f);
}

}  // namespace

float Synth::Oscillate(Wave wave, double phase, float duty) {
    // Keeps the fractional part, for negative phases too: 1.25 becomes 0.25 and -0.25 becomes
    // 0.75.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return QuarterSine(static_cast<float>(p));
        case Wave::Square: return p < duty ? 1.0f : -1.0f;
        case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Saw: return static_cast<float>(2.0 * p - 1.0);
        // Noise needs state from one sample to the next, so Render makes it itself and this
        // function returns silence for it.
        case Wave::Noise: break;
    }
    return 0.0f;
}

Synth::Buffer Synth::Render(const Voice& voice, int sampleRate) {
    const size_t count = static_cast<size_t>(std::max(0.0f, voice.duration) * sampleRate);
    Buffer out(count);
    if (count == 0) return out;
    // The floor of 1 Hz keeps the ratio and its logarithm below finite.
    const double startHz = std::max(1.0f, voice.startHz);
    const double endHz = std::max(1.0f, voice.endHz);
    // Exponential sweep as a constant factor per sample.
    const double step = std::exp(std::log(endHz / startHz) / static_cast<double>(count));
    double hz = startHz;
    double phase = 0;
    double vibratoPhase = 0;
    const double vibratoStep = voice.vibratoHz / sampleRate;
    uint32_t noise = voice.seed ? voice.seed : 1u;
    float held = 0;
    double noisePhase = 1.0;  // draws a value on the first sample
    // One-pole low-pass coefficient.
    const float alpha = voice.lowpassHz > 0
                            ? 1.0f - std::exp(-2.0f * 3.14159265f * voice.lowpassHz / static_cast<float>(sampleRate))
                            : 1.0f;
    float lp = 0;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        double f = hz;
        // The wobble scales a copy of the pitch, so `hz` keeps to its sweep.
        if (voice.vibratoHz > 0) {
            f *= 1.0 + voice.vibratoDepth * QuarterSine(static_cast<float>(vibratoPhase));
            vibratoPhase += vibratoStep;
            if (vibratoPhase >= 1.0) vibratoPhase -= 1.0;
        }
        float s;
        if (voice.wave == Wave::Noise) {
            // Sample-and-hold noise: the pitch sets how often a new value is drawn,
            // so sweeps work for noise as they do for tones.
            if (noisePhase >= 1.0) {
                noisePhase -= std::floor(noisePhase);
                noise = noise * 1664525u + 1013904223u;
                // The top 24 bits, divided by 2^24, give [0, 1), which is then stretched to [-1,
                // 1).
                held = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
            }
            noisePhase += f / sampleRate;
            s = held;
        } else {
            // `phase` is kept in [0, 1) here, so the sine can skip the wrapping in Oscillate.
            s = voice.wave == Wave::Sine ? QuarterSine(static_cast<float>(phase)) : Oscillate(voice.wave, phase, voice.duty);
            phase += f / sampleRate;
            if (phase >= 1.0) phase -= std::floor(phase);
        }
        hz *= step;
        // With alpha 1, the case without a filter, `lp` simply equals `s`. The envelope comes
        // after the filter, so the filter cannot smear its fades.
        lp += alpha * (s - lp);
        out[i] = lp * voice.gain * voice.envelope.At(t, voice.duration);
    }
    return out;
}

void Synth::Mix(Buffer& into, const Buffer& source, float atSeconds, float gain, int sampleRate) {
    // A negative time counts as 0. At 44100 Hz, 0.5 s starts at sample 22050, and a source of 1000
    // samples grows a shorter buffer to 23050.
    const size_t start = static_cast<size_t>(std::lround(std::max(0.0f, atSeconds) * sampleRate));
    if (into.size() < start + source.size()) into.resize(start + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i) into[start + i] += source[i] * gain;
}

void Synth::MixLooped(Buffer& into, const Buffer& source, float atSeconds, float gain, int sampleRate) {
    // An empty loop has nowhere to wrap to, and the modulo below would divide by zero.
    if (into.empty()) return;
    const size_t start = static_cast<size_t>(std::lround(std::max(0.0f, atSeconds) * sampleRate));
    // In a loop of 100 samples, a source of 20 starting at 90 fills 90 to 99 and then 0 to 9. A
    // source longer than the loop goes round several times.
    for (size_t i = 0; i < source.size(); ++i) into[(start + i) % into.size()] += source[i] * gain;
}

void Synth::Normalize(Buffer& buffer, float peak) {
    float m = 0;
    for (float s : buffer) m = std::max(m, std::fabs(s));
    // Near-silence is left alone, as dividing by so small a peak would blow it up or give no
    // finite gain.
    if (m < 1e-9f) return;
    const float k = peak / m;
    for (float& s : buffer) s *= k;
}

void Synth::LowPass(Buffer& buffer, float cutoffHz, int sampleRate, bool looped) {
    if (cutoffHz <= 0 || buffer.empty()) return;
    const float alpha = 1.0f - std::exp(-2.0f * 3.14159265f * cutoffHz / static_cast<float>(sampleRate));
    float lp = 0;
    // This pass changes no sample; it only brings `lp` to its value at the loop's end for the real
    // pass to start from.
    if (looped)
        for (float s : buffer) lp += alpha * (s - lp);
    for (float& s : buffer) {
        lp += alpha * (s - lp);
        s = lp;
    }
}

void Synth::Decay(Buffer& buffer, float halfLifeSeconds, int sampleRate) {
    if (halfLifeSeconds <= 0) return;
    // The factor per sample that multiplies up to one half over a half-life: at 44100 Hz and 0.1
    // s, `g` reaches 0.5 after 4410 samples.
    const double k = std::exp(std::log(0.5) / (halfLifeSeconds * sampleRate));
    double g = 1.0;
    for (float& s : buffer) {
        s = static_cast<float>(s * g);
        g *= k;
    }
}

void Synth::Declick(Buffer& buffer, float seconds, int sampleRate) {
    // Limited to half the buffer so that the two fades never overlap. The default 0.003 s is 132
    // samples at 44100 Hz.
    const size_t n = std::min(buffer.size() / 2, static_cast<size_t>(seconds * sampleRate));
    for (size_t i = 0; i < n; ++i) {
        // Starts at 0, so the first and last samples become silent.
        const float g = static_cast<float>(i) / n;
        buffer[i] *= g;
        buffer[buffer.size() - 1 - i] *= g;
    }
}

// Twelve notes make an octave, which doubles the pitch: 81 gives 880 Hz and 57 gives 220 Hz.
float Synth::NoteHz(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }

}  // namespace Engine
