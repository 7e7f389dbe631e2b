/*
 * Checks the helpers that tests use to analyse audio. The spectrum and level functions run on sums
 * of sines built by tones. The WAV writer and reader are checked on a round trip, on a file with
 * an extra chunk before the samples, and on malformed or missing files.
 */
#include "tests/support/Spectrum.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

namespace cantorel::test {
namespace {

constexpr int kRate = 44100;

// Each sine's phase comes from the sample index, so there is no drift across the buffer. At 0.4 s
// and 44100 Hz this gives 17640 samples.
std::vector<float> tones(std::initializer_list<std::pair<double, double>> hzAndAmplitude, double seconds)
{
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        double value = 0.0;
        for (const auto& [hz, amplitude] : hzAndAmplitude)
            value += amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
        samples[i] = static_cast<float>(value);
    }
    return samples;
}

// A piano's second harmonic can outweigh its fundamental: the lowest strong peak is the pitch.
TEST(Spectrum, LowestStrongPeakIsTheFundamentalNotTheLoudest)
{
    const std::vector<float> note = tones({{440.0, 0.2}, {880.0, 0.5}, {1320.0, 0.1}}, 0.4);
    const auto fundamental = lowestStrongPeak(note, kRate, 100.0, 2000.0);
    ASSERT_TRUE(fundamental.has_value());
    EXPECT_NEAR(*fundamental, 440.0, 1.0);
    EXPECT_NEAR(toneAmplitude(note, kRate, 880.0), 0.5, 0.02);
    EXPECT_NEAR(toneAmplitude(note, kRate, 600.0), 0.0, 0.01);
    // Each sine's mean square is its amplitude squared over two: (0.04 + 0.25 + 0.01) / 2 = 0.15,
    // an rms of about 0.387.
    EXPECT_NEAR(rms(note), std::sqrt((0.04 + 0.25 + 0.01) / 2.0), 0.01);
    // 4410 zeros, a tenth of a second of silence, must yield no peak at all.
    EXPECT_FALSE(lowestStrongPeak(std::vector<float>(4410, 0.0f), kRate, 100.0, 2000.0).has_value());
}

TEST(Wav, ReadsBackWhatWasWrittenAndSkipsOtherChunks)
{
    TempFolder folder;
    WavSound written{kRate, 2, {}};
    for (float left : {0.0f, 0.5f, -0.5f, 1.0f, -1.0f}) {
        written.samples.push_back(left);
        // The right channel is minus half of the left. Frame 1 holds 0.5 and -0.25, whose average,
        // 0.125, is what mono is expected to give.
        written.samples.push_back(-left / 2);
    }
    const auto path = folder.file("plain.wav");
    ASSERT_TRUE(writeWav16(path, written));
    const auto read = readWav(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->sampleRate, kRate);
    EXPECT_EQ(read->channels, 2);
    ASSERT_EQ(read->samples.size(), written.samples.size());
    for (size_t i = 0; i < written.samples.size(); ++i)
        EXPECT_NEAR(read->samples[i], written.samples[i], 1.0 / 16384) << i;
    EXPECT_NEAR(read->mono()[1], 0.125f, 1e-3);

    // A LIST chunk of odd size before "data", as writers add: the padding byte counts.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The chunk declares 3 data bytes but takes 4 with its pad, 12 in all. A reader that ignores
    // the pad lands one byte short of "data".
    const std::string list = std::string("LIST\x03\0\0\0abc\0", 12);
    // In a 16-bit PCM file, offset 36 follows the 12-byte RIFF header and the 24-byte fmt chunk,
    // so this puts LIST just before "data".
    bytes.insert(36, list);
    const auto withList = folder.file("list.wav");
    std::ofstream(withList, std::ios::binary) << bytes;
    const auto readList = readWav(withList);
    ASSERT_TRUE(readList.has_value());
    EXPECT_EQ(readList->samples.size(), written.samples.size());
    // Sample 2 is frame 1's left channel, 0.5, so reading resumed at the right byte.
    EXPECT_NEAR(readList->samples[2], 0.5f, 1e-3);
}

TEST(Wav, MalformedFilesGiveNothing)
{
    TempFolder folder;
    // The cases are an empty file, a bare tag, a header with nothing after it, a data chunk with
    // no fmt chunk, and plain text.
    const std::vector<std::string> contents{"", "RIFF", std::string("RIFF\0\0\0\0WAVE", 12),
                                            std::string("RIFF\0\0\0\0WAVEdata\4\0\0\0abcd", 20),
                                            "not a wav file at all, not even close"};
    for (size_t i = 0; i < contents.size(); ++i) {
        const auto path = folder.file("bad" + std::to_string(i) + ".wav");
        std::ofstream(path, std::ios::binary) << contents[i];
        EXPECT_FALSE(readWav(path).has_value()) << i;
    }
    EXPECT_FALSE(readWav(folder.file("missing.wav")).has_value());
}

} // namespace
} // namespace cantorel::test
