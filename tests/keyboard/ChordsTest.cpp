/*
 * Drives chord playing through simulated key presses on the two windows that own an on-screen
 * piano. A key press looks up the key's slots in the key map and sends note-on words to the
 * recording MIDI backend. It also lights the matching piano keys, and the release sends note-off
 * words. The parameterised suite runs each check on both the piano window and the key map window.
 * The speaker suite switches `state.speakerMode` on, under which only the piano window plays slot
 * 1 on the recording speaker. The last tests call `Chords` directly with codes and notes outside
 * its ranges, and play the installed map.
 */
#include "sound/Tables.h"
#include "tests/keyboard/KeyboardFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace cantorel::test {
namespace {

// Both chords contain 60, which the shared-note test relies on.
const std::vector<int> kQChord{36, 48, 60, 64, 67};
const std::vector<int> kWChord{41, 53, 57, 60, 65};

// Builds the expected word sequence of one batch followed by another, for example a chord's
// note-ons followed by its note-offs.
std::vector<uint32_t> joined(std::vector<uint32_t> first, const std::vector<uint32_t>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

enum class Window { Piano, KeyMap };

/// The same key handling runs on both windows, each lighting its own piano.
class ChordsTest : public KeyboardTest, public ::testing::WithParamInterface<Window> {
protected:
    // Runs before each test, so every test starts with Q and W mapped to the two chords above.
    ChordsTest()
    {
        setChord("Q", kQChord);
        setChord("W", kWChord);
    }

    QWidget& window()
    {
        if (GetParam() == Window::Piano)
            return piano();
        return keyMap();
    }

    // The on-screen piano that belongs to the window under test; each window lights only its own.
    OnScreenPiano& keys() { return GetParam() == Window::Piano ? piano().keyboard() : keyMap().keyboard(); }

    // A white key counts as lit when its border style is 1. A black key counts as lit when it is
    // drawn shorter than the usual black key height.
    bool lit(int note)
    {
        const int k = noteToKeyIndex(static_cast<int16_t>(note));
        Label& key = keys().key(k);
        return k < OnScreenPiano::kWhiteKeys ? key.borderStyle() == 1 : key.twipsGeometry().height < state.blackKeyHeight;
    }

    /// Shows the window and waits until it is the active one.
    void activate(QWidget& widget)
    {
        widget.show();
        widget.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }
};

TEST_P(ChordsTest, HoldingAKeySoundsItsChordOnce)
{
    pressKey(window(), Qt::Key_Q);
    for (int repeat = 0; repeat < 3; ++repeat)
        repeatKey(window(), Qt::Key_Q);
    EXPECT_EQ(backend.shortWords(), noteOnWords(kQChord));
    // 81 and 87 are the key codes of Q and W, the same letter codes where A gives 65.
    EXPECT_EQ(state.keyDown[81], kTrue);
    for (int note : kQChord)
        EXPECT_TRUE(lit(note)) << note;

    releaseKey(window(), Qt::Key_Q);
    EXPECT_EQ(backend.shortWords(), joined(noteOnWords(kQChord), noteOffWords(kQChord)));
    EXPECT_EQ(state.keyDown[81], kFalse);
    for (int note : kQChord)
        EXPECT_FALSE(lit(note)) << note;

    pressKey(window(), Qt::Key_Q);
    // Holding repeats never strike again, but a fresh press after the release does. The backend
    // then holds 3 × 5 = 15 words: on, off, on.
    EXPECT_EQ(backend.shortWords().size(), 3 * kQChord.size()) << "a new press strikes the chord again";
}

TEST_P(ChordsTest, AKeyHeldWhenTheWindowStopsBeingActiveIsReleased)
{
    QWidget other;
    activate(window());
    pressKey(window(), Qt::Key_Q);
    pressKey(window(), Qt::Key_W);
    backend.clear();

    // Losing activation releases every held key. Q (81) goes before W (87), as the expected order
    // shows.
    activate(other);
    EXPECT_EQ(backend.shortWords(), joined(noteOffWords(kQChord), noteOffWords(kWChord)))
        << "released as their key releases would, in key code order";
    EXPECT_EQ(state.keyDown[81], kFalse);
    EXPECT_EQ(state.keyDown[87], kFalse);
    for (int note : kQChord)
        EXPECT_FALSE(lit(note)) << note;

    // The real release goes to the other window; back here the next press sounds at once.
    backend.clear();
    activate(window());
    pressKey(window(), Qt::Key_Q);
    EXPECT_EQ(backend.shortWords(), noteOnWords(kQChord));
}

// Q's release sends note-off for each of its five notes, including 60, which W still holds. W's
// own notes 57 and 65 stay lit.
TEST_P(ChordsTest, ReleasingOneOfTwoChordsThatShareANoteEndsThatNote)
{
    pressKey(window(), Qt::Key_Q);
    pressKey(window(), Qt::Key_W);
    backend.clear();
    releaseKey(window(), Qt::Key_Q);
    EXPECT_EQ(backend.shortWords(), noteOffWords(kQChord)) << "60 goes off though W still holds it";
    EXPECT_FALSE(lit(60));
    EXPECT_TRUE(lit(65));
    EXPECT_TRUE(lit(57));
}

TEST_P(ChordsTest, TheReleaseReadsTheMapAgain)
{
    pressKey(window(), Qt::Key_Q);
    // The release uses the map as it is now, not as it was at the press. Slot 3 becomes 72 and
    // slot 5 is emptied, so the offs are for 36, 48, 72 and 64.
    writeSlot("Q", 3, "72");
    writeSlot("Q", 5, "");
    backend.clear();
    releaseKey(window(), Qt::Key_Q);
    EXPECT_EQ(backend.shortWords(), noteOffWords({36, 48, 72, 64})) << "60 and 67 sound on";
}

TEST_P(ChordsTest, SlotsArePlayedInOrderSkippingEmptyOnesAndTheShiftStateIsNotLookedAt)
{
    // Slot 1 is left empty, yet slots 2 and 8 still play. An empty slot is skipped rather than
    // ending the chord.
    setChord("Colon", {});
    writeSlot("Colon", 2, "50");
    writeSlot("Colon", 8, "86");
    pressKey(window(), Qt::Key_Colon, Qt::ShiftModifier);
    EXPECT_EQ(backend.shortWords(), noteOnWords({50, 86}));
}

TEST_P(ChordsTest, KeysWithoutANameAndOutsideTheTablePlayNothing)
{
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Left), int(Qt::Key_Tab), int(Qt::Key_VolumeUp)}) {
        pressKey(window(), key);
        releaseKey(window(), key);
    }
    // The keypad full stop and the nameless keys above send nothing. The Return code 13 is never
    // marked held.
    pressKey(window(), Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_TRUE(backend.shortWords().empty());
    EXPECT_EQ(state.keyDown[13], kFalse);
}

TEST_P(ChordsTest, KeysReachTheWindowWhateverControlHasTheFocus)
{
    activate(window());
    // A child control holds the focus, yet the window's key handling still receives the press.
    QWidget* focused = GetParam() == Window::Piano ? static_cast<QWidget*>(piano().Words) : keyMap().ToneList;
    focused->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focused);
    pressKey(window(), Qt::Key_Q);
    EXPECT_EQ(backend.shortWords(), noteOnWords(kQChord));
}

// The suffixes Piano and KeyMap name the two instantiations in the test output.
INSTANTIATE_TEST_SUITE_P(BothWindows, ChordsTest, ::testing::Values(Window::Piano, Window::KeyMap),
                         [](const auto& info) { return info.param == Window::Piano ? "Piano" : "KeyMap"; });

// ---- Speaker mode ----

class SpeakerChordsTest : public KeyboardTest {
protected:
    // Set before each test, so the piano window plays on the speaker and not through MIDI.
    SpeakerChordsTest() { state.speakerMode = kTrue; }
};

TEST_F(SpeakerChordsTest, ThePianoWindowPlaysSlotOneOnTheSpeaker)
{
    setChord("Q", {60, 64, 67});
    pressKey(piano(), Qt::Key_Q);
    ASSERT_EQ(speaker.calls().size(), 1u);
    EXPECT_EQ(speaker.calls()[0].kind, RecordingSpeaker::Kind::On);
    // Note 60 reaches the speaker as 262 Hz. Only slot 1's note is played and lit.
    EXPECT_EQ(speaker.calls()[0].hz, 262.0f);
    EXPECT_EQ(piano().keyboard().key(noteToKeyIndex(60)).borderStyle(), 1);
    EXPECT_EQ(piano().keyboard().key(noteToKeyIndex(64)).borderStyle(), 0) << "only slot 1 lights";
    releaseKey(piano(), Qt::Key_Q);
    ASSERT_EQ(speaker.calls().size(), 2u);
    EXPECT_EQ(speaker.calls()[1].kind, RecordingSpeaker::Kind::Off);
    EXPECT_EQ(piano().keyboard().key(noteToKeyIndex(60)).borderStyle(), 0);
    EXPECT_TRUE(backend.shortWords().empty());
}

TEST_F(SpeakerChordsTest, AnEmptySlotOneOrANoteWithoutAToneSoundsNothing)
{
    setChord("Q", {});
    writeSlot("Q", 2, "64");
    // An empty slot 1 plays nothing even though slot 2 holds 64. Slot 1 of W is 99, which the
    // speaker cannot sound, so nothing plays even with 60 in slot 2.
    setChord("W", {99, 60});
    for (int key : {int(Qt::Key_Q), int(Qt::Key_W)})
        pressKey(piano(), key);
    EXPECT_TRUE(speaker.calls().empty());
    EXPECT_EQ(piano().keyboard().key(noteToKeyIndex(64)).borderStyle(), 0);
}

TEST_F(SpeakerChordsTest, ASecondKeyTakesTheSpeakerOverAndEitherReleaseSilencesIt)
{
    setChord("Q", {60});
    setChord("W", {67});
    pressKey(piano(), Qt::Key_Q);
    pressKey(piano(), Qt::Key_W);
    releaseKey(piano(), Qt::Key_Q);
    // The calls are Q on, then W on at 392 Hz, then a single Off when Q is released while W is
    // still held.
    ASSERT_EQ(speaker.calls().size(), 3u);
    EXPECT_EQ(speaker.calls()[1].hz, 392.0f);
    EXPECT_EQ(speaker.calls()[2].kind, RecordingSpeaker::Kind::Off);
}

TEST_F(SpeakerChordsTest, TheKeyMapWindowAlwaysPlaysThroughMidi)
{
    setChord("Q", {60, 64});
    pressKey(keyMap(), Qt::Key_Q);
    releaseKey(keyMap(), Qt::Key_Q);
    EXPECT_EQ(backend.shortWords(), joined(noteOnWords({60, 64}), noteOffWords({60, 64})));
    EXPECT_TRUE(speaker.calls().empty());
}

// ---- Codes and notes the table does not cover ----

TEST_F(KeyboardTest, CodesOutsideTheHeldKeyTableAreIgnored)
{
    // Goes straight to `Chords`, bypassing the translation from Qt keys to codes, so these codes
    // reach the held-key table as they are.
    Chords& chords = piano().chords();
    for (int code : {-1, 223, 226, 255, 100000}) {
        chords.keyDown(code);
        chords.keyUp(code);
    }
    EXPECT_TRUE(backend.shortWords().empty());
}

TEST_F(KeyboardTest, NotesAboveTheMidiRangeSoundNothing)
{
    // Only 60 is played and released; 128, 300 and 0 give no MIDI word at all.
    setChord("Q", {60, 128, 300, 0});
    pressKey(piano(), Qt::Key_Q);
    releaseKey(piano(), Qt::Key_Q);
    EXPECT_EQ(backend.shortWords(), joined(noteOnWords({60}), noteOffWords({60})));
}

TEST_F(KeyboardTest, TheInstalledMapPlaysItsChords)
{
    // The expected notes are those the installed key map gives F1 and then key 1, in press order.
    pressKey(piano(), Qt::Key_F1);
    pressKey(piano(), Qt::Key_1);
    EXPECT_EQ(backend.shortWords(), noteOnWords({36, 43, 48, 60, 64, 67, 72, 76, 60}));
}

} // namespace
} // namespace cantorel::test
