/*
 * Tests the Settings window's MIDI device menu and what follows when opening a device fails.
 * SettingsTest supplies Settings over a RecordingMidiBackend, a FakeSystem and ScriptedDialogs;
 * tests read back the recorded messages, short words, dialog requests, started programs and exit
 * codes. FailedOpenTest makes the mapper's open fail and scripts the answer before startUp, so
 * startUp meets the failure. With the answer No on family 1, the window goes on with the speaker;
 * the other parameterized cases record exit code 0, and a Yes also starts the sound settings
 * program first. openSelectedDevice and openFailureText are also called directly.
 */
#include "settings/SettingsActions.h"
#include "tests/settings/SettingsFixture.h"

namespace cantorel::test {
namespace {

using Kind = RecordingMidiBackend::Kind;

// The two failure texts differ only in what clicking NO does: continue with the speaker, or end
// the program.
const QString kFamilyOneText = QStringLiteral(
    "Couldn't open MIDI, Return Code 4, the devices may be in use, not working, or not present. Click YES to view "
    "Control Panel, Multimedia, MIDI settings, click NO to continue, using internal PC speaker for melody only.");
const QString kOtherFamilyText = QStringLiteral(
    "Couldn't open MIDI, Return Code 4, the devices may be in use, not working, or not present. Click YES to view "
    "Control Panel, Multimedia, MIDI settings, click NO to end program.");

TEST_F(SettingsTest, TheDevicesMenuListsTheMapperThenThePortsByName)
{
    // Entry 0 is the mapper and later entries are the backend's ports. A single "&" in a Qt menu
    // text marks a shortcut, so a literal one is shown as "&&".
    EXPECT_EQ(settings->device[0]->text(), QStringLiteral("MIDI Mapper"));
    EXPECT_EQ(settings->device[1]->text(), QStringLiteral("Synth A"));
    EXPECT_EQ(settings->device[2]->text(), QStringLiteral("USB && Keys")) << "an '&' of the name is shown";
    for (int entry = 0; entry < Settings::kDeviceEntries; ++entry) {
        EXPECT_EQ(settings->device[entry]->isVisible(), entry <= 2) << "entry " << entry;
        EXPECT_EQ(settings->device[entry]->isEnabled(), entry <= 2) << "entry " << entry;
    }
}

// Twelve ports are offered but the menu shows only ten of them: entry 10 shows "Port 9".
TEST(SettingsDevices, AtMostTenPortsAreListed)
{
    std::vector<std::string> names;
    for (int port = 0; port < 12; ++port)
        names.push_back("Port " + std::to_string(port));
    PlayerState state;
    RecordingMidiBackend backend(names);
    MidiPort midi(state, backend);
    RecordingSpeaker speaker;
    FakeSystem system;
    ScriptedDialogs dialogs;
    AppContext context{state, midi, speaker, system, dialogs, QStringLiteral(CANTOREL_DATA_DIR)};
    Piano piano(context);
    // Settings receives the piano through a function that returns a reference to it, not the
    // object itself.
    Settings settings(context, [&]() -> Piano& { return piano; });
    settings.fillDevices();
    EXPECT_EQ(settings.device[10]->text(), QStringLiteral("Port 9"));
    EXPECT_TRUE(settings.device[10]->isVisible());
}

TEST_F(SettingsTest, ChoosingAPortOpensItAndRestoresTheControllers)
{
    settings->List1->select(11);
    settings->Bend->setValue(100);
    settings->Modulation->setValue(3);
    settings->vol->setValue(90);
    // Clearing the recording after setting up the program and controllers leaves only what the
    // device change itself sends.
    backend.clear();

    // Entry 2 maps to device id 1, one less than the entry, because entry 0 is the mapper. After
    // close and open, exactly these three short words follow in this order, and vol is not among
    // them.
    settings->device[2]->trigger();
    EXPECT_EQ(state.deviceId, 1);
    EXPECT_TRUE(settings->device[2]->checkMark());
    EXPECT_FALSE(settings->device[0]->checkMark());
    const auto& messages = backend.messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, Kind::Close);
    EXPECT_EQ(messages[1].kind, Kind::Open);
    EXPECT_EQ(messages[1].deviceId, 1);
    EXPECT_EQ(backend.shortWords(),
              (std::vector<uint32_t>{word(0xC0, 11), word(0xB0, 1, 0), word(0xE0, 0, 64)}));
    EXPECT_EQ(settings->vol->value(), 90) << "vol keeps its value";
    EXPECT_TRUE(settings->All->checkMark());
}

TEST_F(SettingsTest, ChoosingTheOpenDeviceAgainClosesAndReopensIt)
{
    // Choosing the device that is already open still records a close and then an open of the
    // mapper.
    settings->device[0]->trigger();
    ASSERT_GE(backend.messages().size(), 2u);
    EXPECT_EQ(backend.messages()[0].kind, Kind::Close);
    EXPECT_EQ(backend.messages()[1].kind, Kind::Open);
    EXPECT_EQ(backend.messages()[1].deviceId, kMidiMapper);
    EXPECT_TRUE(settings->device[0]->checkMark()) << "the entry keeps its mark";
}

/// The Settings window whose start-up finds the built-in synthesizer failing to open.
class FailedOpenTest : public SettingsTest {
protected:
    explicit FailedOpenTest(uint32_t family, MessageAnswer answer)
        : SettingsTest(family)
        , answer_(answer)
    {
    }

    // The piano and settings are rebuilt here so that the open result and the scripted answer are
    // in place before startUp opens the device and asks.
    void SetUp() override
    {
        piano = std::make_unique<Piano>(context);
        settings = std::make_unique<Settings>(context, [this]() -> Piano& { return *piano; });
        backend.setOpenResult(kMidiMapper, mmresult::kAllocated);
        dialogs.answerMessage(answer_);
        settings->startUp();
    }

    std::vector<Kind> kinds() const
    {
        // Keeps only the message kinds, so tests can compare the order of closes and opens.
        std::vector<Kind> result;
        for (const auto& message : backend.messages())
            result.push_back(message.kind);
        return result;
    }

private:
    MessageAnswer answer_;
};

class SpeakerFallbackTest : public FailedOpenTest {
protected:
    // Family 1 with the answer No is the one case where the process carries on with the speaker.
    SpeakerFallbackTest() : FailedOpenTest(1, MessageAnswer::No) {}
};

TEST_F(SpeakerFallbackTest, NoOnFamilyOneGoesOnWithTheSpeaker)
{
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].text, kFamilyOneText);
    EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("Cantorel"));
    EXPECT_EQ(dialogs.requests()[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(system.exitCodes.empty());
    EXPECT_TRUE(system.starts.empty());
    EXPECT_EQ(settings->midiFailed(), kTrue);
    EXPECT_EQ(state.speakerMode, kTrue);
    EXPECT_FALSE(settings->List1->isEnabled());
    EXPECT_FALSE(settings->midi_devices->menuAction()->isVisible());
    EXPECT_FALSE(settings->SysExOption->menuAction()->isVisible());
    EXPECT_TRUE(settings->Internal->checkMark());
    EXPECT_FALSE(settings->All->checkMark());
    // 100 short words are recorded: a sweep of 99 note-offs, then start-up's program 0.
    EXPECT_EQ(backend.shortWords().size(), 99u + 1u) << "the note-off sweep, then start-up's program 0";
    EXPECT_EQ(state.channel, 0);
    EXPECT_EQ(state.testBase, 60);
}

TEST_F(SpeakerFallbackTest, ExternalSpeakersThenAnswersWithTheSpeakerError)
{
    dialogs.clear();
    // After the fallback, external speakers are refused with a Speaker Error dialog, and speaker
    // mode stays on.
    settings->All->trigger();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("Speaker Error"));
    EXPECT_EQ(dialogs.requests()[0].text,
              QStringLiteral("MIDI test failed, only the internal PC speaker is available if it exists."));
    EXPECT_EQ(dialogs.requests()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(state.speakerMode, kTrue);
    EXPECT_TRUE(settings->Internal->checkMark());
    EXPECT_FALSE(settings->List1->isEnabled());
}

TEST_F(SpeakerFallbackTest, TheResetButtonStillTriesAndReportsTheInvalidHandle)
{
    dialogs.clear();
    settings->Reset->click();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    // Reset still calls the backend, reports return code 5, and leaves List1 at index 0.
    EXPECT_EQ(dialogs.requests()[0].text, QStringLiteral("Couldn't reset midi out, rc = 5"));
    EXPECT_EQ(settings->List1->selectedIndex(), 0);
}

struct FailureCase {
    const char* name;
    uint32_t family;
    MessageAnswer answer;
    QString text;
    // True when the answer was Yes, which starts the sound settings program before the end.
    bool settingsStarted;
};

class FailureDialogTest : public FailedOpenTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    // GetParam can be called in the constructor, since gtest sets the parameter before building
    // the fixture.
    FailureDialogTest() : FailedOpenTest(GetParam().family, GetParam().answer) {}
};

TEST_P(FailureDialogTest, EndsTheProcessAfterTheAnswer)
{
    const FailureCase& row = GetParam();
    ASSERT_FALSE(dialogs.requests().empty());
    EXPECT_EQ(dialogs.requests()[0].text, row.text);
    EXPECT_EQ(system.exitCodes, std::vector<int>{0});
    if (row.settingsStarted) {
        ASSERT_EQ(system.starts.size(), 1u);
        EXPECT_EQ(system.starts[0].program, QStringLiteral("pavucontrol"));
        EXPECT_EQ(system.starts[0].arguments, QStringList{QStringLiteral("--tab=3")});
        // With Yes, the device is closed a second time before the end; with No, the recording
        // stops after the failed open.
        EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Close, Kind::Open, Kind::Close}))
            << "the device is closed before the end";
    } else {
        EXPECT_TRUE(system.starts.empty());
        EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Close, Kind::Open}));
    }
    EXPECT_TRUE(backend.shortWords().empty()) << "nothing runs after the end of the process";
}

// Both family 2 and family 3 get the text that ends the program.
INSTANTIATE_TEST_SUITE_P(
    Families, FailureDialogTest,
    ::testing::Values(FailureCase{"FamilyOneYes", 1, MessageAnswer::Yes, kFamilyOneText, true},
                      FailureCase{"FamilyTwoYes", 2, MessageAnswer::Yes, kOtherFamilyText, true},
                      FailureCase{"FamilyTwoNo", 2, MessageAnswer::No, kOtherFamilyText, false},
                      FailureCase{"FamilyThreeNo", 3, MessageAnswer::No, kOtherFamilyText, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsDevices, YesSaysSoWhenTheSoundSettingsCannotStart)
{
    PlayerState state;
    RecordingMidiBackend backend;
    MidiPort midi(state, backend);
    // The constructor argument here selects family 2, and setProgramsStart(false) makes starting
    // the sound settings fail.
    FakeSystem system(2);
    system.setProgramsStart(false);
    ScriptedDialogs dialogs;
    dialogs.answerMessage(MessageAnswer::Yes);
    backend.setOpenResult(3, mmresult::kBadDeviceId);
    Flag midiFailed = kFalse;

    // The failed open leaves deviceId set to 3. A second dialog reports that the settings program
    // could not start, and then the process ends with 0.
    EXPECT_EQ(openSelectedDevice(3, state, midi, dialogs, system, midiFailed), DeviceOpen::ProcessEnded);
    EXPECT_EQ(midiFailed, kTrue);
    EXPECT_EQ(state.deviceId, 3);
    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_TRUE(dialogs.requests()[0].text.startsWith(QStringLiteral("Couldn't open MIDI, Return Code 2, ")));
    EXPECT_TRUE(dialogs.requests()[1].text.contains(QStringLiteral("pavucontrol")));
    EXPECT_EQ(system.exitCodes, std::vector<int>{0});
}

class OtherFamilyTest : public SettingsTest {
protected:
    OtherFamilyTest() : SettingsTest(2) {}
};

// Family 2 shows only external speakers; choosing it sets no check mark, reaches no speaker and
// opens no dialog.
TEST_F(OtherFamilyTest, OnlyExternalSpeakersIsShownAndItDoesNothing)
{
    EXPECT_FALSE(settings->Internal->isVisible());
    EXPECT_TRUE(settings->All->isVisible());
    EXPECT_FALSE(settings->All->checkMark()) << "the entry never gets a check mark";
    settings->All->trigger();
    EXPECT_FALSE(settings->All->checkMark());
    EXPECT_TRUE(speaker.calls().empty());
    EXPECT_TRUE(dialogs.requests().empty());
}

TEST(SettingsDevices, TheFailureTextFollowsTheFamily)
{
    // The first argument is the return code placed in the text and the second picks the family's
    // ending; for example, 68 with family 2 gives "Return Code 68".
    EXPECT_EQ(openFailureText(4, 1), kFamilyOneText);
    EXPECT_EQ(openFailureText(4, 2), kOtherFamilyText);
    EXPECT_EQ(openFailureText(4, 3), kOtherFamilyText);
    EXPECT_TRUE(openFailureText(68, 2).startsWith(QStringLiteral("Couldn't open MIDI, Return Code 68, ")));
}

} // namespace
} // namespace cantorel::test
