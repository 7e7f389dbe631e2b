/*
 * Turns note, controller and system-exclusive requests into calls on the MIDI backend, using the
 * output handle, channel, velocity and test base kept in the shared PlayerState. Short messages go
 * through sendShort, which packs the status and two data values into one word with messageWord.
 * sendSysEx runs reset, header prepare, long send and unprepare in that order, storing each step's
 * code in state.midiResult and stopping at the first failure.
 */
#include "sound/MidiPort.h"

#include <vector>

namespace cantorel {

namespace {

// Status bases of channel messages; callers add the channel, so channel 3 with kNoteOn gives 0x93.
constexpr int16_t kNoteOn = 0x90;
constexpr int16_t kNoteOff = 0x80;
constexpr int16_t kProgramChange = 0xC0;
constexpr int16_t kControlChange = 0xB0;
constexpr int16_t kPitchBend = 0xE0;

// The long-message header record, as the device API keeps it.
constexpr uint32_t kHeaderPrepared = 0x2;

// Of these fields, only data, bufferLength, bytesRecorded and flags are set or read here;
// bytesRecorded decides how many bytes sendSysEx hands to the backend.
struct LongMessageHeader {
    const uint8_t* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t bytesRecorded = 0;
    uint32_t user = 0;
    uint32_t flags = 0;
};

MmResult prepareHeader(LongMessageHeader& header)
{
    // An empty message fails here with kInvalidParameter, after sendSysEx has already reset the
    // device.
    if (!header.data || header.bufferLength == 0)
        return mmresult::kInvalidParameter;
    header.flags |= kHeaderPrepared;
    return mmresult::kNoError;
}

// Unpreparing a header whose flags were cleared never reports that it is still being sent.
MmResult unprepareHeader(LongMessageHeader& header)
{
    header.flags &= ~kHeaderPrepared;
    return mmresult::kNoError;
}

std::string failure(const char* text, MmResult code)
{
    // The code is appended in decimal, giving for example "Couldn't reset midi out, rc = 5".
    return std::string(text) + std::to_string(code);
}

} // namespace

MidiPort::MidiPort(PlayerState& state, MidiBackend& backend)
    : state_(state)
    , backend_(backend)
{
}

uint32_t MidiPort::messageWord(int16_t status, int16_t data1, int16_t data2)
{
    // Status goes in the low byte, data1 in the second and data2 in the third: status 0x90, note
    // 60 and velocity 100 give 144 + 15360 + 6553600 = 0x643C90.
    return static_cast<uint32_t>(status + data1 * 256 + data2 * 65536);
}

void MidiPort::sendShort(int16_t status, int16_t data1, int16_t data2)
{
    backend_.shortMessage(state_.midiOut, messageWord(status, data1, data2));
}

void MidiPort::openDevice(int32_t id)
{
    // Only the open's code is left in midiResult; the close's code is overwritten.
    state_.midiResult = backend_.close(state_.midiOut);
    state_.midiResult = backend_.open(id, state_.midiOut);
}

void MidiPort::closeDevice()
{
    state_.midiResult = backend_.close(state_.midiOut);
}

void MidiPort::noteOn(int16_t note)
{
    // Note 0, which keyIndexToNote returns for an index off the piano, is skipped here.
    if (note <= 0)
        return;
    sendShort(kNoteOn + state_.channel, note, state_.velocity);
}

void MidiPort::noteOff(int16_t note)
{
    if (note <= 0)
        return;
    sendShort(kNoteOff + state_.channel, note, 0);
}

void MidiPort::testNoteOn(int16_t keyIndex)
{
    if (keyIndex == -1)
        return;
    // The note is testBase plus the key: with testBase 60, key 4 sounds note 64.
    sendShort(kNoteOn + state_.channel, state_.testBase + keyIndex, state_.velocity);
}

void MidiPort::testNoteOff(int16_t keyIndex)
{
    if (keyIndex == -1)
        return;
    sendShort(kNoteOff + state_.channel, state_.testBase + keyIndex, 0);
}

void MidiPort::programChange(int16_t program, int16_t channel)
{
    sendShort(kProgramChange + channel, program, 0);
}

void MidiPort::controlChange(int16_t controller, int16_t value, int16_t channel)
{
    sendShort(kControlChange + channel, controller, value);
}

void MidiPort::pitchBend(int16_t first, int16_t second, int16_t channel)
{
    sendShort(kPitchBend + channel, first, second);
}

void MidiPort::allNotesOff()
{
    // Sends one note-off per note on state.channel, 99 short messages in all.
    for (int16_t note = 1; note <= 99; ++note)
        noteOff(note);
}

std::string MidiPort::sendSysEx(std::span<const uint8_t> bytes)
{
    // Every step stores its code in midiResult, so after a failure it holds the failing step's
    // code, and after success it holds kNoError.
    state_.midiResult = backend_.reset(state_.midiOut);
    if (state_.midiResult != mmresult::kNoError)
        return failure("Couldn't reset midi out, rc = ", state_.midiResult);

    // The backend is done with the bytes when longMessage returns; this copy lives until then.
    const std::vector<uint8_t> message(bytes.begin(), bytes.end());
    LongMessageHeader header;
    header.data = message.data();
    header.bufferLength = static_cast<uint32_t>(message.size());
    // With bytesRecorded equal to the copy's length, the span passed to longMessage covers every
    // byte of the copy.
    header.bytesRecorded = header.bufferLength;
    state_.midiResult = prepareHeader(header);
    if (state_.midiResult != mmresult::kNoError)
        return failure("Couldn't prepare midi-out header, rc = ", state_.midiResult);

    state_.midiResult = backend_.longMessage(state_.midiOut, std::span(header.data, header.bytesRecorded));
    if (state_.midiResult != mmresult::kNoError)
        return failure("Couldn't send long message, rc = ", state_.midiResult);
    header.flags = 0;
    state_.midiResult = unprepareHeader(header);
    if (state_.midiResult != mmresult::kNoError)
        return failure("Couldn't unprepare midi-out header, rc = ", state_.midiResult);
    return {};
}

} // namespace cantorel
