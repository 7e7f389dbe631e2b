/*
 * Tests the Piano window and its on-screen keyboard, built by the PianoWindowTest fixture with a
 * recording MIDI backend, a recording speaker, a player state and scripted dialogs. The tests
 * cover how keys light and rest, and which note each key plays by mouse through MIDI or the
 * speaker. They also cover the control bar's starting state, hover colours, velocity on
 * activation, opening a roll, and the song key dialog. MIDI output is compared as packed short
 * words, and sizes as twips derived from the screen height.
 */
#include "app/Piano.h"
#include "app/controls/SystemColors.h"
#include "sound/Tables.h"
#include "tests/windows/WindowFixture.h"

#include <QMessageBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace cantorel::test {
namespace {

// Packs a short MIDI message: status 0x90 (note on) in the low byte, the note above it, then the
// velocity. Note 60 at velocity 120 gives 0x783C90.
uint32_t noteOnWord(int note, int velocity)
{
    return static_cast<uint32_t>(0x90 + note * 256 + velocity * 65536);
}

uint32_t noteOffWord(int note)
{
    // Note off, status 0x80, with velocity 0. Note 29 gives 0x1D80.
    return static_cast<uint32_t>(0x80 + note * 256);
}

float heightTwips()
{
    // Key sizes in these tests are fractions of this height.
    return static_cast<float>(screenSizeTwips().height());
}

// ---- The pressed look ----

TEST_F(PianoWindowTest, LightsAndRestsWhiteAndBlackKeys)
{
    OnScreenPiano& keys = piano->keyboard();
    // A resting black key is one tenth of the screen height tall.
    const float restingBlack = state.blackKeyHeight;
    ASSERT_EQ(restingBlack, heightTwips() * 0.1f);

    // Note 29 is white key 0 and note 87 is black key 59. The press shortens the black key by half
    // a percent of the screen height while its top stays at 70 percent.
    keys.lightKey(29);
    keys.lightKey(87);
    EXPECT_EQ(keys.WhiteKey(0).borderStyle(), 1);
    EXPECT_EQ(keys.BlackKey(59).twipsGeometry().height, restingBlack - heightTwips() * 0.005f);
    EXPECT_EQ(keys.BlackKey(59).twipsGeometry().top, heightTwips() * 0.7f) << "a pressed black key keeps its top";

    keys.unlightKey(29);
    keys.unlightKey(87);
    EXPECT_EQ(keys.WhiteKey(0).borderStyle(), 0);
    EXPECT_EQ(keys.BlackKey(59).twipsGeometry().height, restingBlack);
}

TEST_F(PianoWindowTest, NotesOutsideThePianoChangeNothing)
{
    OnScreenPiano& keys = piano->keyboard();
    // Notes up to 28 and from 89, including 0 and -1, must light and rest no key.
    for (int16_t note : {int16_t(-1), int16_t(0), int16_t(28), int16_t(89), int16_t(99)}) {
        keys.lightKey(note);
        keys.unlightKey(note);
    }
    // Indices below kWhiteKeys are white keys, which show pressing by a border; the black keys
    // follow and show it by a shorter height.
    for (int k = 0; k < OnScreenPiano::kWhiteKeys; ++k)
        EXPECT_EQ(keys.key(k).borderStyle(), 0) << k;
    for (int k = OnScreenPiano::kWhiteKeys; k < OnScreenPiano::kKeys; ++k)
        EXPECT_EQ(keys.key(k).twipsGeometry().height, state.blackKeyHeight) << k;
}

TEST_F(PianoWindowTest, ClearKeyLightsRestsEveryKey)
{
    OnScreenPiano& keys = piano->keyboard();
    // Every note on the keyboard, 29 to 88, is lit before the clear.
    for (int16_t note = 29; note <= 88; ++note)
        keys.lightKey(note);
    keys.clearKeyLights();
    for (int k = 0; k < OnScreenPiano::kWhiteKeys; ++k)
        EXPECT_EQ(keys.key(k).borderStyle(), 0) << k;
    for (int k = OnScreenPiano::kWhiteKeys; k < OnScreenPiano::kKeys; ++k)
        EXPECT_EQ(keys.key(k).twipsGeometry().height, state.blackKeyHeight) << k;
}

// ---- Mouse play ----

struct MousePlayRow {
    int keyIndex;
    int note;
    Qt::MouseButton button;
};

// Both ends of the white keys (index 0 plays 29, index 34 plays 88) and two black keys (index 59
// plays 87, index 35 plays 30), each with a different mouse button.
const MousePlayRow kMousePlayRows[] = {
    {0, 29, Qt::LeftButton},
    {34, 88, Qt::LeftButton},
    {59, 87, Qt::RightButton},
    {35, 30, Qt::MiddleButton},
};

TEST_F(PianoWindowTest, MousePlaysTheKeysNoteThroughMidiWithAnyButton)
{
    for (const MousePlayRow& row : kMousePlayRows) {
        SCOPED_TRACE(row.keyIndex);
        // Cleared for each row so only that key's messages are compared.
        backend.clear();
        Label& key = piano->keyboard().key(row.keyIndex);
        sendMouse(key, QEvent::MouseButtonPress, row.button);
        EXPECT_EQ(backend.shortWords(), std::vector<uint32_t>{noteOnWord(row.note, 120)});
        if (row.keyIndex < OnScreenPiano::kWhiteKeys)
            EXPECT_EQ(key.borderStyle(), 1);
        else
            EXPECT_LT(key.twipsGeometry().height, state.blackKeyHeight);

        sendMouse(key, QEvent::MouseButtonRelease, row.button);
        EXPECT_EQ(backend.shortWords(), (std::vector<uint32_t>{noteOnWord(row.note, 120), noteOffWord(row.note)}));
        EXPECT_EQ(key.borderStyle(), 0);
        // After release, a white key is back to 20 percent of the screen height and a black key to
        // its resting height.
        EXPECT_EQ(key.twipsGeometry().height, row.keyIndex < OnScreenPiano::kWhiteKeys
                                                  ? heightTwips() * 0.2f
                                                  : state.blackKeyHeight);
        EXPECT_TRUE(speaker.calls().empty());
    }
}

TEST_F(PianoWindowTest, MousePlaysTheSpeakerInSpeakerMode)
{
    // Speaker mode sends each press to the speaker at noteToSpeakerHz and nothing to MIDI.
    state.speakerMode = kTrue;
    for (const MousePlayRow& row : kMousePlayRows) {
        SCOPED_TRACE(row.keyIndex);
        speaker.clear();
        Label& key = piano->keyboard().key(row.keyIndex);
        sendMouse(key, QEvent::MouseButtonPress, row.button);
        sendMouse(key, QEvent::MouseButtonRelease, row.button);
        ASSERT_EQ(speaker.calls().size(), 2u);
        EXPECT_EQ(speaker.calls()[0].kind, RecordingSpeaker::Kind::On);
        EXPECT_EQ(speaker.calls()[0].hz, noteToSpeakerHz(static_cast<int16_t>(row.note)));
        EXPECT_EQ(speaker.calls()[1].kind, RecordingSpeaker::Kind::Off);
    }
    EXPECT_TRUE(backend.shortWords().empty());
}

TEST_F(PianoWindowTest, AMouseReleaseRestsAKeyASongStepLit)
{
    // A key lit by a song step, here note 60, is still rested by a mouse release, and its note off
    // is the last MIDI message.
    piano->keyboard().lightKey(60);
    Label& key = piano->keyboard().key(noteToKeyIndex(60));
    sendMouse(key, QEvent::MouseButtonPress);
    sendMouse(key, QEvent::MouseButtonRelease);
    EXPECT_EQ(key.borderStyle(), 0);
    EXPECT_EQ(backend.shortWords().back(), noteOffWord(60));
}

TEST(KeyMapPiano, AReleaseSendsBothTheNoteOffAndTheSpeakersSilence)
{
    PlayerState state;
    RecordingMidiBackend backend;
    MidiPort midi(state, backend);
    RecordingSpeaker speaker;
    QWidget window;
    // A keyboard hosted by the key map, with no Piano window; its keys are laid out at 73 percent
    // of the screen height.
    OnScreenPiano keys(window, OnScreenPiano::Host::KeyMap, state, midi, speaker);
    keys.layoutKeyboard();
    EXPECT_EQ(keys.key(0).twipsGeometry().top, static_cast<float>(screenSizeTwips().height()) * 0.73f);

    for (Flag mode : {kFalse, kTrue}) {
        SCOPED_TRACE(mode);
        state.speakerMode = mode;
        backend.clear();
        speaker.clear();
        // Releasing key 0 sends the note off for 29 and also silences the speaker, whichever mode
        // is set.
        keys.keyMouseUp(0);
        EXPECT_EQ(backend.shortWords(), std::vector<uint32_t>{noteOffWord(29)});
        ASSERT_EQ(speaker.calls().size(), 1u);
        EXPECT_EQ(speaker.calls()[0].kind, RecordingSpeaker::Kind::Off);
    }
}

// ---- The control bar ----

TEST_F(PianoWindowTest, StartsIdleWithOnlyOpenMidiAndExitEnabled)
{
    EXPECT_TRUE(piano->Opener->isEnabled());
    EXPECT_TRUE(piano->Key->isEnabled());
    EXPECT_TRUE(piano->Exiter->isEnabled());
    // With no song open, Pause, Play, Tune and Stop are disabled.
    for (Label* label : {piano->Pause, piano->Play, piano->Tune, piano->Stopper})
        EXPECT_FALSE(label->isEnabled()) << label->caption().toStdString();
    // The lyrics box starts with the program's name, all eight characters selected.
    EXPECT_EQ(piano->Words->text(), QStringLiteral("CANTOREL"));
    EXPECT_EQ(piano->Words->selectionLength(), 8);
    for (PreciseTimer* timer : {piano->Rythm, piano->Melody, piano->SpkRythm, piano->PCSpk})
        EXPECT_FALSE(timer->isActive());
    // Rythm and Melody already hold 500 ms, although no timer is running.
    EXPECT_EQ(piano->Rythm->interval(), 500);
    EXPECT_EQ(piano->Melody->interval(), 500);
}

TEST_F(PianoWindowTest, HoverColoursTheLabelUntilThePointerCrossesTheBareWindow)
{
    // Resting labels use the highlight-text colour and hovered ones the window-text colour. The
    // assertion makes sure the two differ, so the checks below can tell them apart.
    const QColor resting = systemColor(SystemColor::HighlightText);
    const QColor hovered = systemColor(SystemColor::WindowText);
    ASSERT_NE(resting, hovered);

    sendMouse(*piano->Opener, QEvent::MouseMove);
    sendMouse(*piano->Exiter, QEvent::MouseMove);
    EXPECT_EQ(piano->Opener->foreColor(), hovered);
    EXPECT_EQ(piano->Exiter->foreColor(), hovered);
    EXPECT_EQ(piano->Key->foreColor(), resting) << "other labels are not touched";

    // Moves over the lyrics, a key, the top border and the disabled Play label all leave Opener's
    // hover colour in place.
    sendMouse(*piano->Words->viewport(), QEvent::MouseMove);
    sendMouse(piano->keyboard().key(3), QEvent::MouseMove);
    sendMouse(*piano->TopBorder, QEvent::MouseMove);
    sendMouse(*piano->Play, QEvent::MouseMove);
    EXPECT_EQ(piano->Opener->foreColor(), hovered) << "neither the lyrics, a key, a border nor a disabled label resets";
    EXPECT_EQ(piano->Play->foreColor(), resting) << "a disabled label takes no hover colour";

    // Only a move over the bare window returns every control-bar label to the resting colour.
    sendMouse(*piano, QEvent::MouseMove);
    for (Label* label : piano->controlBar())
        EXPECT_EQ(label->foreColor(), resting) << label->caption().toStdString();
}

TEST_F(PianoWindowTest, BecomingActiveFromAnotherWindowOfTheProgramSetsTheVelocityTo120)
{
    // winId creates the native windows, so each widget has the QWindow handle that focusMoved
    // receives.
    piano->winId();
    QWidget settings;
    settings.winId();
    QMessageBox message;
    message.winId();
    QWindow* window = piano->windowHandle();
    WindowActivation& activation = piano->activation();

    // Each row is one focus move, with the velocity expected after starting from 90. The rows run
    // in order against one activation object, so the first arrival from no window gives 120 but a
    // later one gives 90. A message box does not count as a window of the program.
    const struct {
        const char* move;
        QWindow* from;
        QWindow* to;
        int16_t velocity;
    } rows[] = {
        {"first shown", nullptr, window, 120},
        {"back from another application", nullptr, window, 90},
        {"back from a message box", message.windowHandle(), window, 90},
        {"to another window", window, settings.windowHandle(), 90},
        {"back from another window of the program", settings.windowHandle(), window, 120},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.move);
        state.velocity = 90;
        activation.focusMoved(row.from, row.to);
        EXPECT_EQ(state.velocity, row.velocity);
    }
}

TEST_F(PianoWindowTest, TheMidiLabelAsksForTheSettings)
{
    QSignalSpy asked{piano.get(), &Piano::settingsRequested};
    click(*piano->Key);
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(PianoWindowTest, ExitClosesTheWindow)
{
    piano->show();
    click(*piano->Exiter);
    EXPECT_FALSE(piano->isVisible());
}

TEST_F(PianoWindowTest, OpenAsksForARollInTheProgramsFolder)
{
    // Tempo 300 becomes the Rythm interval. The lyrics box then shows the title and the words,
    // each line ending in CR LF.
    const std::string song = writeSong("tune.ppr", "[0]\r\nTitle=Tune\r\nTempo=300\r\nLines=0\r\n[Words]\r\n0=la\r\n");
    dialogs.answerOpenFile(QString::fromStdString(song));
    click(*piano->Opener);

    ASSERT_EQ(dialogs.requests().size(), 1u);
    const ScriptedDialogs::Request& asked = dialogs.requests()[0];
    EXPECT_EQ(asked.kind, ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(asked.folder, QStringLiteral(CANTOREL_DATA_DIR));
    EXPECT_EQ(asked.filter, QStringLiteral("Player Piano Rolls (*.ppr)"));
    EXPECT_EQ(asked.title, QStringLiteral("Select a Player Piano Roll"));
    EXPECT_EQ(state.songPath, song);
    EXPECT_EQ(piano->Words->text(), QStringLiteral("Tune\r\nla\r\n"));
    EXPECT_EQ(piano->Rythm->interval(), 300);
    EXPECT_TRUE(piano->Play->isEnabled());
    EXPECT_FALSE(piano->Opener->isEnabled());
}

TEST_F(PianoWindowTest, OpenCancelledReturnsToIdle)
{
    // No answer is queued, so the open dialog returns an empty path. The earlier song path and the
    // idle controls stay as they were.
    state.songPath = "/earlier/song.ppr";
    click(*piano->Opener);
    EXPECT_TRUE(piano->Opener->isEnabled());
    EXPECT_FALSE(piano->Play->isEnabled());
    EXPECT_EQ(piano->Words->text(), QStringLiteral("CANTOREL"));
    EXPECT_EQ(state.songPath, "/earlier/song.ppr");
}

TEST_F(PianoWindowTest, ATimerWithoutAnIntervalNeverStarts)
{
    // SpkRythm has interval 0, and PreciseTimer never runs at 0 or below, so enabling it leaves it
    // inactive.
    ASSERT_EQ(piano->SpkRythm->interval(), 0);
    piano->setTimerEnabled(StepTimer::SpkRythm, true);
    EXPECT_FALSE(piano->SpkRythm->isActive());
}

// ---- The song key dialog ----

TEST_F(PianoWindowTest, SongKeyDialogWithoutASongShowsC)
{
    // With no song path, the original key reads C and the scroll bar spans -6..6 at 0. The dialog
    // is 60 percent of the screen width and 50 percent of its height.
    piano->showSongKeyDialog();
    KeySet* dialog = piano->existingSongKeyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Transpose key up or down by half steps."));
    EXPECT_EQ(dialog->OldKey->caption(), QStringLiteral("Original Key is C"));
    EXPECT_EQ(dialog->KeyScale->caption(),
              QStringLiteral("-6    -5    -4    -3   -2    -1     0     1     2     3     4     5     6"));
    EXPECT_EQ(dialog->KeyScroll->minimum(), -6);
    EXPECT_EQ(dialog->KeyScroll->maximum(), 6);
    EXPECT_EQ(dialog->KeyScroll->value(), 0);
    const QSizeF screen = screenSizeTwips();
    EXPECT_EQ(dialog->size(), QSize(twipsToPixels(static_cast<float>(screen.width()) * 0.6f),
                                    twipsToPixels(static_cast<float>(screen.height()) * 0.5f)));
}

TEST_F(PianoWindowTest, SongKeyDialogShowsAtMostSevenCharactersOfTheKey)
{
    const struct {
        const char* entry;
        const char* shown;
    } rows[] = {{"F", "F"}, {"Bb minor", "Bb mino"}, {"ABCDEFGHIJ", "ABCDEFG"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        state.songPath = writeSong("key.ppr", std::string("[0]\r\nKey=") + row.entry + "\r\n");
        piano->showSongKeyDialog();
        EXPECT_EQ(piano->existingSongKeyDialog()->OldKey->caption(),
                  QStringLiteral("Original Key is ") + QString::fromLatin1(row.shown));
        piano->existingSongKeyDialog()->close();
        // Posted deferred deletions are processed here, so a dialog deleted later after close is
        // gone before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(piano->existingSongKeyDialog(), nullptr) << "the close box destroys the dialog";
    }
}

TEST_F(PianoWindowTest, SongKeyOkTransposesAndCancelReturnsToZero)
{
    piano->showSongKeyDialog();
    KeySet* dialog = piano->existingSongKeyDialog();
    // Transpose takes the scroll bar's value only on OK, and Cancel puts both transpose and the
    // bar back to 0. Either button hides the same dialog, which is then reused.
    dialog->KeyScroll->setValue(3);
    EXPECT_EQ(state.transpose, 0) << "moving the scroll bar changes nothing until OK";
    dialog->KeyOk->click();
    EXPECT_EQ(state.transpose, 3);
    EXPECT_FALSE(dialog->isVisible());

    piano->showSongKeyDialog();
    EXPECT_EQ(piano->existingSongKeyDialog(), dialog) << "OK only hides the dialog";
    EXPECT_EQ(dialog->KeyScroll->value(), 3);

    dialog->KeyScroll->setValue(-2);
    dialog->KeyCancel->click();
    EXPECT_EQ(state.transpose, 0);
    EXPECT_EQ(dialog->KeyScroll->value(), 0);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PianoWindowTest, ResetPutsTheSongKeyScrollBarToZero)
{
    piano->showSongKeyDialog();
    piano->existingSongKeyDialog()->KeyScroll->setValue(3);
    piano->existingSongKeyDialog()->KeyOk->click();
    ASSERT_EQ(state.transpose, 3);

    // Reset sets transpose to 0 and also moves the existing dialog's scroll bar to 0.
    piano->player().reset();
    EXPECT_EQ(state.transpose, 0);
    EXPECT_EQ(piano->existingSongKeyDialog()->KeyScroll->value(), 0);
}

TEST_F(PianoWindowTest, ResetMakesTheSongKeyDialogHiddenWhenThereIsNone)
{
    state.transpose = 4;
    ASSERT_EQ(piano->existingSongKeyDialog(), nullptr);
    // With no dialog yet, reset creates one, hidden, with its bar at 0.
    piano->player().reset();
    KeySet* dialog = piano->existingSongKeyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->KeyScroll->value(), 0);
}

} // namespace
} // namespace cantorel::test
