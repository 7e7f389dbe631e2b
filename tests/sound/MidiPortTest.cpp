/*
 * Drives MidiPort against a RecordingMidiBackend and checks the exact bytes, calls and result
 * codes it produces. Each short word the backend records is unpacked into status and two data
 * bytes, so a whole test can be compared as one vector. The fixture opens the mapper device and
 * then clears the recording, so each test sees only its own calls on an already open handle.
 * PlayerState is shared: the port reads channel, velocity and testBase from it and writes midiOut
 * and midiResult back, which is why tests change state between calls.
 */
#include "platform/RecordingMidiBackend.h"
#include "sound/MidiPort.h"
#include "sound/SysExMessages.h"

#include <gtest/gtest.h>

#include <functional>


using namespace cantorel;
using Kind = RecordingMidiBackend::Kind;

namespace {

// Three bytes of one short message; default equality lets EXPECT_EQ compare whole vectors of them.
struct Bytes {
    int status, data1, data2;
    bool operator==(const Bytes&) const = default;
};

// Lets gtest print a failing Bytes in hex, matching how the expected values are written.
std::ostream& operator<<(std::ostream& out, const Bytes& bytes)
{
    return out << std::hex << "{" << bytes.status << ", " << bytes.data1 << ", " << bytes.data2 << "}";
}

// Takes the status from the lowest byte and the two data bytes from the next two, the order a
// packed short message uses; the top byte is ignored.
Bytes unpack(uint32_t word)
{
    return {static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF), static_cast<int>((word >> 16) & 0xFF)};
}

class MidiPortTest : public ::testing::Test {
protected:
    // Velocity 120 is what the expected note-on bytes carry (0x78); clearing after the open means
    // tests start with an open handle but an empty recording.
    MidiPortTest()
    {
        state.velocity = 120;
        port.openDevice(kMidiMapper);
        backend.clear();
    }

    std::vector<Bytes> sent() const
    {
        std::vector<Bytes> result;
        for (uint32_t word : backend.shortWords())
            result.push_back(unpack(word));
        return result;
    }

    PlayerState state;
    // Two listed ports make device ids 0 and 1 openable; device 7 in a later test lies past them
    // and is refused.
    RecordingMidiBackend backend{{"Port A", "Port B"}};
    MidiPort port{state, backend};
};

} // namespace

TEST_F(MidiPortTest, ChannelMessagesCarryTheirBytes)
{
    struct Case {
        const char* what;
        std::function<void(MidiPort&)> send;
        Bytes expected;
    };
    // Note 60 is 0x3C and velocity 120 is 0x78; program changes put the channel in the status low
    // nibble (11 on channel 9 gives 0xC9); the bend centre has 64 in the high data byte, 64 * 128
    // = 8192, the middle of the 14-bit range.
    const std::vector<Case> cases{
        {"note-on 60 at velocity 120", [](MidiPort& p) { p.noteOn(60); }, {0x90, 0x3C, 0x78}},
        {"note-off 60", [](MidiPort& p) { p.noteOff(60); }, {0x80, 0x3C, 0}},
        {"program 0", [](MidiPort& p) { p.programChange(0, 0); }, {0xC0, 0, 0}},
        {"program 11 on channel 9", [](MidiPort& p) { p.programChange(11, 9); }, {0xC9, 11, 0}},
        {"reverb 0", [](MidiPort& p) { p.controlChange(91, 0, 0); }, {0xB0, 91, 0}},
        {"bend centre", [](MidiPort& p) { p.pitchBend(0, 64, 0); }, {0xE0, 0, 64}},
    };
    // Clearing per case makes each comparison exactly one message, so a stray extra send fails the
    // case it came from.
    for (const Case& c : cases) {
        backend.clear();
        c.send(port);
        EXPECT_EQ(sent(), std::vector<Bytes>{c.expected}) << c.what;
    }
}

TEST_F(MidiPortTest, NoteMessagesUseTheCurrentChannelAndVelocity)
{
    // Channel 15 sets the low nibble of both statuses to F; the note-off carries velocity 0
    // whatever state.velocity holds.
    state.channel = 15;
    state.velocity = 1;
    port.noteOn(88);
    port.noteOff(29);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x9F, 88, 1}, {0x8F, 29, 0}}));
}

// Test notes are guarded only at -1: the next test shows testNoteOn(0) with testBase 0 does send
// note 0.
TEST_F(MidiPortTest, GuardsSendNothingForNotesZeroAndBelowAndForTestKeyMinusOne)
{
    port.noteOn(0);
    port.noteOn(-1);
    port.noteOff(0);
    port.noteOff(-1);
    port.testNoteOn(-1);
    port.testNoteOff(-1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(MidiPortTest, TestKeysPlayAboveTheTestBase)
{
    // The sent note is testBase plus the key: 0 + 0 = 0, 60 + 1 = 61, 111 + 11 = 122, and the
    // note-off for key 1 also lands on 61.
    state.testBase = 0;
    port.testNoteOn(0);
    state.testBase = 60;
    port.testNoteOn(1);
    port.testNoteOff(1);
    state.testBase = 111;
    port.testNoteOn(11);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0, 120}, {0x90, 61, 120}, {0x80, 61, 0}, {0x90, 122, 120}}));
}

// One note-off per note from 1 through 99 in ascending order, on channel 0, so message i holds
// note i + 1.
TEST_F(MidiPortTest, AllNotesOffSendsNoteOffForNotesOneToNinetyNine)
{
    port.allNotesOff();
    const std::vector<Bytes> messages = sent();
    ASSERT_EQ(messages.size(), 99u);
    for (int note = 1; note <= 99; ++note)
        EXPECT_EQ(messages[note - 1], (Bytes{0x80, note, 0}));
}

// Reopening must close the old handle before opening, record 0 on success and hand back a new
// handle; a forced open failure for device 1 and an unknown device 7 each leave their code in
// midiResult.
TEST_F(MidiPortTest, OpenDeviceClosesTheHandleFirstAndStoresTheResult)
{
    const uint32_t first = state.midiOut;
    port.openDevice(kMidiMapper);
    ASSERT_EQ(backend.messages().size(), 2u);
    EXPECT_EQ(backend.messages()[0].kind, Kind::Close);
    EXPECT_EQ(backend.messages()[0].handle, first);
    EXPECT_EQ(backend.messages()[1].kind, Kind::Open);
    EXPECT_EQ(state.midiResult, 0);
    EXPECT_NE(state.midiOut, first);

    backend.setOpenResult(1, mmresult::kAllocated);
    port.openDevice(1);
    EXPECT_EQ(state.midiResult, mmresult::kAllocated);
    port.openDevice(7);
    EXPECT_EQ(state.midiResult, mmresult::kBadDeviceId);
}

// A fresh state has handle 0, so the first open still closes it and gets kInvalidHandle, but
// midiResult ends as the open's 0: the open's result overwrites the close's.
TEST_F(MidiPortTest, FirstOpenClosesHandleZeroAndKeepsTheOpenResult)
{
    PlayerState fresh;
    RecordingMidiBackend recorder;
    MidiPort freshPort(fresh, recorder);
    freshPort.openDevice(kMidiMapper);
    EXPECT_EQ(recorder.messages()[0].kind, Kind::Close);
    EXPECT_EQ(recorder.messages()[0].handle, 0u);
    EXPECT_EQ(recorder.messages()[0].result, mmresult::kInvalidHandle);
    EXPECT_EQ(fresh.midiResult, 0);
    EXPECT_NE(fresh.midiOut, 0u);
}

// Closing leaves midiOut unchanged, so a second close reuses the stale handle and stores
// kInvalidHandle.
TEST_F(MidiPortTest, CloseDeviceStoresTheResultAndKeepsTheHandle)
{
    const uint32_t handle = state.midiOut;
    port.closeDevice();
    EXPECT_EQ(state.midiResult, 0);
    EXPECT_EQ(state.midiOut, handle);
    port.closeDevice();
    EXPECT_EQ(state.midiResult, mmresult::kInvalidHandle);
}

// For each of the three reset kinds, sendSysEx returns an empty string, resets the device first
// and then sends the message as one long message holding every byte from the opening F0 to the
// closing F7.
TEST_F(MidiPortTest, EachResetGoesOutWholeAfterTheDeviceReset)
{
    const std::vector<std::vector<uint8_t>> expected{
        {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
        {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
        {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
    };
    for (int16_t kind = 0; kind < 3; ++kind) {
        backend.clear();
        EXPECT_EQ(port.sendSysEx(resetMessage(kind)), "");
        ASSERT_EQ(backend.messages().size(), 2u) << kind;
        EXPECT_EQ(backend.messages()[0].kind, Kind::Reset);
        EXPECT_EQ(backend.messages()[1].kind, Kind::Long);
        EXPECT_EQ(backend.messages()[1].bytes, expected[kind]) << kind;
        EXPECT_EQ(state.midiResult, 0);
    }
}

// Each failing step returns "Couldn't <step>, rc = <code>" and stores the code in midiResult;
// after a closed handle fails the reset, no later step is tried.
TEST_F(MidiPortTest, SysExFailuresNameTheirStepAndCode)
{
    port.closeDevice();
    EXPECT_EQ(port.sendSysEx(kGsReset), "Couldn't reset midi out, rc = 5");
    EXPECT_EQ(state.midiResult, 5);
    EXPECT_EQ(backend.messages().back().kind, Kind::Reset) << "nothing after the failed reset";

    // Reopening lets the reset pass, so the empty message fails at header preparation instead.
    port.openDevice(kMidiMapper);
    EXPECT_EQ(port.sendSysEx({}), "Couldn't prepare midi-out header, rc = 11");

    backend.setLongMessageResult(mmresult::kNoMemory);
    EXPECT_EQ(port.sendSysEx(kXgSystemOn), "Couldn't send long message, rc = 7");
    EXPECT_EQ(state.midiResult, 7);
}
