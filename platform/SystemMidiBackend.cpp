/*
 * Forwards MIDI calls either to the built-in synthesizer, for device kMidiMapper, or to the RtMidi
 * ports, for any other id. Each opened device is filed under a handle of this class's own,
 * together with the backend that holds it and that backend's handle. Every later call looks up
 * that route and forwards to it.
 */
#include "platform/SystemMidiBackend.h"

#include <utility>

namespace cantorel {

SystemMidiBackend::SystemMidiBackend(FluidSynthOptions synthOptions)
    : synthesizer_(std::move(synthOptions))
{
}

std::vector<std::string> SystemMidiBackend::deviceNames()
{
    return ports_.deviceNames();
}

MmResult SystemMidiBackend::open(int32_t deviceId, uint32_t& handle)
{
    // Every id other than kMidiMapper goes to the ports, whose open rejects an id outside its list
    // with kBadDeviceId.
    MidiBackend& backend = deviceId == kMidiMapper ? static_cast<MidiBackend&>(synthesizer_) : ports_;
    uint32_t innerHandle = 0;
    if (MmResult result = backend.open(deviceId, innerHandle); result != mmresult::kNoError)
        return result;

    // The handle is taken the same way as in RtMidiBackend: it is never 0, wraps after UINT32_MAX,
    // and skips handles still routed.
    const uint32_t newHandle = nextHandle_;
    do {
        nextHandle_ = nextHandle_ == UINT32_MAX ? 1 : nextHandle_ + 1;
    } while (routes_.count(nextHandle_) != 0);
    routes_[newHandle] = Route{&backend, innerHandle};
    handle = newHandle;
    return mmresult::kNoError;
}

const SystemMidiBackend::Route* SystemMidiBackend::find(uint32_t handle) const
{
    auto found = routes_.find(handle);
    return found == routes_.end() ? nullptr : &found->second;
}

MmResult SystemMidiBackend::close(uint32_t handle)
{
    const Route* route = find(handle);
    if (!route)
        return mmresult::kInvalidHandle;
    // The route is erased even when the inner close fails, and that failure is passed on to the
    // caller.
    const MmResult result = route->backend->close(route->innerHandle);
    routes_.erase(handle);
    return result;
}

MmResult SystemMidiBackend::shortMessage(uint32_t handle, uint32_t message)
{
    const Route* route = find(handle);
    return route ? route->backend->shortMessage(route->innerHandle, message) : mmresult::kInvalidHandle;
}

MmResult SystemMidiBackend::longMessage(uint32_t handle, std::span<const uint8_t> bytes)
{
    const Route* route = find(handle);
    return route ? route->backend->longMessage(route->innerHandle, bytes) : mmresult::kInvalidHandle;
}

MmResult SystemMidiBackend::reset(uint32_t handle)
{
    const Route* route = find(handle);
    return route ? route->backend->reset(route->innerHandle) : mmresult::kInvalidHandle;
}

} // namespace cantorel
