#pragma once

#include "platform/MidiBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class RtMidiOut;

namespace cantorel {

/// The MIDI output ports of the ALSA sequencer, then those of a running JACK server, as devices
/// 0 to n-1 in the order deviceNames() last listed them. Never creates a virtual port.
class RtMidiBackend final : public MidiBackend {
public:
    RtMidiBackend();
    ~RtMidiBackend() override;
    RtMidiBackend(const RtMidiBackend&) = delete;
    RtMidiBackend& operator=(const RtMidiBackend&) = delete;

    /// Lists the ports anew; the device numbers of open() follow this list.
    std::vector<std::string> deviceNames() override;
    /// kBadDeviceId for an id outside the list (or a port that has gone since it was listed),
    /// kAllocated when the port does not open.
    MmResult open(int32_t deviceId, uint32_t& handle) override;
    MmResult close(uint32_t handle) override;
    /// Sends the status byte and as many data bytes as the status calls for.
    MmResult shortMessage(uint32_t handle, uint32_t message) override;
    MmResult longMessage(uint32_t handle, std::span<const uint8_t> bytes) override;
    /// On each of the 16 channels: sustain pedal off, All Sound Off (controller 120) and All
    /// Notes Off (controller 123). A note-off sweep is left out: it would be 2048 messages, and
    /// devices that ignore both controllers are rare.
    MmResult reset(uint32_t handle) override;

    /// The number of a short message's bytes for its status byte, 0 for a byte that does not
    /// start a short message (a data byte, or the start or end of a SysEx).
    static int shortMessageLength(uint8_t status);

private:
    struct Port {
        int api = 0;
        unsigned int index = 0;
        std::string name;
    };
    struct Connection;

    MmResult send(uint32_t handle, const uint8_t* bytes, size_t count);

    std::vector<Port> ports_;
    bool listed_ = false;
    std::map<uint32_t, std::unique_ptr<Connection>> connections_;
    uint32_t nextHandle_ = 1;
};

} // namespace cantorel
