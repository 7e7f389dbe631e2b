/*
 * Drives the Settings window through its widgets, menu entries and timers, then checks what
 * reached the recording MIDI backend, the speaker, the scripted dialogs, the fake system and the
 * Piano window. Most tests use the SettingsTest fixture, which clears what start-up sent, so each
 * expected list of short words holds only what the step under test sent; word() packs a status and
 * its data bytes into the same form shortWords() returns. The play tests first open a song in the
 * Piano through its open dialog, then check how the tempo and speaker switches stop and restart
 * its timers. The last test checks MenuEntry on its own, outside any window.
 */
#include "sound/Tables.h"
#include "tests/settings/SettingsFixture.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <set>

namespace cantorel::test {
namespace {

using Kind = RecordingMidiBackend::Kind;

// Start-up picks the kMidiMapper device with device entry 0 marked, channel 0, first note 60,
// velocity 127, the first instrument and the All entry rather than Internal; 1185 twips is the
// height the black test key returns to after a release.
TEST_F(SettingsTest, StartUpPlaysTheGrandPianoOnChannelOneFromNoteSixty)
{
    EXPECT_TRUE(settings->isHidden());
    EXPECT_EQ(state.deviceId, kMidiMapper);
    EXPECT_EQ(state.channel, 0);
    EXPECT_TRUE(settings->chan[0]->checkMark());
    EXPECT_EQ(state.testBase, 60);
    EXPECT_EQ(state.velocity, 127);
    EXPECT_EQ(settings->List1->selectedIndex(), 0);
    EXPECT_TRUE(settings->device[0]->checkMark());
    EXPECT_TRUE(settings->All->checkMark());
    EXPECT_EQ(settings->testKeyHeight(), 1185);
    EXPECT_FALSE(settings->ChannelOption->menuAction()->isVisible()) << "the Channels menu is never shown";
    EXPECT_TRUE(settings->Internal->isVisible());
}

// Uses a state and backend of its own, because the fixture clears what start-up sent. Start-up
// closes the device before opening it and then sends one program change, 0xC0 with program 0.
TEST_F(SettingsTest, StartUpSendsOnlyProgramZeroAfterTheOpen)
{
    PlayerState fresh;
    RecordingMidiBackend freshBackend;
    MidiPort freshMidi{fresh, freshBackend};
    AppContext freshContext{fresh, freshMidi, speaker, system, dialogs, QStringLiteral(CANTOREL_DATA_DIR)};
    Piano freshPiano(freshContext);
    Settings window(freshContext, [&]() -> Piano& { return freshPiano; });
    window.startUp();

    std::vector<RecordingMidiBackend::Kind> kinds;
    for (const auto& message : freshBackend.messages())
        kinds.push_back(message.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Close, Kind::Open, Kind::Short}));
    EXPECT_EQ(freshBackend.shortWords(), std::vector<uint32_t>{word(0xC0, 0)});
}

// The list wraps from top to bottom, so items fill each column downwards. Once the window is
// shown, counting the distinct left edges of items lying wholly inside the viewport gives the
// number of columns in view, 9, with the rest reached through the horizontal scroll bar.
TEST_F(SettingsTest, TheInstrumentListHoldsTheGeneralMidiNamesInNineGreyAndYellowColumns)
{
    ASSERT_EQ(settings->List1->count(), 128);
    EXPECT_EQ(settings->List1->item(0)->text(), QStringLiteral("GrandPno"));
    EXPECT_EQ(settings->List1->item(11)->text(), QStringLiteral("Vibes"));
    EXPECT_EQ(settings->List1->item(87)->text(), QStringLiteral("Bass &Ld"));
    EXPECT_EQ(settings->List1->item(127)->text(), QStringLiteral("Gunshot"));
    EXPECT_EQ(settings->List1->palette().color(QPalette::Base), QColor(128, 128, 128));
    EXPECT_EQ(settings->List1->palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_TRUE(settings->List1->isWrapping());
    EXPECT_EQ(settings->List1->flow(), QListView::TopToBottom);

    settings->showSettings();
    QListWidget& list = *settings->List1;
    std::set<int> visibleColumns;
    for (int i = 0; i < list.count(); ++i) {
        const QRect place = list.visualItemRect(list.item(i));
        // Both edges must be inside, so a column cut off at the right edge is not counted.
        if (place.left() >= 0 && place.right() < list.viewport()->width())
            visibleColumns.insert(place.left());
    }
    EXPECT_EQ(visibleColumns.size(), 9u);
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0) << "the other columns lie sideways";
}

// Selecting item 11 sends word(0xC0, 11) = 0x0BC0; selecting the index that is already selected
// must send no word at all.
TEST_F(SettingsTest, VibesSendsProgramElevenOnTheCurrentChannel)
{
    settings->List1->select(11);
    EXPECT_EQ(backend.shortWords(), std::vector<uint32_t>{word(0xC0, 11)});

    backend.clear();
    settings->List1->select(11);
    EXPECT_TRUE(backend.shortWords().empty()) << "the same selection again sends nothing";
}

// The click goes through the viewport at the centre of item 2, so the mouse path, rather than
// select(), has to send the program change.
TEST_F(SettingsTest, ClickingAnInstrumentSendsItsProgram)
{
    settings->showSettings();
    QListWidget& list = *settings->List1;
    const QRect place = list.visualItemRect(list.item(2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(backend.shortWords(), std::vector<uint32_t>{word(0xC0, 2)});
}

// slider is a pointer to member, so one row can pick any of the window's scroll bars; velocity is
// state.velocity expected after the change.
struct SliderCase {
    const char* name;
    ChangeScrollBar* Settings::*slider;
    int value;
    std::vector<uint32_t> words;
    int16_t velocity;
};

class SliderTest : public SettingsTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderTest, EachChangeSendsItsMessage)
{
    const SliderCase& row = GetParam();
    (settings.get()->*row.slider)->setValue(row.value);
    // Only the words of this one change are expected, since the fixture cleared everything before.
    EXPECT_EQ(backend.shortWords(), row.words);
    EXPECT_EQ(state.velocity, row.velocity);
}

// Reverb 5 gives word(0xB0, 91, 5) = 0xB0 | 0x5B00 | 0x050000 = 0x055BB0. The bend puts the slider
// value in the second data byte with the first one zero, so 127 gives 0x7F00E0. 64 is the bend's
// start value, so no word is expected, and the volume only sets the velocity.
INSTANTIATE_TEST_SUITE_P(
    Sliders, SliderTest,
    ::testing::Values(SliderCase{"BendTop", &Settings::Bend, 127, {0x7F00E0}, 127},
                      SliderCase{"BendBottom", &Settings::Bend, 0, {0x0000E0}, 127},
                      SliderCase{"BendCentreUnchanged", &Settings::Bend, 64, {}, 127},
                      SliderCase{"Modulation", &Settings::Modulation, 100, {0x6401B0}, 127},
                      SliderCase{"Reverb", &Settings::Reverb, 5, {0x055BB0}, 127},
                      SliderCase{"Chorus", &Settings::Chorus, 127, {0x7F5DB0}, 127},
                      SliderCase{"VolumeOnlySetsTheVelocity", &Settings::vol, 90, {}, 90}),
    [](const auto& info) { return std::string(info.param.name); });

// Inverted appearance on a vertical bar puts 127 at the top; the volume starts at its top and the
// bend at its centre.
TEST_F(SettingsTest, SlidersRunFromZeroAtTheBottomToOneHundredTwentySevenAtTheTop)
{
    for (ChangeScrollBar* slider : {settings->vol, settings->Modulation, settings->Bend, settings->Reverb,
                                    settings->Chorus}) {
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 127);
        EXPECT_EQ(slider->orientation(), Qt::Vertical);
        EXPECT_TRUE(slider->invertedAppearance()) << "the top is 127";
    }
    EXPECT_EQ(settings->vol->value(), 127);
    EXPECT_EQ(settings->Bend->value(), 64);
}

// With the first note at 60, key 1 plays note 61 at the start velocity 127. While pressed, its
// height drops from 1185 to 1175 twips and it gets border style 1; the release sends 0x80 with
// note 61 and a zero velocity, and restores both.
TEST_F(SettingsTest, TestKeyOnePressedSoundsNoteSixtyOneAndSinksTenTwips)
{
    Label& key = *settings->Key[1];
    sendMouse(key, QEvent::MouseButtonPress);
    EXPECT_EQ(backend.shortWords(), std::vector<uint32_t>{word(0x90, 61, 127)});
    EXPECT_EQ(key.twipsGeometry().height, 1175.0f);
    EXPECT_EQ(key.borderStyle(), 1);

    sendMouse(key, QEvent::MouseButtonRelease);
    EXPECT_EQ(backend.shortWords(), (std::vector<uint32_t>{word(0x90, 61, 127), word(0x80, 61)}));
    EXPECT_EQ(key.twipsGeometry().height, 1185.0f);
    EXPECT_EQ(key.borderStyle(), 0);
}

// Key 11 plays note 60 + 11 = 71. A white key's height stays at 2175 twips while pressed, though
// its border still changes, and the right button plays as the left does.
TEST_F(SettingsTest, WhiteTestKeysKeepTheirHeightAndAnyButtonPlays)
{
    Label& key = *settings->Key[11];
    sendMouse(key, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(backend.shortWords(), std::vector<uint32_t>{word(0x90, 71, 127)});
    EXPECT_EQ(key.twipsGeometry().height, 2175.0f);
    EXPECT_EQ(key.borderStyle(), 1);
    sendMouse(key, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(key.borderStyle(), 0);
}

// With the first note at 100, key 0 lies outside the piano, so the speaker is switched on with -1
// Hz and then off, and no MIDI word is sent. Back at 60, key 9 sounds note 69 at the frequency
// noteToSpeakerHz gives.
TEST_F(SettingsTest, TestKeysInSpeakerModeSoundTheSpeakerAndPassMinusOneOutsideThePiano)
{
    state.speakerMode = kTrue;
    state.testBase = 100;
    sendMouse(*settings->Key[0], QEvent::MouseButtonPress);
    sendMouse(*settings->Key[0], QEvent::MouseButtonRelease);
    ASSERT_EQ(speaker.calls().size(), 2u);
    EXPECT_EQ(speaker.calls()[0].kind, RecordingSpeaker::Kind::On);
    EXPECT_EQ(speaker.calls()[0].hz, -1.0f);
    EXPECT_EQ(speaker.calls()[1].kind, RecordingSpeaker::Kind::Off);
    EXPECT_TRUE(backend.shortWords().empty());

    state.testBase = 60;
    speaker.clear();
    sendMouse(*settings->Key[9], QEvent::MouseButtonPress);
    EXPECT_EQ(speaker.calls().at(0).hz, static_cast<float>(noteToSpeakerHz(69)));
}

// Left edges in twips for the twelve keys in order; a width of 315 twips marks a black key, which
// must be drawn black while the others are white.
TEST_F(SettingsTest, TheTestKeyboardLiesAsAnOctaveWithTheBlackKeysOnTop)
{
    const std::array<float, 12> lefts{2790, 3120, 3285, 3630, 3780, 4275, 4590, 4770, 5085, 5265, 5595, 5760};
    for (size_t i = 0; i < lefts.size(); ++i) {
        EXPECT_EQ(settings->Key[i]->twipsGeometry().left, lefts[i]) << "key " << i;
        const bool black = settings->Key[i]->twipsGeometry().width == 315.0f;
        EXPECT_EQ(settings->Key[i]->backColor(), black ? QColor(Qt::black) : QColor(Qt::white)) << "key " << i;
    }
    QWidget* client = settings->Key[1]->parentWidget();
    // Two pixels inside the bottom-left corner of key 1 lie over a white key as well, so childAt
    // finding key 1 there shows the black key is stacked above it.
    const QPoint overlap = settings->Key[1]->geometry().bottomLeft() + QPoint(2, -2);
    EXPECT_EQ(client->childAt(overlap), settings->Key[1]) << "a black key covers the white key under it";
}

// answer is the typed text; testBase is the first note expected afterwards, the start value 60
// wherever the answer is refused.
struct RangeCase {
    const char* name;
    QString answer;
    int16_t testBase;
};

class TestRangeTest : public SettingsTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TestRangeTest, AnswerSetsTheFirstNoteOnlyWhenItIsANoteFromZeroTo111)
{
    dialogs.answerInput(GetParam().answer);
    settings->base->trigger();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    const ScriptedDialogs::Request& request = dialogs.requests()[0];
    EXPECT_EQ(request.kind, ScriptedDialogs::Kind::Input);
    EXPECT_EQ(request.title, QStringLiteral("Test Keys First Note"));
    EXPECT_EQ(request.text, QStringLiteral("Enter the new first note for the test keyboard (0 - 111)"));
    // The default answer offered is the current first note, 60 after start-up.
    EXPECT_EQ(request.defaultText, QStringLiteral("60"));
    EXPECT_EQ(state.testBase, GetParam().testBase);
}

INSTANTIATE_TEST_SUITE_P(Answers, TestRangeTest,
                         ::testing::Values(RangeCase{"FortyEight", "48", 48}, RangeCase{"Highest", "111", 111},
                                           RangeCase{"AboveTheRange", "112", 60},
                                           RangeCase{"BelowTheRange", "-1", 60},
                                           RangeCase{"Text", "la", 60}, RangeCase{"Empty", "", 60},
                                           RangeCase{"HalfRoundsDownToEven", "12.5", 12},
                                           RangeCase{"HalfRoundsUpToEven", "13.5", 14},
                                           RangeCase{"Blanks", " 0 ", 0},
                                           RangeCase{"NearlyBelow", "-0.4", 0},
                                           RangeCase{"Huge", "1e300", 60},
                                           RangeCase{"NotANumber", "nan", 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// close() returns false and the window ends up hidden. A typed character hides the window before
// the list can act on it, so the V key neither moves the selection nor sends a word, while Shift,
// which types no character, leaves the window open.
TEST_F(SettingsTest, CloseTheCloseBoxAndATypedCharacterOnlyHideTheWindow)
{
    settings->showSettings();
    settings->Close->click();
    EXPECT_TRUE(settings->isHidden());

    settings->showSettings();
    EXPECT_FALSE(settings->close()) << "the close box does not close the window";
    EXPECT_TRUE(settings->isHidden());

    settings->showSettings();
    settings->List1->setFocus();
    backend.clear();
    QTest::keyClick(settings->List1, Qt::Key_V);
    EXPECT_TRUE(settings->isHidden());
    EXPECT_EQ(settings->List1->selectedIndex(), 0) << "the key does not pick an instrument";
    EXPECT_TRUE(backend.shortWords().empty());

    settings->showSettings();
    QTest::keyClick(settings->Close, Qt::Key_Shift);
    EXPECT_TRUE(settings->isVisible()) << "a key without a character leaves it open";
}

// choose fires one button or menu entry; tab is the single argument pavucontrol is expected to
// get.
struct ProgramCase {
    const char* name;
    std::function<void(Settings&)> choose;
    QString tab;
};

class SoundSettingsTest : public SettingsTest, public ::testing::WithParamInterface<ProgramCase> {};

// The first run must start pavucontrol once with its tab and show no dialog; once the fake system
// refuses to start programs, the same command must show one Cantorel dialog naming pavucontrol.
TEST_P(SoundSettingsTest, StartThePagesOfTheDesktopSoundSettings)
{
    GetParam().choose(*settings);
    ASSERT_EQ(system.starts.size(), 1u);
    EXPECT_EQ(system.starts[0].program, QStringLiteral("pavucontrol"));
    EXPECT_EQ(system.starts[0].arguments, QStringList{GetParam().tab});
    EXPECT_TRUE(dialogs.requests().empty());

    system.setProgramsStart(false);
    GetParam().choose(*settings);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_TRUE(dialogs.requests()[0].text.contains(QStringLiteral("pavucontrol")));
    EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("Cantorel"));
}

// The Show Volume button and the volume menu entry open the same tab.
INSTANTIATE_TEST_SUITE_P(
    Commands, SoundSettingsTest,
    ::testing::Values(ProgramCase{"ShowVolumeButton", [](Settings& s) { s.VolSet->click(); }, "--tab=1"},
                      ProgramCase{"VolumeControls", [](Settings& s) { s.showvol->trigger(); }, "--tab=1"},
                      ProgramCase{"MidiSettings", [](Settings& s) { s.showmidi->trigger(); }, "--tab=3"},
                      ProgramCase{"AudioDevices", [](Settings& s) { s.showaudio->trigger(); }, "--tab=5"}),
    [](const auto& info) { return std::string(info.param.name); });

// The button and the menu entry each emit keyMapRequested once, so two signals are counted.
TEST_F(SettingsTest, KeyboardMapAndKeyMapAskForTheKeyMapWindow)
{
    QSignalSpy asked(settings.get(), &Settings::keyMapRequested);
    settings->ShowMap->click();
    settings->showkeymap->trigger();
    EXPECT_EQ(asked.count(), 2);
}

// The button shows the Piano's song key dialog and moves the focus to Close, while the menu entry
// shows it but leaves the focus where it was, on the list.
TEST_F(SettingsTest, SetSongKeyShowsTheSongKeyDialog)
{
    settings->showSettings();
    settings->SetKey->setFocus();
    settings->SetKey->click();
    ASSERT_NE(piano->existingSongKeyDialog(), nullptr);
    EXPECT_TRUE(piano->existingSongKeyDialog()->isVisible());
    EXPECT_EQ(settings->focusWidget(), settings->Close);

    piano->existingSongKeyDialog()->hide();
    settings->List1->setFocus();
    settings->showkey->trigger();
    EXPECT_TRUE(piano->existingSongKeyDialog()->isVisible());
    EXPECT_EQ(settings->focusWidget(), settings->List1) << "the menu entry leaves the focus";
}

// After choosing channel 3, only entry 3 is marked, and the program and the reverb word go out
// again with status bytes on channel 3: 0xC3 and 0xB3.
TEST_F(SettingsTest, TheHiddenChannelsMenuMovesTheChannelAndResendsTheInstrument)
{
    settings->List1->select(11);
    settings->Reverb->setValue(20);
    backend.clear();
    settings->chan[3]->trigger();
    EXPECT_EQ(state.channel, 3);
    EXPECT_TRUE(settings->chan[3]->checkMark());
    EXPECT_FALSE(settings->chan[0]->checkMark());
    EXPECT_EQ(backend.shortWords(), (std::vector<uint32_t>{word(0xC3, 11), word(0xB3, 91, 0)}));
}

// Each help entry asks for its own screen, in the order Help, Trouble, MoreSongs, OrderForm,
// without sending MIDI or showing a dialog.
TEST_F(SettingsTest, TheHelpEntriesAskForTheirInformationScreens)
{
    std::vector<InfoScreen> asked;
    QObject::connect(settings.get(), &Settings::infoScreenRequested, [&](InfoScreen which) { asked.push_back(which); });
    for (MenuEntry* entry : {settings->showhelp1, settings->showhelp2, settings->showhelp3, settings->showhelp4})
        entry->trigger();
    EXPECT_EQ(asked, (std::vector<InfoScreen>{InfoScreen::Help, InfoScreen::Trouble, InfoScreen::MoreSongs,
                                               InfoScreen::OrderForm}));
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_TRUE(dialogs.requests().empty());
}

// The Channels menu is among the titles even though it is never shown. The Change timer is a
// one-second single shot that is not running before any tempo change.
TEST_F(SettingsTest, TheWindowAndItsMenusAreAsDesigned)
{
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("MIDI Settings and Song Key Selection"));
    std::vector<QString> titles;
    for (QAction* action : settings->menus->actions())
        titles.push_back(action->text());
    EXPECT_EQ(titles, (std::vector<QString>{"Devices", "Speaker", "Channels", "Test Range", "Reset MIDI", "Settings",
                                            "Tempo", "Help"}));
    EXPECT_EQ(settings->Close->text(), QStringLiteral("Close"));
    EXPECT_EQ(settings->Reset->text(), QStringLiteral("Reset MIDI"));
    EXPECT_EQ(settings->Label6->text(), QStringLiteral("SOUND TEST KEYBOARD"));
    EXPECT_EQ(settings->Label3->text(), QStringLiteral("Pitch"));
    EXPECT_EQ(settings->Label3->twipsGeometry().left, 1080.0f);
    EXPECT_EQ(settings->Change->interval(), 1000);
    EXPECT_TRUE(settings->Change->isSingleShot());
    EXPECT_FALSE(settings->Change->isActive());
}

// ---- Tempo and speaker ----

class SettingsPlayTest : public SettingsTest {
protected:
    // Writes the song text to song.ppr in the temporary folder and answers the Piano's open dialog
    // with that path. Clearing the dialogs afterwards keeps the open request out of the test's own
    // checks.
    void openSong(const char* text)
    {
        const std::string path = folder.file("song.ppr").string();
        std::ofstream(path, std::ios::binary) << text;
        dialogs.answerOpenFile(QString::fromStdString(path));
        piano->onOpenerClick();
        dialogs.clear();
    }

    TempFolder folder;
};

// Tempo 300 gives the Rythm timer its interval; Faster sets the offset to -15, stops Rythm with an
// interval of 285 and starts Change. onChangeTimer is called directly to restart the song without
// waiting. Faster and Slower share one mark, and a second Slower keeps the offset at 15 rather
// than 30.
TEST_F(SettingsPlayTest, FasterAndSlowerPauseTheSongForTheChangeTimer)
{
    openSong("[0]\nTempo=300\nLength=50\n");
    piano->onPlayClick();
    settings->Faster->trigger();
    EXPECT_TRUE(settings->Faster->checkMark());
    EXPECT_FALSE(settings->Slower->checkMark());
    EXPECT_EQ(state.tempoOffset, -15);
    EXPECT_FALSE(piano->Rythm->isActive());
    EXPECT_EQ(piano->Rythm->interval(), 285);
    EXPECT_TRUE(settings->Change->isActive());

    settings->onChangeTimer();
    EXPECT_FALSE(settings->Change->isActive());
    EXPECT_TRUE(piano->Rythm->isActive());

    settings->Slower->trigger();
    EXPECT_FALSE(settings->Faster->checkMark());
    EXPECT_TRUE(settings->Slower->checkMark());
    settings->Slower->trigger();
    EXPECT_TRUE(settings->Slower->checkMark()) << "a second click keeps the mark";
    EXPECT_EQ(state.tempoOffset, 15);
    settings->onChangeTimer();
    EXPECT_EQ(piano->Rythm->interval(), 300) << "the second click within the second reloads nothing";
}

// Here the real one-second Change timer must restart Rythm, so the wait allows up to three
// seconds.
TEST_F(SettingsPlayTest, TheChangeTimerRestartsTheSongASecondLater)
{
    openSong("[0]\nTempo=300\nLength=50\n");
    piano->onPlayClick();
    settings->Faster->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return piano->Rythm->isActive(); }, 3000));
    EXPECT_FALSE(settings->Change->isActive());
}

// Switching to the speaker during play moves the song from Rythm to SpkRythm and hides the Devices
// and Reset MIDI menus while the Reset button stays. 99 note-off words are expected, the first for
// note 1 and the last for note 99; switching back to All undoes each step and ends with the
// speaker switched off.
TEST_F(SettingsPlayTest, TheSpeakerSwitchDuringPlayMovesTheSongAndBack)
{
    openSong("[0]\nTempo=300\nLength=50\n");
    piano->onPlayClick();
    backend.clear();

    settings->Internal->trigger();
    EXPECT_FALSE(piano->Rythm->isActive());
    EXPECT_TRUE(piano->SpkRythm->isActive());
    EXPECT_EQ(state.speakerMode, kTrue);
    EXPECT_TRUE(settings->Internal->checkMark());
    EXPECT_FALSE(settings->All->checkMark());
    EXPECT_FALSE(settings->List1->isEnabled());
    EXPECT_FALSE(settings->midi_devices->menuAction()->isVisible());
    EXPECT_FALSE(settings->SysExOption->menuAction()->isVisible());
    EXPECT_FALSE(settings->Reset->isHidden()) << "the button stays";
    const std::vector<uint32_t> sent = backend.shortWords();
    ASSERT_EQ(sent.size(), 99u) << "every MIDI note is switched off";
    EXPECT_EQ(sent.front(), word(0x80, 1));
    EXPECT_EQ(sent.back(), word(0x80, 99));

    settings->All->trigger();
    EXPECT_TRUE(piano->Rythm->isActive());
    EXPECT_FALSE(piano->SpkRythm->isActive());
    EXPECT_EQ(state.speakerMode, kFalse);
    EXPECT_TRUE(settings->All->checkMark());
    EXPECT_FALSE(settings->Internal->checkMark());
    EXPECT_TRUE(settings->List1->isEnabled());
    EXPECT_TRUE(settings->midi_devices->menuAction()->isVisible());
    EXPECT_TRUE(settings->SysExOption->menuAction()->isVisible());
    ASSERT_FALSE(speaker.calls().empty());
    EXPECT_EQ(speaker.calls().back().kind, RecordingSpeaker::Kind::Off);
}

// A melody started in speaker mode runs on PCSpk; switching to All stops it there and starts
// Melody.
TEST_F(SettingsPlayTest, ExternalSpeakersMovesASpeakerMelodyToMidi)
{
    openSong("[0]\nTempo=300\nLength=50\n");
    settings->Internal->trigger();
    piano->onTuneClick();
    EXPECT_TRUE(piano->PCSpk->isActive());
    settings->All->trigger();
    EXPECT_FALSE(piano->PCSpk->isActive());
    EXPECT_TRUE(piano->Melody->isActive());
}

// ---- The menu entry's check mark ----

TEST(MenuEntry, OnlyTheProgramMovesTheCheckMark)
{
    // trigger() alone neither sets the mark nor makes the entry checkable. After
    // setCheckMark(true), a trigger keeps the mark, and click fires once per trigger, two times in
    // all.
    MenuEntry entry(QStringLiteral("Faster"), nullptr);
    int clicks = 0;
    QObject::connect(&entry, &MenuEntry::click, [&] { ++clicks; });

    entry.trigger();
    EXPECT_FALSE(entry.checkMark());
    EXPECT_FALSE(entry.isChecked());
    EXPECT_FALSE(entry.isCheckable()) << "no empty check box without the mark";

    entry.setCheckMark(true);
    entry.trigger();
    EXPECT_TRUE(entry.checkMark());
    EXPECT_TRUE(entry.isChecked()) << "a click leaves the mark as it was";
    EXPECT_EQ(clicks, 2);
}

} // namespace
} // namespace cantorel::test
