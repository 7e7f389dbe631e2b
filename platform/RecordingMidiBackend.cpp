/*
 * Stands in for a MIDI device: it logs every call with its arguments, a steady-clock time stamp
 * and the result it returned, and tracks which handles are open. Results follow the MidiBackend
 * rules for device ids and handles, except where openResults_ or longMessageResult_ set another.
 * shortWords then pulls out the short messages sent, in order.
 */
#include "platform/RecordingMidiBackend.h"

namespace cantorel {

RecordingMidiBackend::RecordingMidiBackend(std::vector<std::string> deviceNames)
    : deviceNames_(std::move(deviceNames))
{
}

std::vector<std::string> RecordingMidiBackend::deviceNames()
{
    return deviceNames_;
}

bool RecordingMidiBackend::isOpen(uint32_t handle) const
{
    return openHandles_.contains(handle);
}

MmResult RecordingMidiBackend::record(Message message)
{
    // Every call passes through here, failed ones included, so the log also shows rejected calls.
    message.time = std::chrono::steady_clock::now();
    const MmResult result = message.result;
    messages_.push_back(std::move(message));
    return result;
}

MmResult RecordingMidiBackend::open(int32_t deviceId, uint32_t& handle)
{
    Message message;
    message.kind = Kind::Open;
    message.deviceId = deviceId;
    // Valid ids run from -1 (kMidiMapper) to deviceNames_.size() - 1; for a valid id, a result
    // stored in openResults_ for that device replaces the default.
    if (deviceId < kMidiMapper || deviceId >= static_cast<int32_t>(deviceNames_.size()))
        message.result = mmresult::kBadDeviceId;
    else if (const auto forced = openResults_.find(deviceId); forced != openResults_.end())
        message.result = forced->second;
    // A handle is issued only on kNoError; otherwise handle keeps the caller's value, and that
    // value is what gets logged.
    if (message.result == mmresult::kNoError) {
        handle = nextHandle_++;
        openHandles_[handle] = deviceId;
    }
    message.handle = handle;
    return record(std::move(message));
}

MmResult RecordingMidiBackend::close(uint32_t handle)
{
    Message message;
    message.kind = Kind::Close;
    message.handle = handle;
    // A second close of the same handle gives kInvalidHandle.
    message.result = openHandles_.erase(handle) ? mmresult::kNoError : mmresult::kInvalidHandle;
    return record(std::move(message));
}

MmResult RecordingMidiBackend::shortMessage(uint32_t handle, uint32_t word)
{
    Message message;
    message.kind = Kind::Short;
    message.handle = handle;
    message.word = word;
    message.result = isOpen(handle) ? mmresult::kNoError : mmresult::kInvalidHandle;
    return record(std::move(message));
}

MmResult RecordingMidiBackend::longMessage(uint32_t handle, std::span<const uint8_t> bytes)
{
    Message message;
    message.kind = Kind::Long;
    message.handle = handle;
    // Copied, since the caller may free the bytes once the call returns.
    message.bytes.assign(bytes.begin(), bytes.end());
    // An open handle returns the stored longMessageResult_, so SysEx can fail while the handle
    // stays open.
    message.result = isOpen(handle) ? longMessageResult_ : mmresult::kInvalidHandle;
    return record(std::move(message));
}

MmResult RecordingMidiBackend::reset(uint32_t handle)
{
    Message message;
    message.kind = Kind::Reset;
    message.handle = handle;
    message.result = isOpen(handle) ? mmresult::kNoError : mmresult::kInvalidHandle;
    return record(std::move(message));
}

std::vector<uint32_t> RecordingMidiBackend::shortWords() const
{
    std::vector<uint32_t> words;
    // Includes words sent to closed or invalid handles, since every call is logged.
    for (const Message& message : messages_)
        if (message.kind == Kind::Short)
            words.push_back(message.word);
    return words;
}

} // namespace cantorel
