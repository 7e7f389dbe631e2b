/*
 * Tests FluidSynthBackend, which plays MIDI short and system-exclusive messages with a SoundFont;
 * the options can direct its sound into a WAV file. Tests that need the default SoundFont skip
 * when it is missing. The sound tests open the mapper device, send messages, call renderMs to
 * write a known length of audio, close the handle, then read the WAV back and measure pitch and
 * loudness with the Spectrum helpers. The remaining tests check the error codes for bad
 * SoundFonts, missing audio output, device ids other than the mapper, handles that are not open,
 * repeated opens, and malformed messages.
 */
#include "platform/FluidSynthBackend.h"
#include "sound/MidiPort.h"
#include "tests/support/Spectrum.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wav.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

namespace cantorel {
namespace {

using test::TempFolder;

// Default options, read only for the SoundFont path the skip check uses.
const FluidSynthOptions kDefaults;

bool soundFontPresent()
{
    return std::filesystem::exists(kDefaults.soundFontPath);
}

// A bare statement macro; it must come first in a test, so that no backend is built without the
// SoundFont.
#define SKIP_WITHOUT_SOUNDFONT()                                                                   \
    if (!soundFontPresent())                                                                       \
    GTEST_SKIP() << "The General MIDI SoundFont " << kDefaults.soundFontPath                       \
                 << " is missing (Debian package fluid-soundfont-gm)"

// The default options with a WAV path, so rendered sound goes into a file the test can read.
FluidSynthOptions wavOptions(const std::filesystem::path& wavFile)
{
    FluidSynthOptions options;
    options.wavFile = wavFile.string();
    return options;
}

// Packs a short message with the status in the low byte and the two data bytes above it;
// word(0x90, 60, 100) is 0x643C90.
uint32_t word(int status, int data1, int data2)
{
    return static_cast<uint32_t>(status | (data1 << 8) | (data2 << 16));
}

// What a user hears: A4 at velocity 120 through the port as the program drives it, then silence.
TEST(FluidSynthBackend, NoteThroughMidiPortSoundsA440AndDiesAway)
{
    SKIP_WITHOUT_SOUNDFONT();
    TempFolder folder;
    const auto wavFile = folder.file("note.wav");
    FluidSynthBackend backend(wavOptions(wavFile));
    PlayerState state;
    state.velocity = 120;
    MidiPort port(state, backend);

    // MidiPort reports the open through the shared PlayerState: a result code and a nonzero
    // handle.
    port.openDevice(kMidiMapper);
    ASSERT_EQ(state.midiResult, mmresult::kNoError);
    ASSERT_NE(state.midiOut, 0u);
    port.noteOn(69);
    // renderMs writes that many milliseconds of sound; 500 plus 2000 gives the 2.5 seconds the
    // frame count is checked against.
    ASSERT_EQ(backend.renderMs(500), mmresult::kNoError);
    port.noteOff(69);
    ASSERT_EQ(backend.renderMs(2000), mmresult::kNoError);
    port.closeDevice();
    ASSERT_EQ(state.midiResult, mmresult::kNoError);

    const auto sound = test::readWav(wavFile);
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->sampleRate, 44100);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_NEAR(static_cast<double>(sound->frameCount()) / sound->sampleRate, 2.5, 0.01);

    // Spans are in seconds: one inside the held note, and one at the end, long after the note-off.
    const std::vector<float> note = sound->monoSpan(0.05, 0.45);
    const std::vector<float> end = sound->monoSpan(2.25, 2.5);
    // The lowest strong peak from 100 to 2000 Hz is taken as the fundamental, so overtones of A4
    // are not mistaken for it.
    const auto fundamental = test::lowestStrongPeak(note, sound->sampleRate, 100.0, 2000.0);
    ASSERT_TRUE(fundamental.has_value());
    EXPECT_NEAR(*fundamental, 440.0, 4.0);
    EXPECT_GT(test::rms(note), 0.005);
    // The tail must be under 1 percent of the note's loudness, so the note has died away.
    EXPECT_LT(test::rms(end), test::rms(note) / 100.0);
}

// A pitch bend given by its two data bytes, and the frequency A4 should sound at.
struct Bend {
    int lsb;
    int msb;
    double hz;

    // Gives gtest a readable line for each case when a test fails.
    friend void PrintTo(const Bend& bend, std::ostream* out)
    {
        *out << "bend " << bend.lsb << ", " << bend.msb << " -> " << bend.hz << " Hz";
    }
};

class FluidSynthPitchBend : public ::testing::TestWithParam<Bend> {};

// The bend's first data byte is the low 7 bits; the default range is two half steps either way.
TEST_P(FluidSynthPitchBend, MovesThePitchOfA4)
{
    SKIP_WITHOUT_SOUNDFONT();
    TempFolder folder;
    const auto wavFile = folder.file("bend.wav");
    FluidSynthBackend backend(wavOptions(wavFile));
    uint32_t handle = 0;
    ASSERT_EQ(backend.open(kMidiMapper, handle), mmresult::kNoError);
    // Status 0xE3 is a pitch bend on the fourth channel, sent before the note-on, also on that
    // channel, so the note sounds bent from its start.
    ASSERT_EQ(backend.shortMessage(handle, word(0xE3, GetParam().lsb, GetParam().msb)), mmresult::kNoError);
    ASSERT_EQ(backend.shortMessage(handle, word(0x93, 69, 110)), mmresult::kNoError);
    ASSERT_EQ(backend.renderMs(500), mmresult::kNoError);
    ASSERT_EQ(backend.close(handle), mmresult::kNoError);

    const auto sound = test::readWav(wavFile);
    ASSERT_TRUE(sound.has_value());
    const auto fundamental = test::lowestStrongPeak(sound->monoSpan(0.05, 0.45), sound->sampleRate, 100.0, 2000.0);
    ASSERT_TRUE(fundamental.has_value());
    EXPECT_NEAR(*fundamental, GetParam().hz, 5.0);
}

// The 14-bit value is msb * 128 + lsb: 64, 0 gives the centre 8192 and no bend; 127, 127 is the
// top, two half steps up to B4; 0, 0 is two half steps down to G4.
INSTANTIATE_TEST_SUITE_P(Bends, FluidSynthPitchBend,
    ::testing::Values(Bend{0, 64, 440.0}, Bend{127, 127, 493.9}, Bend{0, 0, 392.0}));

// A way to silence the synth; an empty sysEx means calling reset() instead of sending a message.
struct Silencer {
    const char* name;
    std::vector<uint8_t> sysEx; // empty: reset()

    friend void PrintTo(const Silencer& silencer, std::ostream* out) { *out << silencer.name; }
};

class FluidSynthSilencing : public ::testing::TestWithParam<Silencer> {};

// reset() and each standard reset message stop a held note at once.
TEST_P(FluidSynthSilencing, StopsAHeldNote)
{
    SKIP_WITHOUT_SOUNDFONT();
    TempFolder folder;
    const auto wavFile = folder.file("reset.wav");
    FluidSynthBackend backend(wavOptions(wavFile));
    uint32_t handle = 0;
    ASSERT_EQ(backend.open(kMidiMapper, handle), mmresult::kNoError);
    ASSERT_EQ(backend.shortMessage(handle, word(0x90, 60, 120)), mmresult::kNoError);
    // With sustain on and no note-off sent, only the reset under test can end the note.
    ASSERT_EQ(backend.shortMessage(handle, word(0xB0, 64, 127)), mmresult::kNoError); // sustain on
    ASSERT_EQ(backend.renderMs(400), mmresult::kNoError);
    const Silencer& silencer = GetParam();
    if (silencer.sysEx.empty())
        ASSERT_EQ(backend.reset(handle), mmresult::kNoError);
    else
        ASSERT_EQ(backend.longMessage(handle, silencer.sysEx), mmresult::kNoError);
    ASSERT_EQ(backend.renderMs(1600), mmresult::kNoError);
    ASSERT_EQ(backend.close(handle), mmresult::kNoError);

    const auto sound = test::readWav(wavFile);
    ASSERT_TRUE(sound.has_value());
    // Loudness while the note is held, and in the last 0.3 seconds of the 2 seconds rendered.
    const double held = test::rms(sound->monoSpan(0.1, 0.4));
    const double after = test::rms(sound->monoSpan(1.7, 2.0));
    EXPECT_GT(held, 0.005);
    EXPECT_LT(after, held / 100.0);
}

INSTANTIATE_TEST_SUITE_P(Resets, FluidSynthSilencing,
    ::testing::Values(Silencer{"Reset", {}},
                      Silencer{"GeneralMidi", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
                      Silencer{"RolandGs", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
                      Silencer{"YamahaXg", {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FluidSynthBackend, SoundFontThatCannotBeLoadedGivesNoDevice)
{
    TempFolder folder;
    const auto garbage = folder.file("garbage.sf2");
    std::ofstream(garbage) << "RIFF this is not a SoundFont";
    // A missing file, a file that is not a SoundFont, and an empty file name inside the folder;
    // none can be loaded, so these cases need no skip.
    for (const std::filesystem::path& soundFont : {folder.file("missing.sf2"), garbage, folder.file("")}) {
        FluidSynthOptions options = wavOptions(folder.file("out.wav"));
        options.soundFontPath = soundFont.string();
        FluidSynthBackend backend(options);
        uint32_t handle = 77;
        EXPECT_EQ(backend.open(kMidiMapper, handle), mmresult::kNoDevice) << soundFont;
        EXPECT_EQ(handle, 77u) << "a failed open leaves the handle as it was";
        // After a failed open there is no open handle, so rendering reports kInvalidHandle.
        EXPECT_EQ(backend.renderMs(10), mmresult::kInvalidHandle);
    }
}

TEST(FluidSynthBackend, NoAudioOutputGivesNoDriver)
{
    SKIP_WITHOUT_SOUNDFONT();
    TempFolder folder;
    for (const std::vector<std::string>& drivers :
         {std::vector<std::string>{}, std::vector<std::string>{"no-such-driver"}}) {
        FluidSynthOptions options;
        options.audioDrivers = drivers;
        FluidSynthBackend backend(options);
        uint32_t handle = 0;
        EXPECT_EQ(backend.open(kMidiMapper, handle), mmresult::kNoDriver);
        EXPECT_EQ(handle, 0u);
    }
    // A WAV path in a folder that does not exist also counts as no driver.
    FluidSynthBackend unwritable(wavOptions(folder.file("no-such-folder/out.wav")));
    uint32_t handle = 0;
    EXPECT_EQ(unwritable.open(kMidiMapper, handle), mmresult::kNoDriver);
}

TEST(FluidSynthBackend, OnlyTheMapperIsADevice)
{
    FluidSynthBackend backend(wavOptions("unused.wav"));
    EXPECT_TRUE(backend.deviceNames().empty());
    // Ids 0, 1, -2 and 255 are all rejected; deviceNames is empty, so only kMidiMapper opens.
    for (int32_t id : {0, 1, -2, 255}) {
        uint32_t handle = 0;
        EXPECT_EQ(backend.open(id, handle), mmresult::kBadDeviceId) << id;
    }
}

TEST(FluidSynthBackend, CallsOnHandlesThatAreNotOpenGiveInvalidHandle)
{
    SKIP_WITHOUT_SOUNDFONT();
    TempFolder folder;
    FluidSynthBackend backend(wavOptions(folder.file("out.wav")));
    const std::array<uint8_t, 6> gmReset{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // Each call that takes a handle must refuse a handle that is not open.
    const auto expectAllInvalid = [&](uint32_t handle) {
        EXPECT_EQ(backend.close(handle), mmresult::kInvalidHandle) << handle;
        EXPECT_EQ(backend.shortMessage(handle, word(0x90, 60, 100)), mmresult::kInvalidHandle) << handle;
        EXPECT_EQ(backend.longMessage(handle, gmReset), mmresult::kInvalidHandle) << handle;
        EXPECT_EQ(backend.reset(handle), mmresult::kInvalidHandle) << handle;
    };
    // Before any open, after an open with a different value, and after the close, every call must
    // refuse the handle.
    expectAllInvalid(0);
    expectAllInvalid(1);

    uint32_t handle = 0;
    ASSERT_EQ(backend.open(kMidiMapper, handle), mmresult::kNoError);
    expectAllInvalid(0);
    expectAllInvalid(handle + 1);
    ASSERT_EQ(backend.close(handle), mmresult::kNoError);
    expectAllInvalid(handle);
}

TEST(FluidSynthBackend, OpensClosesAndReopensRepeatedly)
{
    SKIP_WITHOUT_SOUNDFONT();
    TempFolder folder;
    FluidSynthBackend backend(wavOptions(folder.file("out.wav")));
    std::vector<uint32_t> handles;
    for (int round = 0; round < 3; ++round) {
        uint32_t handle = 0;
        ASSERT_EQ(backend.open(kMidiMapper, handle), mmresult::kNoError);
        uint32_t second = 0;
        // A second open while one handle is open gives kAllocated.
        EXPECT_EQ(backend.open(kMidiMapper, second), mmresult::kAllocated);
        EXPECT_EQ(backend.shortMessage(handle, word(0x90, 60, 100)), mmresult::kNoError);
        EXPECT_EQ(backend.renderMs(20), mmresult::kNoError);
        EXPECT_EQ(backend.close(handle), mmresult::kNoError);
        for (uint32_t earlier : handles)
            EXPECT_NE(handle, earlier) << "a stale handle must not reach a newer open";
        handles.push_back(handle);
    }
}

TEST(FluidSynthBackend, RejectsMalformedMessages)
{
    SKIP_WITHOUT_SOUNDFONT();
    TempFolder folder;
    FluidSynthBackend backend(wavOptions(folder.file("out.wav")));
    uint32_t handle = 0;
    ASSERT_EQ(backend.open(kMidiMapper, handle), mmresult::kNoError);
    // 0x3C lacks the status bit, and 0x80 is too large for a 7-bit data byte, in either data
    // position.
    for (uint32_t message : {word(0x3C, 60, 0), word(0x90, 0x80, 10), word(0x90, 60, 0x80)})
        EXPECT_EQ(backend.shortMessage(handle, message), mmresult::kInvalidParameter) << std::hex << message;
    // System exclusive data that is empty, only a start byte, missing its 0xF0 start, or missing
    // its 0xF7 end.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{0xF0},
                                              std::vector<uint8_t>{0x7E, 0x7F, 0x09, 0x01},
                                              std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01}})
        EXPECT_EQ(backend.longMessage(handle, bytes), mmresult::kInvalidParameter);
    // A negative length cannot be rendered.
    EXPECT_EQ(backend.renderMs(-1), mmresult::kInvalidParameter);
    EXPECT_EQ(backend.close(handle), mmresult::kNoError);
}

} // namespace
} // namespace cantorel
