/*
 * Checks the Reset MIDI entries and button of the Settings window against the recording backend of
 * the SettingsTest fixture. Each reset is expected to send a device reset, then one long message
 * to the open output, then short words that send the selected instrument again and put the list
 * and any slider away from its default back. After a reset, exactly one of the three RstSysEx
 * entries carries the check mark.
 */
#include "sound/SysExMessages.h"
#include "tests/settings/SettingsFixture.h"

namespace cantorel::test {
namespace {

using Kind = RecordingMidiBackend::Kind;

// Reads the marks in menu order, so index 0 is the GeneralMidi entry, 1 RolandGs and 2 YamahaXg,
// the same indexes ResetCase::kind uses.
std::vector<bool> checkMarks(const Settings& settings)
{
    std::vector<bool> marks;
    for (MenuEntry* entry : settings.RstSysEx)
        marks.push_back(entry->checkMark());
    return marks;
}

// One row per reset entry: kind is both the RstSysEx index to trigger and the value expected in
// state.resetKind, and bytes is the exact long message expected for it.
struct ResetCase {
    const char* name;
    int kind;
    std::vector<uint8_t> bytes;
};

class ResetMenuTest : public SettingsTest, public ::testing::WithParamInterface<ResetCase> {};

// The fixture starts on instrument 0 with every slider at its default, so the only short word left
// is program 0 sent again on channel one.
TEST_P(ResetMenuTest, SendsTheMessageAsOneLongMessageAfterTheDeviceReset)
{
    const ResetCase& row = GetParam();
    settings->RstSysEx[static_cast<size_t>(row.kind)]->trigger();
    const auto& messages = backend.messages();
    // Asserted before indexing, so a reset that sends fewer messages fails here instead of reading
    // past the end.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, Kind::Reset);
    EXPECT_EQ(messages[1].kind, Kind::Long);
    EXPECT_EQ(messages[1].bytes, row.bytes);
    EXPECT_EQ(messages[1].handle, state.midiOut);
    EXPECT_EQ(state.resetKind, row.kind);
    // Exactly one mark is expected, on the triggered entry; the other two must be cleared.
    std::vector<bool> expected(3, false);
    expected[static_cast<size_t>(row.kind)] = true;
    EXPECT_EQ(checkMarks(*settings), expected);
    EXPECT_EQ(backend.shortWords(), std::vector<uint32_t>{word(0xC0, 0)})
        << "the selected instrument is sent again, and nothing else is away from its default";
}

// The last argument turns each row's name into the test's name, so a failing kind shows up by
// name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ResetMenuTest,
    ::testing::Values(ResetCase{"GeneralMidi", 0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
                      ResetCase{"RolandGs", 1, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
                      ResetCase{"YamahaXg", 2, {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}}),
    [](const auto& info) { return std::string(info.param.name); });

// Triggering entry 2 and then entry 0 leaves only entry 0 marked, so each reset moves the mark
// rather than adding one.
TEST_F(SettingsTest, NoResetEntryIsMarkedBeforeTheFirstReset)
{
    EXPECT_EQ(checkMarks(*settings), (std::vector<bool>{false, false, false}));
    settings->RstSysEx[2]->trigger();
    settings->RstSysEx[0]->trigger();
    EXPECT_EQ(checkMarks(*settings), (std::vector<bool>{true, false, false}));
}

// After the reset, the words are Vibes sent again (0xC0 | 11 << 8), then the list's return to
// instrument 0, then the bend back to its centre, word(0xE0, 0, 64) = 0x4000E0. The volume at 90
// sends nothing and only puts the velocity back to 127.
TEST_F(SettingsTest, TheResetWithVibesAndTheBendAtOneHundredRestoresTheDefaultsInOrder)
{
    settings->List1->select(11);
    settings->Bend->setValue(100);
    settings->vol->setValue(90);
    backend.clear();

    settings->RstSysEx[0]->trigger();
    EXPECT_EQ(backend.shortWords(), (std::vector<uint32_t>{word(0xC0, 11), word(0xC0, 0), word(0xE0, 0, 64)}));
    EXPECT_EQ(settings->List1->selectedIndex(), 0);
    EXPECT_EQ(settings->List1->currentItem()->text(), QStringLiteral("GrandPno"));
    EXPECT_EQ(settings->vol->value(), 127);
    EXPECT_EQ(state.velocity, 127);
}

// The sliders were moved as chorus, reverb, bend and modulation, yet they come back as modulation
// (controller 1), bend, reverb (91) and chorus (93), so the reset keeps its own order whatever
// order they were changed in.
TEST_F(SettingsTest, EverySliderAwayFromItsDefaultIsSentBackInOrder)
{
    settings->Chorus->setValue(9);
    settings->Reverb->setValue(8);
    settings->Bend->setValue(7);
    settings->Modulation->setValue(6);
    backend.clear();

    settings->RstSysEx[1]->trigger();
    EXPECT_EQ(backend.shortWords(), (std::vector<uint32_t>{word(0xC0, 0), word(0xB0, 1, 0), word(0xE0, 0, 64),
                                                           word(0xB0, 91, 0), word(0xB0, 93, 0)}));
}

// Entry 2 was the last reset chosen, yet the button still sends the GeneralMidi message, sets
// resetKind to 0 and moves the mark to entry 0.
TEST_F(SettingsTest, TheResetButtonAlwaysSendsGeneralMidiAndGivesCloseTheFocus)
{
    settings->showSettings();
    settings->RstSysEx[2]->trigger();
    settings->List1->select(5);
    settings->Reset->setFocus();
    backend.clear();

    settings->Reset->click();
    const auto& messages = backend.messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, Kind::Reset);
    EXPECT_EQ(messages[1].bytes, std::vector<uint8_t>(kGeneralMidiSystemOn.begin(), kGeneralMidiSystemOn.end()));
    EXPECT_EQ(state.resetKind, 0);
    EXPECT_EQ(checkMarks(*settings), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(backend.shortWords(), (std::vector<uint32_t>{word(0xC0, 5), word(0xC0, 0)}));
    EXPECT_EQ(settings->focusWidget(), settings->Close);
}

// A failing long message is reported once in an Ok box titled Cantorel that shows the code in its
// text. The restoring words still follow, and state.midiResult keeps the failure code.
TEST_F(SettingsTest, AFailedStepIsShownAndTheListAndSlidersAreStillRestored)
{
    settings->List1->select(11);
    settings->Reverb->setValue(30);
    backend.setLongMessageResult(mmresult::kNoMemory);
    backend.clear();

    settings->RstSysEx[1]->trigger();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].text, QStringLiteral("Couldn't send long message, rc = 7"));
    EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("Cantorel"));
    EXPECT_EQ(dialogs.requests()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(backend.shortWords(), (std::vector<uint32_t>{word(0xC0, 11), word(0xC0, 0), word(0xB0, 91, 0)}));
    EXPECT_EQ(state.midiResult, mmresult::kNoMemory);
}

} // namespace
} // namespace cantorel::test
