#pragma once

#include "platform/AudioSystem.h"
#include "platform/MidiBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cantorel {

struct FluidSynthOptions {
    std::string soundFontPath = "/usr/share/sounds/sf2/default-GM.sf2";
    double sampleRate = 44100.0;
    /// Frames per audio period and periods in the buffer: 2 x 128 frames hold 5.8 ms at 44.1 kHz.
    int32_t periodSize = 128;
    int32_t periodCount = 2;
    /// FluidSynth audio drivers to try in turn; those this build lacks are skipped.
    std::vector<std::string> audioDrivers = audio_system::desktopAudioDrivers();
    /// When not empty, no audio driver opens: renderMs writes the sound into this WAV file, which
    /// is complete once the device is closed.
    std::string wavFile;
};

/// The built-in General MIDI synthesizer, device -1 (the MIDI Mapper), playing through the default
/// audio output. One open at a time. Samples are loaded when a program first needs them, and,
/// through an audio output, the SoundFont itself loads on a thread of its own after the open has
/// returned: the messages sent meanwhile are kept and played, in order, once it has loaded. So
/// the program's start does not wait for a large SoundFont.
class FluidSynthBackend final : public MidiBackend {
public:
    explicit FluidSynthBackend(FluidSynthOptions options = {});
    ~FluidSynthBackend() override;
    FluidSynthBackend(const FluidSynthBackend&) = delete;
    FluidSynthBackend& operator=(const FluidSynthBackend&) = delete;

    /// Always empty: the synthesizer is device -1, not a port.
    std::vector<std::string> deviceNames() override;
    /// kNoDevice when the SoundFont file is missing or is not a SoundFont (in WAV mode also when it
    /// fails to load), kNoDriver when no audio output opens (or the WAV file cannot be written),
    /// kAllocated while already open, kBadDeviceId for any id but -1.
    MmResult open(int32_t deviceId, uint32_t& handle) override;
    MmResult close(uint32_t handle) override;
    MmResult shortMessage(uint32_t handle, uint32_t message) override;
    /// Passes the SysEx (framed by F0 ... F7) to the synthesizer, so General MIDI, GS and XG
    /// resets reset it.
    MmResult longMessage(uint32_t handle, std::span<const uint8_t> bytes) override;
    /// Releases the sustain pedal and cuts every sounding voice on all channels.
    MmResult reset(uint32_t handle) override;

    /// WAV mode: renders the next ms milliseconds of sound into the file. kInvalidHandle when not
    /// open, kInvalidParameter outside WAV mode or for a negative duration.
    MmResult renderMs(int32_t ms);
    /// The audio driver that plays the open synthesizer, "" in WAV mode or when closed.
    std::string audioDriver() const;

private:
    struct Engine;

    MmResult check(uint32_t handle) const;

    FluidSynthOptions options_;
    std::unique_ptr<Engine> engine_;
    uint32_t handle_ = 0;
    uint32_t nextHandle_ = 1;
};

} // namespace cantorel
