/*
 * Checks SquareWave, which fills float buffers with a ±kAmplitude square wave. It sounds steadily
 * after toneOn, for a counted time after toneFor, and not at all after stop or with a bad
 * frequency. Pitch is measured by counting sign changes and duration by the last sounding frame.
 * One test changes settings while another thread fills. SquareWaveSpeaker is only checked to stay
 * quiet when no driver opens.
 */
#include "platform/SquareWave.h"
#include "platform/SquareWaveSpeaker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace cantorel {
namespace {

constexpr double kRate = 44100.0;

std::vector<float> render(SquareWave& wave, size_t frames)
{
    // 99 must be overwritten by fill; any untouched frame fails as a wrong amplitude or as sound
    // where silence is expected.
    std::vector<float> out(frames, 99.0f);
    wave.fill(out.data(), out.size(), kRate);
    return out;
}

// The number of sign changes between non-silent samples.
int zeroCrossings(const std::vector<float>& samples)
{
    int crossings = 0;
    float last = 0.0f;
    for (float sample : samples) {
        // Silent samples are skipped without resetting last, so opposite signs on either side of a
        // gap still count as one crossing.
        if (sample == 0.0f)
            continue;
        if (last != 0.0f && (sample > 0.0f) != (last > 0.0f))
            ++crossings;
        last = sample;
    }
    return crossings;
}

size_t soundingFrames(const std::vector<float>& samples)
{
    // Ends one past the last non-zero sample: trailing silence is excluded, silence inside the
    // tone is not.
    size_t last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0.0f)
            last = i + 1;
    }
    return last;
}

TEST(SquareWave, ToneForSoundsItsPitchAndStopsAfterItsDuration)
{
    SquareWave wave;
    wave.toneFor(440.0f, 100);
    const std::vector<float> samples = render(wave, 8820);
    // 100 ms at 44100 Hz is 4410 frames; the tolerance allows for rounding.
    EXPECT_NEAR(soundingFrames(samples), 4410u, 1u);
    const std::vector<float> tone(samples.begin(), samples.begin() + 4410);
    // 440 cycles a second: 880 sign changes a second, 88 in 100 ms.
    EXPECT_NEAR(zeroCrossings(tone), 88, 2);
    for (float sample : tone)
        EXPECT_EQ(std::fabs(sample), SquareWave::kAmplitude);
    EXPECT_EQ(render(wave, 1000), std::vector<float>(1000, 0.0f)) << "stays silent once done";
}

TEST(SquareWave, DurationIsCountedAcrossFills)
{
    SquareWave wave;
    // 10 ms is 441 frames. The tone ends inside the seventh 64-frame fill, so the total is 441
    // only if the remaining count carries across fills.
    wave.toneFor(1000.0f, 10);
    size_t sounding = 0;
    for (int block = 0; block < 10; ++block)
        sounding += soundingFrames(render(wave, 64));
    EXPECT_EQ(sounding, 441u);
}

struct SilentTone {
    const char* name;
    float hz;
};

class SquareWaveSilence : public ::testing::TestWithParam<SilentTone> {};

TEST_P(SquareWaveSilence, SoundsNothing)
{
    // Each case first starts a 440 Hz tone, so silence shows that the bad frequency replaced it.
    for (bool steady : {true, false}) {
        SquareWave wave;
        wave.toneOn(440.0f);
        if (steady)
            wave.toneOn(GetParam().hz);
        else
            wave.toneFor(GetParam().hz, 500);
        EXPECT_EQ(render(wave, 2048), std::vector<float>(2048, 0.0f)) << (steady ? "toneOn" : "toneFor");
    }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, SquareWaveSilence,
    ::testing::Values(SilentTone{"MinusOne", -1.0f}, SilentTone{"Zero", 0.0f}, SilentTone{"NaN", std::nanf("")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SquareWave, ANewToneReplacesTheOldAtTheNextFill)
{
    SquareWave wave;
    wave.toneFor(200.0f, 1000);
    // 200 Hz over 0.1 s is 20 cycles, or 40 sign changes; after toneOn(1000.0f) the same frames
    // hold 200.
    EXPECT_NEAR(zeroCrossings(render(wave, 4410)), 40, 2);
    wave.toneOn(1000.0f);
    const std::vector<float> replaced = render(wave, 4410);
    EXPECT_NEAR(zeroCrossings(replaced), 200, 2);
    EXPECT_EQ(soundingFrames(replaced), 4410u) << "a steady tone does not end with the old duration";
    wave.stop();
    EXPECT_EQ(render(wave, 512), std::vector<float>(512, 0.0f));
}

TEST(SquareWave, RestartingTheSameToneRestartsItsDuration)
{
    SquareWave wave;
    wave.toneFor(500.0f, 10);
    // 300 of the 441 frames are used up; the second toneFor must count all 441 again.
    render(wave, 300);
    wave.toneFor(500.0f, 10);
    EXPECT_EQ(soundingFrames(render(wave, 1000)), 441u);
}

// The setting thread publishes while the audio thread fills: every sample is a whole setting's.
TEST(SquareWave, SettingWhileAnotherThreadFillsGivesOnlyWholeTones)
{
    SquareWave wave;
    std::atomic<bool> done{false};
    std::atomic<bool> badSample{false};
    std::thread audio([&] {
        std::vector<float> block(64);
        while (!done.load()) {
            wave.fill(block.data(), block.size(), kRate);
            for (float sample : block) {
                // Any sample other than zero or exactly ±kAmplitude fails the test.
                if (sample != 0.0f && std::fabs(sample) != SquareWave::kAmplitude)
                    badSample = true;
            }
        }
    });
    for (int i = 0; i < 20000; ++i) {
        // Tones of 100 to 999 Hz with durations of 0 to 49 ms alternate with an invalid tone and
        // stop, so fills meet every kind of change.
        if (i % 3 == 0)
            wave.toneFor(static_cast<float>(100 + i % 900), i % 50);
        else if (i % 3 == 1)
            wave.toneOn(-1.0f);
        else
            wave.stop();
    }
    done = true;
    audio.join();
    EXPECT_FALSE(badSample.load());
}

// Without a working audio output the speaker stays silent and reports nothing.
TEST(SquareWaveSpeaker, WithoutAudioOutputStaysSilentWithoutError)
{
    SquareWaveSpeakerOptions options;
    options.audioDrivers = {"no-such-driver"};
    SquareWaveSpeaker speaker(options);
    // toneOff before any tone, then tones including a negative frequency, must all return quietly
    // and leave audioDriver empty.
    speaker.toneOff();
    EXPECT_EQ(speaker.audioDriver(), "");
    speaker.toneOn(440.0f);
    speaker.toneFor(880.0f, 50);
    speaker.toneFor(-1.0f, 50);
    speaker.toneOff();
    EXPECT_EQ(speaker.audioDriver(), "");
}

} // namespace
} // namespace cantorel
