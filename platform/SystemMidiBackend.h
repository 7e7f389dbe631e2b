#pragma once

#include "platform/FluidSynthBackend.h"
#include "platform/MidiBackend.h"
#include "platform/RtMidiBackend.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cantorel {

/// The program's MIDI output: device -1 is the built-in synthesizer, devices 0 to n-1 the MIDI
/// ports. Its handles are its own and name the backend that holds the device.
class SystemMidiBackend final : public MidiBackend {
public:
    explicit SystemMidiBackend(FluidSynthOptions synthOptions = {});

    std::vector<std::string> deviceNames() override;
    MmResult open(int32_t deviceId, uint32_t& handle) override;
    MmResult close(uint32_t handle) override;
    MmResult shortMessage(uint32_t handle, uint32_t message) override;
    MmResult longMessage(uint32_t handle, std::span<const uint8_t> bytes) override;
    MmResult reset(uint32_t handle) override;

    FluidSynthBackend& synthesizer() { return synthesizer_; }

private:
    struct Route {
        MidiBackend* backend = nullptr;
        uint32_t innerHandle = 0;
    };

    const Route* find(uint32_t handle) const;

    FluidSynthBackend synthesizer_;
    RtMidiBackend ports_;
    std::map<uint32_t, Route> routes_;
    uint32_t nextHandle_ = 1;
};

} // namespace cantorel
