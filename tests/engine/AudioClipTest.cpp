#include "engine/AudioClip.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace Engine;

namespace {

int ZeroCrossings(const Synth::Buffer& b, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (b[i - 1] < 0) != (b[i] < 0);
    return n;
}

}  // namespace

TEST(AudioClipTest, EnvelopeShape) {
    const Synth::Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
    struct Case {
        float t, expected;
    };
    const Case cases[] = {{-0.1f, 0}, {0, 0}, {0.05f, 0.5f}, {0.1f, 1}, {0.15f, 0.75f},
                          {0.5f, 0.5f}, {0.9f, 0.25f}, {1.0f, 0}, {2.0f, 0}};
    for (const Case& c : cases) EXPECT_NEAR(env.At(c.t, 1.0f), c.expected, 1e-4f) << "t=" << c.t;
    // A note shorter than attack + release never jumps: it releases from where it got to.
    EXPECT_LT(env.At(0.09f, 0.1f), env.At(0.05f, 0.1f));
}

TEST(AudioClipTest, SweepChangesPitchAndStaysInRange) {
    Synth::Voice v;
    v.startHz = 200;
    v.endHz = 800;
    v.duration = 1.0f;
    v.gain = 1.0f;
    v.envelope = {0, 0, 1, 0};
    const auto buf = Synth::Render(v);
    ASSERT_EQ(buf.size(), 44100u);
    const size_t tenth = buf.size() / 10;
    const int early = ZeroCrossings(buf, 0, tenth);
    const int late = ZeroCrossings(buf, buf.size() - tenth, buf.size());
    // Exponential sweep: about 215 Hz over the first tenth, about 745 Hz over the last.
    EXPECT_NEAR(early, 2 * 0.1 * 215, 6);
    EXPECT_NEAR(late, 2 * 0.1 * 745, 10);
    for (Synth::Wave w : {Synth::Wave::Sine, Synth::Wave::Square, Synth::Wave::Triangle, Synth::Wave::Saw,
                          Synth::Wave::Noise}) {
        v.wave = w;
        for (float s : Synth::Render(v)) ASSERT_LE(std::fabs(s), 1.0f);
    }
}

TEST(AudioClipTest, MixingAndNormalising) {
    Synth::Buffer a(100, 0.0f);
    const Synth::Buffer one(30, 0.5f);
    Synth::Mix(a, one, 90.0f / 44100.0f);
    EXPECT_EQ(a.size(), 120u) << "mix grows the buffer";
    EXPECT_FLOAT_EQ(a[95], 0.5f);

    Synth::Buffer loop(100, 0.0f);
    Synth::MixLooped(loop, one, 90.0f / 44100.0f, 2.0f);
    EXPECT_EQ(loop.size(), 100u);
    EXPECT_FLOAT_EQ(loop[5], 1.0f) << "tail wraps to the start";
    EXPECT_FLOAT_EQ(loop[50], 0.0f);

    // A looped low-pass carries its state over the join: filtering a constant
    // loop leaves it constant from the first sample on.
    Synth::Buffer steady(1000, 0.5f);
    Synth::LowPass(steady, 200, 44100, true);
    EXPECT_NEAR(steady.front(), 0.5f, 1e-3f);
    Synth::Buffer fresh(1000, 0.5f);
    Synth::LowPass(fresh, 200);
    EXPECT_LT(fresh.front(), 0.1f) << "an ordinary low-pass starts from silence";

    Synth::Normalize(loop, 0.8f);
    EXPECT_FLOAT_EQ(loop[95], 0.8f);
    Synth::Buffer silent(10, 0.0f);
    Synth::Normalize(silent);
    EXPECT_EQ(silent, Synth::Buffer(10, 0.0f));
}

TEST(AudioClipTest, WavFileHasHeaderAndSamples) {
    AudioClip clip{"beep", 22050, {0.0f, 1.0f, -1.0f, 0.5f}};
    // A folder of its own: other runs of this suite on the machine write the same file.
    TestSupport::TempDir dir;
    const std::string path = dir.File("clip.wav");
    ASSERT_TRUE(clip.SaveWav(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    auto s16 = [&](size_t at) { return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (bytes[at + 1] << 8)); };
    EXPECT_EQ(s16(24) & 0xFFFF, 22050 & 0xFFFF);
    EXPECT_EQ(s16(46), 32767);
    EXPECT_EQ(s16(48), -32767);
    EXPECT_FLOAT_EQ(clip.Peak(), 1.0f);
    EXPECT_FLOAT_EQ(clip.Duration(), 4.0f / 22050.0f);
}
