/*
 * Synthesises the game's sound effects and its music loop, and caches the finished clips by name.
 * Small builders render single voices into sample buffers; recipes layer those at offsets in
 * seconds and bring the result to a chosen peak. A request for an uncached name searches the
 * recipe table, runs the recipe and wraps its samples in a shared clip. Noise seeds and scatter
 * are fixed, so a recipe uses the same inputs each time it runs. The cache has no lock, so calls
 * must not overlap across threads.
 */
#include "scenes/art/GameSounds.h"

#include "engine/Log.h"

#include <cmath>
#include <functional>
#include <map>

namespace Mintfall {

using Engine::AudioClip;
using Engine::Synth;
using Buffer = Synth::Buffer;
using Wave = Synth::Wave;

namespace {

Buffer Tone(Wave wave, float fromHz, float toHz, float duration, float gain, Synth::Envelope env = {}) {
    Synth::Voice v;
    v.wave = wave;
    v.startHz = fromHz;
    v.endHz = toHz;
    v.duration = duration;
    v.gain = gain;
    v.envelope = env;
    return Synth::Render(v);
}

// Filtered noise; the rate sets how bright it is and can sweep like a pitch.
Buffer Hiss(float duration, float fromRate, float toRate, float lowpassHz, float gain, Synth::Envelope env,
            uint32_t seed) {
    Synth::Voice v;
    v.wave = Wave::Noise;
    v.startHz = fromRate;
    v.endHz = toRate;
    v.duration = duration;
    v.gain = gain;
    v.envelope = env;
    v.lowpassHz = lowpassHz;
    v.seed = seed;
    return Synth::Render(v);
}

// A struck bell: a few sine partials dying away exponentially.
Buffer Bell(float hz, float duration, float gain, float halfLife, std::initializer_list<std::pair<float, float>> partials) {
    // Starts empty and takes its length from the partials mixed in. The envelope shapes the two
    // ends; the ringing away comes from Decay.
    Buffer out;
    for (const auto& [ratio, level] : partials) {
        Buffer b = Tone(Wave::Sine, hz * ratio, hz * ratio, duration, gain * level, {0.002f, 0, 1, 0.02f});
        // Higher partials fade faster, as they do on metal.
        Synth::Decay(b, halfLife / std::sqrt(ratio));
        Synth::Mix(out, b, 0);
    }
    return out;
}

// The second partial has its half-life cut from 0.09 to about 0.064 seconds, so a chime starts
// bright and ends closer to a pure tone.
Buffer Chime(float hz, float duration, float gain) { return Bell(hz, duration, gain, 0.09f, {{1, 1}, {2, 0.35f}, {3.01f, 0.12f}}); }

Buffer Knock(float hz, float duration, float gain, uint32_t seed) {
    Buffer out = Tone(Wave::Sine, hz * 1.4f, hz, duration, gain, {0.001f, 0, 1, 0.02f});
    Synth::Decay(out, duration * 0.22f);
    Buffer body = Tone(Wave::Triangle, hz * 2.6f, hz * 2.2f, duration * 0.5f, gain * 0.35f, {0.001f, 0, 1, 0.01f});
    Synth::Decay(body, duration * 0.1f);
    Synth::Mix(out, body, 0);
    Buffer grit = Hiss(duration * 0.4f, 5000, 2000, 1800, gain * 0.5f, {0.001f, 0.05f, 0, 0.005f}, seed);
    Synth::Mix(out, grit, 0);
    return out;
}

Buffer Clank(float hz, float duration, float gain) {
    // Inharmonic partials read as struck steel rather than a tuned bell.
    return Bell(hz, duration, gain, 0.12f, {{1, 1}, {2.27f, 0.6f}, {3.85f, 0.4f}, {5.72f, 0.25f}});
}

// Fractions are allowed and bend the pitch: 63.6 lies four tenths of a semitone below 64, which
// LoseTune uses to end its last note.
float Note(float midi) { return Synth::NoteHz(midi); }

// Deterministic scatter for showers of small sounds.
float Scatter(int i) {
    // Unsigned arithmetic wraps by definition, so the hash is the same on each run. The low 16
    // bits are scaled to the range 0 to 1, both ends included.
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return (x & 0xFFFF) / 65535.0f;
}

// Normalising comes last so that the peak holds for the samples as returned. It also means the
// gains inside a recipe matter only relative to one another; loudness between sounds is set by the
// peak argument.
Buffer Finish(Buffer b, float peak) {
    Synth::Declick(b);
    Synth::Normalize(b, peak);
    return b;
}

Buffer CoinSelect() {
    Buffer b = Tone(Wave::Sine, 420, 980, 0.1f, 0.8f, {0.003f, 0.05f, 0.4f, 0.04f});
    Synth::Mix(b, Tone(Wave::Triangle, 1960, 1960, 0.03f, 0.15f, {0.001f, 0.02f, 0.2f, 0.008f}), 0);
    return Finish(b, 0.8f);
}

Buffer CoinTray() {
    Buffer b = Bell(2350, 0.22f, 0.5f, 0.04f, {{1, 1}, {1.5f, 0.6f}, {2.17f, 0.3f}});
    Buffer thud = Tone(Wave::Sine, 230, 140, 0.07f, 0.6f, {0.001f, 0.03f, 0.4f, 0.03f});
    Synth::Mix(b, thud, 0);
    return Finish(b, 0.7f);
}

Buffer CoinMatchOne() { return Finish(Chime(Note(91), 0.2f, 0.6f), 0.55f); }

// Notes 84, 88, 91 and 96 climb a major chord to the octave. They start 0.06 seconds apart but
// last 0.5 seconds, so they ring together, the last ending at 0.68 seconds.
Buffer CoinMatchTwo() {
    Buffer b;
    const float notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) Synth::Mix(b, Chime(Note(notes[i]), 0.5f, 0.5f), i * 0.06f);
    Synth::Mix(b, Hiss(0.45f, 12000, 9000, 7000, 0.06f, {0.02f, 0.4f, 0, 0.03f}, 7), 0.05f);
    return Finish(b, 0.8f);
}

Buffer FakeCoinDestroy() {
    Buffer b = Hiss(0.32f, 9000, 1500, 3000, 0.8f, {0.005f, 0.3f, 0, 0.01f}, 11);
    Synth::Mix(b, Tone(Wave::Sine, 320, 110, 0.16f, 0.35f, {0.002f, 0.1f, 0.3f, 0.05f}), 0);
    return Finish(b, 0.7f);
}

Buffer FakeCoinDamaged() {
    Buffer b = Tone(Wave::Sine, 720, 480, 0.06f, 0.6f, {0.001f, 0.03f, 0.3f, 0.02f});
    Synth::Mix(b, Hiss(0.03f, 7000, 5000, 4000, 0.3f, {0.001f, 0.02f, 0, 0.005f}, 13), 0);
    return Finish(b, 0.6f);
}

// Lead notes start 0.12 seconds apart and last 0.15, so neighbours overlap slightly. The last ends
// at 0.51 seconds, just after the held chord enters at 0.5, which leaves no gap.
Buffer Fanfare() {
    Buffer b;
    const float lead[] = {79, 84, 88, 91};
    for (int i = 0; i < 4; ++i) {
        Synth::Voice v;
        v.wave = Wave::Square;
        v.duty = 0.25f;
        v.startHz = v.endHz = Note(lead[i]);
        v.duration = 0.15f;
        v.gain = 0.25f;
        v.lowpassHz = 3200;
        v.envelope = {0.005f, 0.05f, 0.6f, 0.04f};
        Synth::Mix(b, Synth::Render(v), i * 0.12f);
        Synth::Mix(b, Tone(Wave::Triangle, Note(lead[i]), Note(lead[i]), 0.15f, 0.3f, {0.005f, 0.05f, 0.6f, 0.04f}),
                   i * 0.12f);
    }
    for (float n : {84.0f, 88.0f, 91.0f, 96.0f}) {
        Synth::Voice v;
        v.wave = Wave::Triangle;
        v.startHz = v.endHz = Note(n);
        v.duration = 0.95f;
        v.gain = 0.25f;
        v.vibratoHz = 5.5f;
        v.vibratoDepth = 0.006f;
        v.envelope = {0.01f, 0.2f, 0.6f, 0.45f};
        Synth::Mix(b, Synth::Render(v), 0.5f);
    }
    Synth::Mix(b, Chime(Note(96), 0.8f, 0.3f), 0.5f);
    return Finish(b, 0.8f);
}

Buffer CoinShower() {
    // Room for the whole shower is reserved up front. The last coin, i = 19, starts no later than
    // about 1.05 seconds and lasts 0.16, so it ends before 1.3.
    Buffer b(static_cast<size_t>(1.3f * AudioClip::DefaultSampleRate), 0.0f);
    for (int i = 0; i < 20; ++i) {
        const float at = 1.05f * i / 20 + Scatter(i) * 0.05f;
        // The offset of 100 draws other scatter values than the timing uses, so pitch does not
        // follow it. Results lie between 1800 and 3200 Hz.
        const float hz = 1800 + 1400 * Scatter(i + 100);
        const float gain = 0.5f * (1.0f - 0.6f * i / 20);
        Synth::Mix(b, Bell(hz, 0.16f, gain, 0.03f, {{1, 1}, {1.5f, 0.5f}}), at);
    }
    return Finish(b, 0.7f);
}

// Steps down a semitone at a time; the fourth note is held longer, sags by 0.4 of a semitone and
// is the only one with vibrato.
Buffer LoseTune() {
    Buffer b;
    const float notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        Synth::Voice v;
        v.wave = Wave::Triangle;
        v.startHz = Note(notes[i]);
        v.endHz = i == 3 ? Note(notes[i] - 0.4f) : Note(notes[i]);
        v.duration = i == 3 ? 0.75f : 0.26f;
        v.gain = 0.5f;
        v.lowpassHz = 2200;
        v.vibratoHz = i == 3 ? 5 : 0;
        v.vibratoDepth = 0.012f;
        v.envelope = {0.01f, 0.08f, 0.7f, i == 3 ? 0.4f : 0.06f};
        Synth::Mix(b, Synth::Render(v), i * 0.28f);
    }
    return Finish(b, 0.7f);
}

Buffer ButtonClick() {
    Buffer b = Tone(Wave::Square, 1400, 1200, 0.018f, 0.3f, {0.0005f, 0.01f, 0.2f, 0.005f});
    Synth::Mix(b, Tone(Wave::Sine, 900, 500, 0.05f, 0.6f, {0.001f, 0.03f, 0.2f, 0.015f}), 0);
    return Finish(b, 0.6f);
}

Buffer BoosterUndo() {
    Buffer b = Tone(Wave::Sine, 1100, 300, 0.3f, 0.6f, {0.01f, 0.1f, 0.6f, 0.1f});
    Synth::Mix(b, Hiss(0.3f, 6000, 800, 2500, 0.25f, {0.05f, 0.1f, 0.5f, 0.1f}, 17), 0);
    Synth::Mix(b, Chime(Note(84), 0.15f, 0.3f), 0.28f);
    return Finish(b, 0.7f);
}

Buffer BoosterAddTray() {
    Buffer b = Tone(Wave::Triangle, 330, 880, 0.18f, 0.5f, {0.005f, 0.05f, 0.8f, 0.04f});
    Synth::Mix(b, Chime(Note(88), 0.35f, 0.5f), 0.16f);
    Synth::Mix(b, Chime(Note(93), 0.3f, 0.3f), 0.22f);
    return Finish(b, 0.75f);
}

Buffer BoosterUse() {
    Buffer b = Hiss(0.4f, 800, 7000, 4500, 0.35f, {0.08f, 0.2f, 0.4f, 0.12f}, 19);
    for (int i = 0; i < 6; ++i) Synth::Mix(b, Chime(Note(88 + 2.0f * i), 0.2f, 0.25f), 0.12f + i * 0.04f);
    return Finish(b, 0.7f);
}

Buffer BoxDamaged() { return Finish(Knock(170, 0.14f, 0.8f, 23), 0.8f); }

Buffer BoxDestroyed() {
    Buffer b = Hiss(0.45f, 6000, 1200, 2500, 0.5f, {0.002f, 0.4f, 0, 0.04f}, 29);
    Synth::Decay(b, 0.12f);
    const float at[] = {0, 0.05f, 0.11f, 0.19f};
    const float hz[] = {150, 210, 130, 250};
    // The knocks get weaker, from 0.6 down to 0.3, and further apart, like pieces falling. Seeds
    // 31 to 34 give each its own noise.
    for (int i = 0; i < 4; ++i) Synth::Mix(b, Knock(hz[i], 0.14f, 0.6f - i * 0.1f, 31 + i), at[i]);
    return Finish(b, 0.85f);
}

Buffer JailDamaged() {
    Buffer b = Clank(523, 0.35f, 0.6f);
    Synth::Mix(b, Hiss(0.02f, 9000, 9000, 6000, 0.4f, {0.0005f, 0.015f, 0, 0.004f}, 37), 0);
    return Finish(b, 0.75f);
}

Buffer JailDestroyed() {
    Buffer b = Clank(440, 0.6f, 0.6f);
    Synth::Mix(b, Clank(587, 0.4f, 0.4f), 0.08f);
    Synth::Mix(b, Clank(330, 0.4f, 0.35f), 0.2f);
    Buffer rattle = Hiss(0.5f, 3000, 1500, 3000, 0.2f, {0.01f, 0.45f, 0, 0.04f}, 41);
    // Swings the noise between silence and full level 28 times a second, about 14 pulses in half a
    // second, which turns a hiss into a rattle. At 44100 samples a second one pulse spans 1575
    // samples.
    for (size_t i = 0; i < rattle.size(); ++i) rattle[i] *= 0.5f + 0.5f * std::sin(i * 2.0f * 3.14159265f * 28 / 44100.0f);
    Synth::Mix(b, rattle, 0.05f);
    return Finish(b, 0.85f);
}

Buffer GrassDamaged() {
    Buffer b = Hiss(0.18f, 7000, 5000, 3500, 0.6f, {0.02f, 0.14f, 0.1f, 0.02f}, 43);
    // The factor runs from 0.2 to 1, so the rustle flutters at 35 Hz without the modulation ever
    // silencing it.
    for (size_t i = 0; i < b.size(); ++i) b[i] *= 0.6f + 0.4f * std::sin(i * 2.0f * 3.14159265f * 35 / 44100.0f);
    return Finish(b, 0.55f);
}

Buffer GrassDestroyed() {
    Buffer b = Hiss(0.35f, 8000, 3000, 3500, 0.6f, {0.02f, 0.3f, 0.1f, 0.03f}, 47);
    for (size_t i = 0; i < b.size(); ++i) b[i] *= 0.6f + 0.4f * std::sin(i * 2.0f * 3.14159265f * 30 / 44100.0f);
    Synth::Mix(b, Tone(Wave::Sine, 600, 1200, 0.07f, 0.5f, {0.002f, 0.03f, 0.4f, 0.02f}), 0.04f);
    return Finish(b, 0.7f);
}

Buffer CurrencyReward() {
    Buffer b;
    const float notes[] = {88, 91, 95, 100};
    for (int i = 0; i < 4; ++i) Synth::Mix(b, Chime(Note(notes[i]), 0.3f, 0.45f), i * 0.05f);
    return Finish(b, 0.7f);
}

Buffer CurrencyArrive() { return Finish(Bell(2600, 0.09f, 0.5f, 0.025f, {{1, 1}, {1.5f, 0.4f}}), 0.5f); }

// A gentle four-bar loop: soft pad chords, a round bass and a music-box arpeggio.
// Every note is mixed with wrap-around so the tails ring into the start and the
// loop has no seam.
Buffer MusicBed() {
    constexpr float Beat = 0.6f;  // 100 beats per minute
    constexpr int Bars = 4;
    // Sixteen beats of 0.6 seconds make 9.6 seconds. The length has to be fixed before mixing,
    // because MixLooped wraps notes at the end of the buffer.
    Buffer b(static_cast<size_t>(Bars * 4 * Beat * AudioClip::DefaultSampleRate), 0.0f);
    const float chords[Bars][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
    const float roots[Bars] = {48, 45, 41, 43};
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    // Notes repeat across bars and steps: synthesise each once.
    std::map<float, Buffer> pads, plucks;
    for (int bar = 0; bar < Bars; ++bar) {
        const float t0 = bar * 4 * Beat;
        for (float n : chords[bar]) {
            Synth::Voice v;
            v.wave = Wave::Triangle;
            v.startHz = v.endHz = Note(n);
            // A pad outlasts its 2.4 second bar by 0.6 seconds and overlaps the next chord; in the
            // last bar that tail wraps to the start of the loop.
            v.duration = 4 * Beat + 0.6f;
            v.gain = 0.07f;
            v.lowpassHz = 1400;
            v.vibratoHz = 4.5f;
            v.vibratoDepth = 0.003f;
            v.envelope = {0.5f, 0.5f, 0.8f, 0.9f};
            // try_emplace inserts an empty buffer when the note is new, and only then is it
            // rendered. Pads and plucks need separate maps because notes such as 71 occur in both
            // with different sounds.
            auto [it, fresh] = pads.try_emplace(n);
            if (fresh) it->second = Synth::Render(v);
            Synth::MixLooped(b, it->second, t0);
        }
        Buffer bass = Tone(Wave::Sine, Note(roots[bar]), Note(roots[bar]), 2 * Beat, 0.28f, {0.01f, 0.3f, 0.55f, 0.3f});
        Synth::Mix(bass, Tone(Wave::Triangle, Note(roots[bar] + 12), Note(roots[bar] + 12), 2 * Beat, 0.05f,
                              {0.01f, 0.3f, 0.4f, 0.3f}),
                   0);
        for (int half = 0; half < 2; ++half) Synth::MixLooped(b, bass, t0 + half * 2 * Beat);
        for (int step = 0; step < 8; ++step) {
            // An octave above the pad. With bar = 1, step 3 picks 67 + 12 = 79 and plays it at 2.4
            // + 0.9 = 3.3 seconds with the softer gain of 0.7.
            const float n = chords[bar][pattern[step]] + 12;
            auto [it, fresh] = plucks.try_emplace(n);
            if (fresh) it->second = Bell(Note(n), 0.8f, 0.13f, 0.22f, {{1, 1}, {2, 0.25f}, {4, 0.06f}});
            Synth::MixLooped(b, it->second, t0 + step * Beat * 0.5f, step % 2 == 0 ? 1.0f : 0.7f);
        }
    }
    Synth::LowPass(b, 6000, AudioClip::DefaultSampleRate, true);
    // Normalised directly rather than through Finish, whose Declick step suits sounds with a
    // beginning and an end, not a loop.
    Synth::Normalize(b, 0.55f);
    return b;
}

using Recipe = std::function<Buffer()>;

// Table order is the order of Names(). Names that share a recipe, as with CoinSelect, each get a
// clip of their own. In the last row the first MusicBed is the class's name constant and the
// second the function above.
const std::vector<std::pair<std::string, Recipe>>& Recipes() {
    static const std::vector<std::pair<std::string, Recipe>> recipes = {
        {"sfxCoinSelect", CoinSelect},
        {"sfxCoinTray", CoinTray},
        {"sfxCoinMatchOne", CoinMatchOne},
        {"sfxCoinMatchTwo", CoinMatchTwo},
        {"sfxFakeCoinDestroy", FakeCoinDestroy},
        {"sfxWin", Fanfare},
        {"sfxCoinWinAnimation", CoinShower},
        {"sfxLose", LoseTune},
        {"sfxButtonClick", ButtonClick},
        {"sfxBoosterUndo", BoosterUndo},
        {"sfxBoosterAddTray", BoosterAddTray},
        {"sfxBoosterUse", BoosterUse},
        {"sfxBoxDamaged", BoxDamaged},
        {"sfxBoxDestroyed", BoxDestroyed},
        {"sfxJailDamaged", JailDamaged},
        {"sfxJailDestroyed", JailDestroyed},
        {"sfxGrassDamaged", GrassDamaged},
        {"sfxGrassDestroyed", GrassDestroyed},
        {"sfxFakeCoinDamaged", FakeCoinDamaged},
        // The fake coin's last hit sends it to the tray; its vanishing sound comes later.
        {"sfxFakeCoinDestroyed", CoinSelect},
        {"sfxCurrencyReward", CurrencyReward},
        {"sfxCurrencyArrive", CurrencyArrive},
        {GameSounds::MusicBed, MusicBed},
    };
    return recipes;
}

std::map<std::string, std::shared_ptr<const AudioClip>>& SoundCache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<const AudioClip> GameSounds::Get(const std::string& name) {
    auto& cache = SoundCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // The linear search runs only on a cache miss. Names that fail are not cached, so each bad
    // request searches and logs again.
    for (const auto& [recipeName, recipe] : Recipes()) {
        if (recipeName != name) continue;
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->samples = recipe();
        cache.emplace(name, clip);
        return clip;
    }
    Engine::Log::Warningf("GameSounds: no sound named {}", name);
    return nullptr;
}

bool GameSounds::Has(const std::string& name) {
    for (const auto& entry : Recipes())
        if (entry.first == name) return true;
    return false;
}

const std::vector<std::string>& GameSounds::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& entry : Recipes()) n.push_back(entry.first);
        return n;
    }();
    return names;
}

// Renders what is not yet cached, so later Get calls are plain lookups until Clear. The returned
// pointers can be dropped because the cache holds its own.
void GameSounds::GenerateAll() {
    for (const std::string& name : Names()) Get(name);
}

void GameSounds::Clear() { SoundCache().clear(); }

}  // namespace Mintfall
