#pragma once

#include "platform/MidiBackend.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace cantorel {

/// A MIDI backend that keeps every call with its time, for tests that assert exact bytes.
/// Results of open, reset and longMessage can be set to make those calls fail.
class RecordingMidiBackend final : public MidiBackend {
public:
    enum class Kind { Open, Close, Short, Long, Reset };

    struct Message {
        Kind kind = Kind::Short;
        uint32_t handle = 0;
        int32_t deviceId = 0;        // Open
        uint32_t word = 0;           // Short
        std::vector<uint8_t> bytes;  // Long
        MmResult result = mmresult::kNoError;
        std::chrono::steady_clock::time_point time;
    };

    explicit RecordingMidiBackend(std::vector<std::string> deviceNames = {});

    std::vector<std::string> deviceNames() override;
    MmResult open(int32_t deviceId, uint32_t& handle) override;
    MmResult close(uint32_t handle) override;
    MmResult shortMessage(uint32_t handle, uint32_t message) override;
    MmResult longMessage(uint32_t handle, std::span<const uint8_t> bytes) override;
    MmResult reset(uint32_t handle) override;

    /// Makes every later open of deviceId fail with result (kNoError makes it succeed again).
    void setOpenResult(int32_t deviceId, MmResult result) { openResults_[deviceId] = result; }
    void setLongMessageResult(MmResult result) { longMessageResult_ = result; }

    const std::vector<Message>& messages() const { return messages_; }
    /// The packed words of the short messages, in order.
    std::vector<uint32_t> shortWords() const;
    void clear() { messages_.clear(); }
    bool isOpen(uint32_t handle) const;

private:
    MmResult record(Message message);

    std::vector<std::string> deviceNames_;
    std::map<int32_t, MmResult> openResults_;
    MmResult longMessageResult_ = mmresult::kNoError;
    std::map<uint32_t, int32_t> openHandles_;
    uint32_t nextHandle_ = 1;
    std::vector<Message> messages_;
};

} // namespace cantorel
