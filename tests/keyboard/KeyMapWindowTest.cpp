/*
 * Tests the KeyMap editor window, in which a user picks a key on a keyboard picture and programs
 * its eight slots by clicking notes on an on-screen piano. The KeyboardTest fixture copies the
 * installed maps into a fresh folder and records each MIDI word the port sends. Tests drive the
 * window with synthetic mouse and key events, then check the window's state and KeyMap.ini, which
 * readSlot reads straight from disk. Picking a key must come first: until then the piano only
 * sounds and the clear buttons change nothing. Further tests cover closing and reopening, the help
 * button, and how the picture is scaled for the screen.
 */
#include "app/Screen.h"
#include "keyboard/KeyboardPicture.h"
#include "sound/Tables.h"
#include "tests/keyboard/KeyboardFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace cantorel::test {
namespace {

// Adds helpers that reach into the open editor's controls, so tests can name slots and notes
// instead of widgets.
class KeyMapWindowTest : public KeyboardTest {
protected:
    // Opens the editor before each test, so every test starts with the window shown and no key
    // picked.
    KeyMapWindowTest()
    {
        keyMap().showEditor();
        editor = &keyMap();
    }

    // Clicks the picture button for a key code; the key is named by its code, not by its caption.
    void pick(int code) { click(*editor->cmdKey(code)); }

    /// Presses and releases the on-screen key of note with the mouse.
    void clickNote(int note) { click(editor->keyboard().key(noteToKeyIndex(static_cast<int16_t>(note)))); }

    // List items are not widgets, so the click goes to the list's viewport at the item's centre.
    void clickToneItem(int index)
    {
        const QRect item = editor->ToneList->visualItemRect(editor->ToneList->item(index));
        QTest::mouseClick(editor->ToneList->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    }

    // The visible text of each slot row, in list order.
    QStringList toneItems() const
    {
        QStringList items;
        for (int i = 0; i < editor->ToneList->count(); ++i)
            items << editor->ToneList->item(i)->text();
        return items;
    }

    // The eight slots of a key as they stand in KeyMap.ini, with -1 for an empty slot.
    std::vector<int> slotsOf(const std::string& keyName) const
    {
        std::vector<int> notes;
        for (int slot = 1; slot <= 8; ++slot)
            notes.push_back(readSlot(keyName, slot));
        return notes;
    }

    // Points at the fixture's KeyMap; the fixture owns it and outlives each test.
    KeyMap* editor = nullptr;
};

// The rows shown for a key whose eight slots are all empty.
const QStringList kEmptyItems{"1 = none", "2 = none", "3 = none", "4 = none",
                              "5 = none", "6 = none", "7 = none", "8 = none"};

TEST_F(KeyMapWindowTest, StartsIdle)
{
    EXPECT_EQ(editor->Selection->caption(), QStringLiteral("Select  Key For Programming"));
    EXPECT_EQ(editor->ToneList->count(), 0);
    EXPECT_EQ(editor->programming(), kFalse);
    EXPECT_EQ(editor->selectedKey(), 0);
    // One picture button for each of the 86 keys the picture draws.
    EXPECT_EQ(editor->pictureKeys().size(), 86u);
}

TEST_F(KeyMapWindowTest, PickingAKeyShowsItsSlotsWithSlotOneSelected)
{
    // Code 186 is shown as Colon; its rows come from the installed map copied into the test
    // folder.
    pick(186);
    EXPECT_EQ(editor->Selection->caption(), QStringLiteral("Selected Key:   Colon"));
    EXPECT_EQ(toneItems(), (QStringList{"1 = 33", "2 = 45", "3 = 57", "4 = 61", "5 = 64", "6 = 67", "7 = none",
                                        "8 = none"}));
    EXPECT_EQ(editor->ToneList->selectedIndex(), 0);
    EXPECT_EQ(editor->programming(), kTrue);
    EXPECT_EQ(editor->selectedKey(), 186);
    EXPECT_EQ(editor->pickedKey(), 186);
    // After a pick the focus moves to the window itself and away from the picture button.
    EXPECT_EQ(editor->focusWidget(), editor) << "the focus leaves the picture";
}

// Each note goes into the current slot and the selection moves to the next one; after the eighth,
// nothing is selected, but currentSlot stays at 7, so the ninth note, 88, replaces 87 in slot 8.
TEST_F(KeyMapWindowTest, NineNotesFillSlotsOneToEightAndTheNinthReplacesSlotEight)
{
    pick(65);
    const std::vector<int> notes{29, 30, 40, 52, 60, 61, 76, 87, 88};
    for (size_t i = 0; i < notes.size(); ++i) {
        // Cleared before each click, so only the words of this note are compared.
        backend.clear();
        clickNote(notes[i]);
        EXPECT_EQ(backend.shortWords(), (std::vector<uint32_t>{noteOnWord(notes[i]), noteOffWord(notes[i])}))
            << "a programmed note sounds too";
        if (i == 7) {
            EXPECT_EQ(editor->ToneList->selectedIndex(), -1) << "after the eighth note nothing is selected";
        }
    }
    EXPECT_EQ(slotsOf("A"), (std::vector<int>{29, 30, 40, 52, 60, 61, 76, 88}));
    EXPECT_EQ(toneItems(), (QStringList{"1 = 29", "2 = 30", "3 = 40", "4 = 52", "5 = 60", "6 = 61", "7 = 76",
                                        "8 = 88"}));
    EXPECT_EQ(editor->currentSlot(), 7);
    EXPECT_EQ(editor->ToneList->selectedIndex(), -1);
}

TEST_F(KeyMapWindowTest, ANoteGoesIntoTheSlotChosenWithTheMouse)
{
    pick(65);
    // Index 3 is slot 4: the note goes there, and the selection then moves on to index 4.
    clickToneItem(3);
    EXPECT_EQ(editor->currentSlot(), 3);
    clickNote(72);
    EXPECT_EQ(readSlot("A", 4), 72);
    // Slot 1 still holds the installed map's 43 for A.
    EXPECT_EQ(readSlot("A", 1), 43) << "slot 1 keeps its note";
    EXPECT_EQ(editor->ToneList->selectedIndex(), 4);
    EXPECT_EQ(editor->currentSlot(), 4);
}

// The file's bytes are taken before the clicks, to prove that neither clear button writes without
// a picked key.
TEST_F(KeyMapWindowTest, WithoutAPickedKeyThePianoOnlySounds)
{
    const std::string before = *fileText(keyMapPath());
    clickNote(60);
    click(*editor->ClearSelection);
    click(*editor->ClearAll);
    EXPECT_EQ(fileText(keyMapPath()), std::optional<std::string>(before));
    EXPECT_EQ(backend.shortWords(), (std::vector<uint32_t>{noteOnWord(60), noteOffWord(60)}));
}

// One case for the clear button: the list index selected first, the 1-based slot it empties, and
// the index selected afterwards.
struct ClearEntryRow {
    int selectedIndex;
    int emptiedSlot;
    int selectedAfter;
};

TEST_F(KeyMapWindowTest, ClearEntryEmptiesTheSlotAndStepsBack)
{
    // Index 2 empties slot 3 and steps back to index 1; index 0 empties slot 1 and stays at 0,
    // since there is no earlier slot.
    for (const ClearEntryRow& row : {ClearEntryRow{2, 3, 1}, ClearEntryRow{0, 1, 0}}) {
        SCOPED_TRACE(row.selectedIndex);
        // The chord is written again for each row, so the first row's clearing does not carry into
        // the second.
        setChord("G", {43, 55, 59, 62, 65});
        // Code 71 is the key whose section is G.
        pick(71);
        clickToneItem(row.selectedIndex);
        click(*editor->ClearSelection);
        std::vector<int> expected{43, 55, 59, 62, 65, -1, -1, -1};
        expected[static_cast<size_t>(row.emptiedSlot - 1)] = -1;
        EXPECT_EQ(slotsOf("G"), expected);
        EXPECT_EQ(toneItems()[row.emptiedSlot - 1], QStringLiteral("%1 = none").arg(row.emptiedSlot));
        EXPECT_EQ(editor->ToneList->selectedIndex(), row.selectedAfter);
        EXPECT_EQ(editor->currentSlot(), row.selectedAfter);
    }
}

// The selection waits on the slot after the last note, so the first click empties that one.
TEST_F(KeyMapWindowTest, RepeatedClearEntryEmptiesTheChordBackwards)
{
    // Index 3 selects slot 4, and the notes 60, 64 and 67 fill slots 4 to 6, leaving currentSlot
    // at 6. The three clears empty indexes 6 (already empty), 5 and 4, stepping back to 3 and
    // leaving only 60.
    setChord("G", {43, 55, 59});
    pick(71);
    clickToneItem(3);
    for (int note : {60, 64, 67})
        clickNote(note);
    EXPECT_EQ(editor->currentSlot(), 6);
    for (int i = 0; i < 3; ++i)
        click(*editor->ClearSelection);
    EXPECT_EQ(slotsOf("G"), (std::vector<int>{43, 55, 59, 60, -1, -1, -1, -1}));
    EXPECT_EQ(editor->currentSlot(), 3);
    // The list has the focus after clearing.
    EXPECT_EQ(editor->focusWidget(), editor->ToneList);
}

TEST_F(KeyMapWindowTest, ClearAllThisKeyEmptiesItsEightSlots)
{
    // Code 81 is the key whose section is Q; a selection at index 5 is made first to show that
    // clearing moves it back to index 0.
    pick(81);
    clickToneItem(5);
    click(*editor->ClearAll);
    EXPECT_EQ(slotsOf("Q"), std::vector<int>(8, -1));
    EXPECT_EQ(toneItems(), kEmptyItems);
    EXPECT_EQ(editor->ToneList->selectedIndex(), 0);
    EXPECT_NE(readSlot("W", 1), -1) << "other keys keep their chords";
}

TEST_F(KeyMapWindowTest, RestoreDefaultKeepsSlotsTheDefaultMapLeavesOut)
{
    // A default map holding only three slots of A, so restore can be checked against a small known
    // map.
    std::ofstream(defaultPath(), std::ios::binary) << "[A]\r\n1=50\r\n2=54\r\n3=57\r\n";
    setChord("A", {31, 32, 33, 34, 35, 36, 37, 38});
    setChord("F1", {60});
    pick(112);
    clickToneItem(4);
    // F1 is picked, yet A is restored; F1 has no section in the default and keeps its note, and A
    // keeps slots 4 to 8.
    click(*editor->Restore);
    EXPECT_EQ(slotsOf("A"), (std::vector<int>{50, 54, 57, 34, 35, 36, 37, 38}));
    EXPECT_EQ(slotsOf("F1"), (std::vector<int>{60, -1, -1, -1, -1, -1, -1, -1})) << "not in the default map";
    EXPECT_EQ(editor->selectedKey(), 112) << "the picked key is shown again";
    EXPECT_EQ(editor->ToneList->selectedIndex(), 0);
    EXPECT_EQ(editor->currentSlot(), 0);
}

TEST_F(KeyMapWindowTest, RestoreDefaultBringsBackTheInstalledMap)
{
    // All keys are wiped first, so the chords seen afterwards can only come from the installed
    // default.
    click(*editor->Wipe);
    click(*editor->Restore);
    EXPECT_EQ(slotsOf("Q"), (std::vector<int>{36, 48, 60, 64, 67, -1, -1, -1}));
    EXPECT_EQ(slotsOf("F8"), (std::vector<int>{36, 43, 48, 60, 64, 67, 72, 76}));
    EXPECT_EQ(editor->ToneList->count(), 0) << "with no key picked the list stays empty";
}

TEST_F(KeyMapWindowTest, ClearAllKeysWithF1PickedShowsItEmptyAndProgramsSlotOne)
{
    pick(112);
    // Index 6 is selected before the wipe, to show that the selection returns to slot 1.
    clickToneItem(6);
    click(*editor->Wipe);
    EXPECT_EQ(toneItems(), kEmptyItems);
    EXPECT_EQ(editor->ToneList->selectedIndex(), 0);
    // Each named code from 0 to 222 is checked, so the wipe empties every named section.
    for (int code = 0; code <= 222; ++code) {
        const std::string name = keyCodeToKeyName(static_cast<int16_t>(code));
        if (!name.empty()) {
            EXPECT_EQ(slotsOf(name), std::vector<int>(8, -1)) << name;
        }
    }
    // The next note goes into slot 1 of the still-picked F1.
    clickNote(67);
    EXPECT_EQ(slotsOf("F1"), (std::vector<int>{67, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(KeyMapWindowTest, ClearAllKeysWithNoKeyPickedLeavesTheListEmpty)
{
    // With nothing picked, the wipe still empties the map but fills no list rows.
    click(*editor->Wipe);
    EXPECT_EQ(readSlot("Q", 1), -1);
    EXPECT_EQ(editor->ToneList->count(), 0);
    const std::string after = *fileText(keyMapPath());
    click(*editor->ClearSelection);
    EXPECT_EQ(fileText(keyMapPath()), std::optional<std::string>(after));
}

TEST_F(KeyMapWindowTest, TheKeypadPointStoresUnderTheEmptyNameThatNoKeyPlays)
{
    // Code 110 has no key name, so the caption ends after its spaces and its notes are stored in a
    // section with an empty name.
    pick(110);
    EXPECT_EQ(editor->Selection->caption(), QStringLiteral("Selected Key:   "));
    EXPECT_EQ(toneItems(), kEmptyItems);
    clickNote(64);
    EXPECT_EQ(readSlot("", 1), 64);
    backend.clear();
    // KeypadModifier marks the period as the keypad key rather than the main one.
    pressKey(*editor, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_TRUE(backend.shortWords().empty());
    releaseKey(*editor, Qt::Key_Period, Qt::KeypadModifier);
    // The press sends no words, but the release sends a note-off for the 64 stored under the empty
    // name.
    EXPECT_EQ(backend.shortWords(), noteOffWords({64})) << "a release reads the empty-named section";
}

TEST_F(KeyMapWindowTest, KeyPressesOnlyPlay)
{
    pick(65);
    backend.clear();
    pressKey(*editor, Qt::Key_W);
    releaseKey(*editor, Qt::Key_W);
    EXPECT_EQ(editor->selectedKey(), 65);
    EXPECT_EQ(editor->currentSlot(), 0);
    // The key press sends MIDI words but leaves the picked key and the current slot as they were.
    EXPECT_EQ(backend.shortWords().size(), 10u);
}

TEST_F(KeyMapWindowTest, ExitAndOpenAgainStartsIdleWithTheSameSizes)
{
    pick(65);
    clickNote(60);
    // Button places and a font are recorded to compare against the window after it is opened
    // again.
    std::vector<QRect> places;
    for (const auto& [code, button] : editor->pictureKeys())
        places.push_back(button->geometry());
    const QFont font = editor->cmdKey(65)->font();

    // Closing hides the window and resets the picked key, caption and list, so a reopened editor
    // starts idle.
    click(*editor->CloseBut);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->ToneList->count(), 0);
    EXPECT_EQ(editor->Selection->caption(), QStringLiteral("Select  Key For Programming"));
    EXPECT_EQ(editor->programming(), kFalse);
    EXPECT_EQ(editor->selectedKey(), 0);
    EXPECT_EQ(editor->pickedKey(), 0);

    editor->showEditor();
    EXPECT_TRUE(editor->isVisible());
    std::vector<QRect> again;
    for (const auto& [code, button] : editor->pictureKeys())
        again.push_back(button->geometry());
    EXPECT_EQ(again, places);
    EXPECT_EQ(editor->cmdKey(65)->font(), font);
    const std::vector<int> before = slotsOf("A");
    clickNote(62);
    // Without a new pick, the piano click after reopening must not write to A.
    EXPECT_EQ(slotsOf("A"), before) << "the piano only sounds until a key is picked again";
}

TEST_F(KeyMapWindowTest, HelpOpensTheReadMeInTheTextEditor)
{
    click(*editor->ReadMe);
    // The documents list records each request to open a file.
    ASSERT_EQ(system.documents.size(), 1u);
    EXPECT_EQ(system.documents[0], context.programFolder + QStringLiteral("/ReadMe.txt"));
    EXPECT_TRUE(dialogs.requests().empty());

    // With setProgramsStart(false), a click opens ReadMe.txt and also shows a dialog that mentions
    // it.
    system.setProgramsStart(false);
    click(*editor->ReadMe);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_TRUE(dialogs.requests()[0].text.contains(QStringLiteral("ReadMe.txt")));

    std::filesystem::remove(folder.file("ReadMe.txt"));
    click(*editor->ReadMe);
    // With the file removed, the count stays at 2 and no dialog is added, so the third click does
    // nothing.
    EXPECT_EQ(system.documents.size(), 2u) << "a missing file is not opened";
    EXPECT_EQ(dialogs.requests().size(), 1u) << "and nothing is said";
}

// ---- The layout ----

TEST_F(KeyMapWindowTest, ThePictureIsScaledOnceForTheScreen)
{
    const float scale = screenScale();
    // The assertion's message ties the 1.25 scale to the 800-pixel-wide offscreen screen.
    ASSERT_EQ(scale, 1.25f) << "the offscreen screen is 800 pixels wide";
    for (const PictureKey& key : keyboardPicture()) {
        // Positions and sizes are in twips; each picture entry must appear multiplied by the same
        // scale, font sizes included.
        const TwipsRect place = editor->cmdKey(key.code)->twipsGeometry();
        EXPECT_EQ(place.left, key.place.left * scale) << key.code;
        EXPECT_EQ(place.top, key.place.top * scale) << key.code;
        EXPECT_EQ(place.width, key.place.width * scale) << key.code;
        EXPECT_EQ(place.height, key.place.height * scale) << key.code;
        EXPECT_FLOAT_EQ(editor->cmdKey(key.code)->fontSize(), key.fontSize * scale) << key.code;
        EXPECT_EQ(editor->cmdKey(key.code)->text(), key.caption);
    }
    const TwipsRect list = editor->ToneList->twipsGeometry();
    EXPECT_EQ(list.left, 5895 * scale);
    EXPECT_EQ(list.height, 1620 * scale);
    EXPECT_EQ(editor->CloseBut->twipsGeometry().left, 240 * scale);
    EXPECT_EQ(editor->ClearSelection->twipsGeometry().width, 780 * scale);
    EXPECT_EQ(editor->Selection->twipsGeometry().top, 3075 * scale);
    // The piano's top edge is placed at 73 percent of the screen height in twips, not scaled like
    // the picture.
    EXPECT_EQ(editor->keyboard().key(0).twipsGeometry().top, static_cast<float>(screenSizeTwips().height()) * 0.73f);
    EXPECT_EQ(editor->size(), QSize(800, 800));
}

TEST(KeyboardPicture, HasEveryNamedKeyButTheSpaceBarAndTheKeypadPoint)
{
    int nameless = 0;
    for (const PictureKey& key : keyboardPicture()) {
        // Only code 110 may be a picture key without a key name, and it must appear exactly once.
        if (keyCodeToKeyName(static_cast<int16_t>(key.code)).empty()) {
            ++nameless;
            EXPECT_EQ(key.code, 110);
        }
    }
    EXPECT_EQ(nameless, 1);
    EXPECT_EQ(keyboardPicture().size(), 86u);
}

} // namespace
} // namespace cantorel::test
