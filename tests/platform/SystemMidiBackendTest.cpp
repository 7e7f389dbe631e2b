/*
 * Checks SystemMidiBackend. It lists the same ports as RtMidiBackend and answers kMidiMapper with
 * its built-in synthesizer, giving out non-zero handles that stop working after close. The first
 * test renders into a WAV file and checks its length. The second runs with no audio driver, so the
 * mapper open fails and no handle is valid.
 */
#include "platform/SystemMidiBackend.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wav.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace cantorel {
namespace {

TEST(SystemMidiBackend, MapperIsTheSynthesizerAndHandlesAreItsOwn)
{
    FluidSynthOptions options;
    if (!std::filesystem::exists(options.soundFontPath))
        GTEST_SKIP() << "The General MIDI SoundFont " << options.soundFontPath << " is missing";
    test::TempFolder folder;
    // Rendering into a file lets the test measure sound: renderMs(100) should leave about 0.1 s of
    // frames.
    options.wavFile = folder.file("system.wav").string();
    SystemMidiBackend backend(options);
    EXPECT_EQ(backend.deviceNames(), RtMidiBackend().deviceNames());

    uint32_t first = 0;
    ASSERT_EQ(backend.open(kMidiMapper, first), mmresult::kNoError);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(backend.shortMessage(first, 0x783C90), mmresult::kNoError);
    EXPECT_EQ(backend.synthesizer().renderMs(100), mmresult::kNoError);
    const std::array<uint8_t, 6> gmReset{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    EXPECT_EQ(backend.longMessage(first, gmReset), mmresult::kNoError);
    EXPECT_EQ(backend.reset(first), mmresult::kNoError);
    ASSERT_EQ(backend.close(first), mmresult::kNoError);
    // A second close of the same handle fails, and so do messages to it.
    EXPECT_EQ(backend.close(first), mmresult::kInvalidHandle);
    EXPECT_EQ(backend.shortMessage(first, 0x783C90), mmresult::kInvalidHandle);

    const auto sound = test::readWav(options.wavFile);
    ASSERT_TRUE(sound.has_value());
    EXPECT_NEAR(static_cast<double>(sound->frameCount()) / sound->sampleRate, 0.1, 0.005);

    uint32_t second = 0;
    ASSERT_EQ(backend.open(kMidiMapper, second), mmresult::kNoError);
    // The handle just closed is not given out again here.
    EXPECT_NE(second, first);
    EXPECT_EQ(backend.close(second), mmresult::kNoError);
}

TEST(SystemMidiBackend, PortsBeyondTheListAndBadHandlesFail)
{
    FluidSynthOptions options;
    // An empty driver list leaves the synthesizer no audio output to open.
    options.audioDrivers = {};
    SystemMidiBackend backend(options);
    const auto portCount = static_cast<int32_t>(backend.deviceNames().size());
    uint32_t handle = 9;
    EXPECT_EQ(backend.open(portCount, handle), mmresult::kBadDeviceId);
    EXPECT_EQ(backend.open(-2, handle), mmresult::kBadDeviceId);
    const bool soundFont = std::filesystem::exists(options.soundFontPath);
    // With the SoundFont present, the open fails for lack of a driver; without it, the missing
    // file gives kNoDevice.
    EXPECT_EQ(backend.open(kMidiMapper, handle), soundFont ? mmresult::kNoDriver : mmresult::kNoDevice);
    // No failed open wrote the handle.
    EXPECT_EQ(handle, 9u);
    const std::array<uint8_t, 6> gmReset{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // 9 is what the failed opens left in handle, so it was never issued.
    for (uint32_t bad : {0u, 1u, 9u}) {
        EXPECT_EQ(backend.close(bad), mmresult::kInvalidHandle);
        EXPECT_EQ(backend.shortMessage(bad, 0x783C90), mmresult::kInvalidHandle);
        EXPECT_EQ(backend.longMessage(bad, gmReset), mmresult::kInvalidHandle);
        EXPECT_EQ(backend.reset(bad), mmresult::kInvalidHandle);
    }
}

} // namespace
} // namespace cantorel
