/*
 * Checks the RtMidi port backend without depending on which ports the machine has. Listing must
 * give the same result twice. Ids outside the listed range are refused with kBadDeviceId, and the
 * caller's handle is left alone. Every call on a handle that was never opened gives
 * kInvalidHandle. A table checks shortMessageLength for sample status bytes.
 */
#include "platform/RtMidiBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace cantorel {
namespace {

// This machine may have no ALSA sequencer and no JACK server: listing still works, and ports
// beyond the list do not open.
TEST(RtMidiBackend, ListsWhateverPortsExistAndRefusesOthers)
{
    RtMidiBackend backend;
    const std::vector<std::string> names = backend.deviceNames();
    EXPECT_EQ(backend.deviceNames(), names) << "listing twice gives the same ports";
    // The port count, five past it, -1 and -2 all lie outside the list; with no ports at all, even
    // id 0 is tested.
    for (int32_t id : {static_cast<int32_t>(names.size()), static_cast<int32_t>(names.size()) + 5, -1, -2}) {
        uint32_t handle = 42;
        EXPECT_EQ(backend.open(id, handle), mmresult::kBadDeviceId) << id;
        // A refused open must not write the out-parameter, so the sentinel 42 survives.
        EXPECT_EQ(handle, 42u);
    }
}

TEST(RtMidiBackend, OpenWithoutListingFirstChecksTheId)
{
    // A fresh backend with no deviceNames call still checks the id.
    RtMidiBackend backend;
    uint32_t handle = 0;
    EXPECT_EQ(backend.open(1000, handle), mmresult::kBadDeviceId);
}

TEST(RtMidiBackend, CallsOnHandlesThatAreNotOpenGiveInvalidHandle)
{
    RtMidiBackend backend;
    const std::array<uint8_t, 6> gmReset{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    for (uint32_t handle : {0u, 1u, 0xFFFFFFFFu}) {
        EXPECT_EQ(backend.close(handle), mmresult::kInvalidHandle);
        EXPECT_EQ(backend.shortMessage(handle, 0x643C90), mmresult::kInvalidHandle);
        EXPECT_EQ(backend.longMessage(handle, gmReset), mmresult::kInvalidHandle);
        EXPECT_EQ(backend.reset(handle), mmresult::kInvalidHandle);
    }
}

struct StatusLength {
    uint8_t status;
    int length;

    friend void PrintTo(const StatusLength& row, std::ostream* out)
    {
        *out << "status 0x" << std::hex << static_cast<int>(row.status) << std::dec << " -> " << row.length;
    }
};

class RtMidiMessageLength : public ::testing::TestWithParam<StatusLength> {};

TEST_P(RtMidiMessageLength, FollowsTheStatusByte)
{
    EXPECT_EQ(RtMidiBackend::shortMessageLength(GetParam().status), GetParam().length);
}

// Channel statuses take 3 bytes, except program change and channel pressure (0xC0–0xDF), which
// take 2. 0xF0, 0xF7 and data bytes below 0x80 give 0.
INSTANTIATE_TEST_SUITE_P(Statuses, RtMidiMessageLength,
    ::testing::Values(StatusLength{0x80, 3}, StatusLength{0x9F, 3}, StatusLength{0xA0, 3}, StatusLength{0xB5, 3},
                      StatusLength{0xC0, 2}, StatusLength{0xCF, 2}, StatusLength{0xD3, 2}, StatusLength{0xE0, 3},
                      StatusLength{0xF1, 2}, StatusLength{0xF2, 3}, StatusLength{0xF3, 2}, StatusLength{0xF6, 1},
                      StatusLength{0xF8, 1}, StatusLength{0xFF, 1}, StatusLength{0xF0, 0}, StatusLength{0xF7, 0},
                      StatusLength{0x00, 0}, StatusLength{0x7F, 0}));

} // namespace
} // namespace cantorel
