/*
 * Sends MIDI bytes to the output ports that RtMidi reaches through ALSA and JACK. deviceNames
 * builds the port list, and it skips an API whose system is missing. open turns an index into that
 * list into its own RtMidiOut connection and files it under a handle from a wrapping counter.
 * shortMessage, longMessage and reset check the handle and their bytes, then go through send.
 * RtMidi errors reach the code through an error callback that only sets a flag, and send turns
 * such a flag or a thrown exception into kNoDevice.
 */
#include "platform/RtMidiBackend.h"

#include "platform/AudioSystem.h"

#include <rtmidi/RtMidi.h>

#include <array>
#include <exception>
#include <new>

namespace cantorel {

namespace {

constexpr const char* kClientName = "Cantorel";
constexpr int kChannelCount = 16;
constexpr uint8_t kControlChange = 0xB0;
constexpr std::array<uint8_t, 3> kSilencingControllers{64, 120, 123};

/// RtMidi prints to stderr and throws unless an error callback is set; ours only notes the error.
void noteError(RtMidiError::Type, const std::string&, void* failed)
{
    *static_cast<bool*>(failed) = true;
}

// Only the two APIs that deviceNames asks for are known here; any other API counts as unavailable.
bool apiAvailable(RtMidi::Api api)
{
    // Constructing an API whose system is missing makes RtMidi and the system libraries print
    // before an error callback can be set, so ask the system first.
    switch (api) {
    case RtMidi::LINUX_ALSA:
        return audio_system::alsaSequencerAvailable();
    case RtMidi::UNIX_JACK:
        return audio_system::jackServerRunning();
    default:
        return false;
    }
}

} // namespace

// The error callback is given the address of failed, so each Connection lives on the heap behind a
// unique_ptr and keeps that address while the map moves its pointer.
struct RtMidiBackend::Connection {
    bool failed = false; // declared first: the port may report an error while it closes
    std::unique_ptr<RtMidiOut> out;
};

RtMidiBackend::RtMidiBackend()
{
    audio_system::silenceLibraryLogs();
}

RtMidiBackend::~RtMidiBackend() = default;

int RtMidiBackend::shortMessageLength(uint8_t status)
{
    if (status < 0x80)
        return 0;
    // Channel messages: program change (0xCn) and channel pressure (0xDn) carry one data byte, and
    // the rest carry two. For example 0x93 gives 3 and 0xC3 gives 2.
    if (status < 0xF0) {
        const uint8_t kind = status & 0xF0;
        return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
    }
    // System messages: quarter frame 0xF1 and song select 0xF3 carry one data byte, and song
    // position 0xF2 carries two. Every status from 0xF4 up stands alone, real-time bytes such as
    // 0xF8 included.
    switch (status) {
    case 0xF0:
    case 0xF7:
        return 0;
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1;
    }
}

std::vector<std::string> RtMidiBackend::deviceNames()
{
    // The list is rebuilt on every call. Setting listed_ keeps open from listing again, so device
    // ids follow this latest list.
    ports_.clear();
    listed_ = true;
    for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
        if (!apiAvailable(api))
            continue;
        try {
            // The flag is per API. An error reported while counting or naming stops that API's
            // listing and drops the name just read.
            bool failed = false;
            RtMidiOut out(api, kClientName);
            out.setErrorCallback(noteError, &failed);
            // This client is only used to enumerate. A Port keeps its api and index so that open
            // can create a client of its own.
            const unsigned int count = out.getPortCount();
            for (unsigned int index = 0; index < count && !failed; ++index) {
                std::string name = out.getPortName(index);
                if (!failed)
                    ports_.push_back(Port{api, index, std::move(name)});
            }
        } catch (const std::exception&) {
            // An API that fails to start lists no ports; the others still do.
        }
    }
    std::vector<std::string> names;
    names.reserve(ports_.size());
    for (const Port& port : ports_)
        names.push_back(port.name);
    return names;
}

MmResult RtMidiBackend::open(int32_t deviceId, uint32_t& handle)
{
    try {
        // An open before any listing builds the list first, so deviceId always refers to some
        // list.
        if (!listed_)
            deviceNames();
        if (deviceId < 0 || static_cast<size_t>(deviceId) >= ports_.size())
            return mmresult::kBadDeviceId;
        const Port& port = ports_[static_cast<size_t>(deviceId)];

        auto connection = std::make_unique<Connection>();
        connection->out = std::make_unique<RtMidiOut>(static_cast<RtMidi::Api>(port.api), kClientName);
        connection->out->setErrorCallback(noteError, &connection->failed);
        // The port is looked up again in a fresh client. If ports changed since the listing, the
        // same index may now name another port; a name mismatch gives kBadDeviceId instead of
        // opening the wrong device.
        if (connection->out->getPortCount() <= port.index
            || connection->out->getPortName(port.index) != port.name)
            return mmresult::kBadDeviceId;
        connection->out->openPort(port.index, kClientName);
        // openPort may signal failure only through the callback, so both the flag and isPortOpen
        // are checked.
        if (connection->failed || !connection->out->isPortOpen())
            return mmresult::kAllocated;

        // nextHandle_ is always free when open starts: it moves on past handles still in use, and
        // it wraps from UINT32_MAX to 1 so 0 is never given. With handles 1 and 2 open after a
        // wrap, the next candidate becomes 3.
        const uint32_t newHandle = nextHandle_;
        do {
            nextHandle_ = nextHandle_ == UINT32_MAX ? 1 : nextHandle_ + 1;
        } while (connections_.count(nextHandle_) != 0);
        connections_.emplace(newHandle, std::move(connection));
        handle = newHandle;
        return mmresult::kNoError;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is caught before std::exception, which it derives from, so running out of
        // memory gets its own result.
        return mmresult::kNoMemory;
    } catch (const std::exception&) {
        return mmresult::kAllocated;
    }
}

MmResult RtMidiBackend::close(uint32_t handle)
{
    auto found = connections_.find(handle);
    if (found == connections_.end())
        return mmresult::kInvalidHandle;
    try {
        // An exception from closePort is ignored, and the connection is erased anyway, which
        // destroys its RtMidiOut.
        found->second->out->closePort();
    } catch (const std::exception&) {
        // The port is released with the object below in any case.
    }
    connections_.erase(found);
    return mmresult::kNoError;
}

MmResult RtMidiBackend::send(uint32_t handle, const uint8_t* bytes, size_t count)
{
    auto found = connections_.find(handle);
    if (found == connections_.end())
        return mmresult::kInvalidHandle;
    Connection& connection = *found->second;
    // The flag is cleared before each send so that an earlier error does not fail this one. Either
    // a callback or an exception during sendMessage makes the result kNoDevice.
    connection.failed = false;
    try {
        connection.out->sendMessage(bytes, count);
    } catch (const std::exception&) {
        connection.failed = true;
    }
    return connection.failed ? mmresult::kNoDevice : mmresult::kNoError;
}

MmResult RtMidiBackend::shortMessage(uint32_t handle, uint32_t message)
{
    if (connections_.count(handle) == 0)
        return mmresult::kInvalidHandle;
    // The packed word holds the status in its low byte. For example 0x00403C90 gives 0x90 0x3C
    // 0x40, a note-on of length 3, so all three bytes are sent.
    const std::array<uint8_t, 3> bytes{static_cast<uint8_t>(message & 0xFF),
                                       static_cast<uint8_t>((message >> 8) & 0xFF),
                                       static_cast<uint8_t>((message >> 16) & 0xFF)};
    const int length = shortMessageLength(bytes[0]);
    // A length of 0 rejects a data byte used as a status, and also the SysEx start and end bytes,
    // which only longMessage sends.
    if (length == 0)
        return mmresult::kInvalidParameter;
    // A byte of 0x80 or more in a data position would start another message on the cable.
    for (int i = 1; i < length; ++i) {
        if (bytes[static_cast<size_t>(i)] > 0x7F)
            return mmresult::kInvalidParameter;
    }
    return send(handle, bytes.data(), static_cast<size_t>(length));
}

MmResult RtMidiBackend::longMessage(uint32_t handle, std::span<const uint8_t> bytes)
{
    if (connections_.count(handle) == 0)
        return mmresult::kInvalidHandle;
    // Only the framing is checked, at least F0 then F7; the bytes between them are passed through
    // as they are.
    if (bytes.size() < 2 || bytes.front() != 0xF0 || bytes.back() != 0xF7)
        return mmresult::kInvalidParameter;
    return send(handle, bytes.data(), bytes.size());
}

MmResult RtMidiBackend::reset(uint32_t handle)
{
    if (connections_.count(handle) == 0)
        return mmresult::kInvalidHandle;
    // Sends 16 × 3 = 48 control changes, each with value 0. Channel 0 with controller 64 gives B0
    // 40 00. The first failing send ends the reset and returns its result.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        for (uint8_t controller : kSilencingControllers) {
            const std::array<uint8_t, 3> bytes{static_cast<uint8_t>(kControlChange + channel), controller, 0};
            if (MmResult result = send(handle, bytes.data(), bytes.size()); result != mmresult::kNoError)
                return result;
        }
    }
    return mmresult::kNoError;
}

} // namespace cantorel
