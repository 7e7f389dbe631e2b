#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cantorel {

/// Result codes of MIDI calls. The numbers are those of the Windows multimedia API, so that the
/// codes shown in the program's messages keep their meaning.
using MmResult = int32_t;
namespace mmresult {
constexpr MmResult kNoError = 0;
constexpr MmResult kBadDeviceId = 2;
constexpr MmResult kAllocated = 4;
constexpr MmResult kInvalidHandle = 5;
constexpr MmResult kNoDriver = 6;
constexpr MmResult kNoMemory = 7;
constexpr MmResult kInvalidParameter = 11;
constexpr MmResult kUnprepared = 64;
constexpr MmResult kNoDevice = 68;
} // namespace mmresult

/// The device number of the built-in synthesizer (the menu's "MIDI Mapper" entry).
constexpr int32_t kMidiMapper = -1;

/// Where MIDI messages go. Device -1 is the built-in synthesizer, devices 0 to n-1 the output
/// ports that deviceNames() lists. A handle of 0 is never valid. Calls do not throw.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;

    /// Names of the output ports, device 0 first.
    virtual std::vector<std::string> deviceNames() = 0;
    /// Opens a device and stores its non-zero handle; on failure the handle is left as it was.
    virtual MmResult open(int32_t deviceId, uint32_t& handle) = 0;
    virtual MmResult close(uint32_t handle) = 0;
    /// A packed short message: status in bits 0 to 7, data 1 in bits 8 to 15, data 2 in 16 to 23.
    virtual MmResult shortMessage(uint32_t handle, uint32_t message) = 0;
    /// A whole system-exclusive message (F0 to F7). The backend is done with the bytes on return.
    virtual MmResult longMessage(uint32_t handle, std::span<const uint8_t> bytes) = 0;
    /// Silences every note on every channel of the device.
    virtual MmResult reset(uint32_t handle) = 0;
};

} // namespace cantorel
