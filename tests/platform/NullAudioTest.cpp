#include "platform/FluidSynthBackend.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

// Run with HOME holding an .asoundrc that makes ALSA's default device the null device (see
// CMakeLists.txt): the built-in synthesizer then opens a real audio output without sound hardware.

namespace cantorel {
namespace {

using test::TempFolder;

constexpr uint32_t kNoteOn = 0x90 | (60 << 8) | (100 << 16);
constexpr uint32_t kProgramChange = 0xC0 | (40 << 8);
constexpr std::array<uint8_t, 6> kGeneralMidiReset{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

FluidSynthOptions alsaOptions()
{
    FluidSynthOptions options;
    options.audioDrivers = {"alsa"};
    return options;
}

class NullAudioOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(FluidSynthOptions{}.soundFontPath))
            GTEST_SKIP() << "the General MIDI SoundFont is missing (fluid-soundfont-gm)";
    }
};

// Messages sent while the SoundFont still loads are accepted, and a close at any moment of the
// load waits for it and leaves nothing running; the next open starts afresh.
TEST_F(NullAudioOutput, OpensAtOnceAndClosesCleanlyAtAnyMomentOfTheLoad)
{
    FluidSynthBackend backend(alsaOptions());
    for (int round = 0; round < 4; ++round) {
        uint32_t handle = 0;
        ASSERT_EQ(backend.open(kMidiMapper, handle), mmresult::kNoError) << "round " << round;
        EXPECT_EQ(backend.audioDriver(), "alsa");
        EXPECT_EQ(backend.shortMessage(handle, kProgramChange), mmresult::kNoError);
        EXPECT_EQ(backend.shortMessage(handle, kNoteOn), mmresult::kNoError);
        EXPECT_EQ(backend.longMessage(handle, kGeneralMidiReset), mmresult::kNoError);
        EXPECT_EQ(backend.reset(handle), mmresult::kNoError);
        EXPECT_EQ(backend.shortMessage(handle, 0x3C), mmresult::kInvalidParameter) << "still checked at once";
        EXPECT_EQ(backend.close(handle), mmresult::kNoError);
        EXPECT_EQ(backend.audioDriver(), "");
    }
}

TEST_F(NullAudioOutput, ASoundFontThatFailsToLoadLeavesASilentSynthesizer)
{
    TempFolder folder;
    const auto damaged = folder.file("damaged.sf2");
    std::ofstream(damaged, std::ios::binary) << std::string("RIFF\x10\x00\x00\x00sfbkLIST\x04\x00\x00\x00", 20);
    FluidSynthOptions options = alsaOptions();
    options.soundFontPath = damaged.string();
    FluidSynthBackend backend(options);
    uint32_t handle = 0;
    ASSERT_EQ(backend.open(kMidiMapper, handle), mmresult::kNoError);
    EXPECT_EQ(backend.shortMessage(handle, kNoteOn), mmresult::kNoError);
    EXPECT_EQ(backend.close(handle), mmresult::kNoError);
}

TEST_F(NullAudioOutput, AMissingSoundFontIsStillRefusedAtTheOpen)
{
    TempFolder folder;
    FluidSynthOptions options = alsaOptions();
    options.soundFontPath = folder.file("missing.sf2").string();
    FluidSynthBackend backend(options);
    uint32_t handle = 0;
    EXPECT_EQ(backend.open(kMidiMapper, handle), mmresult::kNoDevice);
}

} // namespace
} // namespace cantorel
