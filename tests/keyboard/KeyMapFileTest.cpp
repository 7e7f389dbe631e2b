/*
 * Tests KeyMapFile, which keeps up to eight note slots for each key name in an INI-style key map
 * and can copy slots back from a separate default map. It also tests the order of sweepKeyCodes,
 * and the maps the program installs. Each fixture test gets a KeyMapFile whose two paths point
 * into a fresh temporary folder. Neither file exists until the test writes it, so every read,
 * write, clear and restore starts from bytes the test controls.
 */
#include "files/ProfileFile.h"
#include "keyboard/KeyMapFile.h"
#include "sound/Tables.h"
#include "tests/support/TempFolderTest.h"
#include "tests/support/TestContext.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace cantorel::test {
namespace {

class KeyMapFileTest : public TempFolderTest {
public:
    // Exposes the fixture's readFile as a static member, so InstalledKeyMaps, which has no
    // fixture, can compare files byte for byte.
    static std::optional<std::string> fileText(const std::string& path) { return readFile(path); }

protected:
    // Both paths lie in the fixture's temporary folder and are created only when a test writes
    // them.
    KeyMapFile file{pathOf("KeyMap.ini"), pathOf("default")};
};

TEST_F(KeyMapFileTest, AMissingMapReadsEmptyAndTheFirstWriteMakesIt)
{
    // With no file at all, every slot reads -1, which these tests use as the sign of an empty or
    // missing slot.
    for (int slot = 1; slot <= 8; ++slot)
        EXPECT_EQ(file.readSlot("A", slot), -1) << slot;
    file.writeSlot("A", 3, 64);
    EXPECT_EQ(file.readSlot("A", 3), 64);
    EXPECT_EQ(file.readSlot("a", 3), 64) << "section names compare without case";
    EXPECT_EQ(file.readSlot("A", 2), -1);
    // The first write creates the file with a single section and LF line ends; there is nothing to
    // take CR LF from.
    EXPECT_EQ(readFile(pathOf("KeyMap.ini")), std::optional<std::string>("[A]\n3=64\n"));
}

TEST_F(KeyMapFileTest, ClearingKeepsTheEntryWithAnEmptyValue)
{
    // The file is written with CR LF line ends, so the exact bytes checked below also show that
    // rewrites keep them.
    writeFile("KeyMap.ini", "[F1]\r\n1=60\r\n2=64\r\n[B]\r\n1=71\r\n");
    file.clearSlot("F1", 1);
    EXPECT_EQ(file.readSlot("F1", 1), -1);
    EXPECT_EQ(file.readSlot("F1", 2), 64);
    // Slots 3 to 8 did not exist, yet they come back as empty entries; section B keeps its place
    // and value.
    file.clearKeySlots("F1");
    EXPECT_EQ(readFile(pathOf("KeyMap.ini")),
              std::optional<std::string>("[F1]\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n[B]\r\n1=71\r\n"));
}

TEST_F(KeyMapFileTest, RestoreCopiesOnlyTheSlotsTheDefaultMapDefines)
{
    // Slot 2 is empty in the default and slot 4 is absent, so the expected values are 50, 41
    // (kept), 57 and 43 (kept); slots 5 to 8 stay missing and read -1.
    writeFile("default", "[Colon]\r\n1=50\r\n2=\r\n3=57\r\n");
    writeFile("KeyMap.ini", "[Colon]\r\n1=40\r\n2=41\r\n4=43\r\n");
    file.restoreKeySlots("Colon");
    const std::vector<int> expected{50, 41, 57, 43, -1, -1, -1, -1};
    for (int slot = 1; slot <= 8; ++slot)
        EXPECT_EQ(file.readSlot("Colon", slot), expected[static_cast<size_t>(slot - 1)]) << slot;
}

TEST_F(KeyMapFileTest, WithoutADefaultMapRestoreChangesNothing)
{
    // No default file is written, so restore has nothing to copy and the file's bytes must not
    // change.
    const std::string before = "[Q]\r\n1=36\r\n";
    writeFile("KeyMap.ini", before);
    file.restoreKeySlots("Q");
    EXPECT_EQ(readFile(pathOf("KeyMap.ini")), std::optional<std::string>(before));
}

TEST_F(KeyMapFileTest, ValuesAreReadAsTheyStand)
{
    // Each value is read as a leading integer: "7x" gives 7, the quoted "62" gives 62, and "abc"
    // gives 0 rather than the -1 of a missing entry.
    writeFile("KeyMap.ini", "[Z]\r\n1=160\r\n2=7x\r\n3=\"62\"\r\n4=abc\r\n");
    EXPECT_EQ(file.readSlot("Z", 1), 160) << "no reduction modulo 100";
    EXPECT_EQ(file.readSlot("Z", 2), 7);
    EXPECT_EQ(file.readSlot("Z", 3), 62);
    EXPECT_EQ(file.readSlot("Z", 4), 0);
}

// The map the keys play lies in the key map folder when there is one (an installed copy keeps it
// in the user's data folder); the default map always lies with the program.
TEST_F(KeyMapFileTest, TheProgramsMapsLieInTheKeyMapAndProgramFolders)
{
    // One row for each place the key map can lie; the default path is expected to stay the same in
    // both rows.
    struct Case {
        const char* name;
        QString keyMapFolder;
        std::string expectedKeyMap;
    };
    // An empty keyMapFolder means the key map lies beside the default in the program folder.
    const std::vector<Case> cases{
        {"in the program folder", QString(), pathOf("KeyMap.ini")},
        {"in the user's folder", folder.filePath(QStringLiteral("user")), pathOf("user/KeyMap.ini")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestContext<> test(folder.path());
        test.context.keyMapFolder = c.keyMapFolder;
        // keyMapFileOf builds both paths from the context alone, so changing keyMapFolder first
        // decides which map is used.
        const KeyMapFile program = keyMapFileOf(test.context);
        EXPECT_EQ(program.keyMapPath(), c.expectedKeyMap);
        EXPECT_EQ(program.defaultPath(), pathOf("default"));
    }
}

TEST_F(KeyMapFileTest, RestoreInTheUsersMapCopiesFromTheInstalledDefault)
{
    // The user folder must exist before a file can be written into it.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("user")));
    writeFile("default", "[W]\r\n1=41\r\n");
    writeFile("KeyMap.ini", "[W]\r\n1=29\r\n");
    writeFile("user/KeyMap.ini", "[W]\r\n1=30\r\n");
    TestContext<> test(folder.path());
    test.context.keyMapFolder = folder.filePath(QStringLiteral("user"));
    const KeyMapFile program = keyMapFileOf(test.context);
    EXPECT_EQ(program.readSlot("W", 1), 30);
    program.restoreKeySlots("W");
    EXPECT_EQ(program.readSlot("W", 1), 41);
    // Restore reads from the default but writes only to the user's map.
    EXPECT_EQ(readFile(pathOf("KeyMap.ini")), std::optional<std::string>("[W]\r\n1=29\r\n")) << "the installed map is left alone";
}

TEST(SweepKeyCodes, VisitsEveryNamedCodeAndTenNamelessOnesInItsOrder)
{
    // The sweep is a fixed order of key codes; only its start, its end and a few group boundaries
    // are pinned here.
    const auto& codes = sweepKeyCodes();
    const std::vector<int16_t> start{32, 33, 34, 35, 36, 37, 38, 39, 40, 48, 49};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), codes.begin()));
    const std::vector<int16_t> end{8, 9, 13, 16, 17, 18, 20, 27, 45, 65, 66, 67, 109, 145, 46, 93, 19};
    EXPECT_TRUE(std::equal(end.begin(), end.end(), codes.end() - static_cast<long>(end.size())));
    // The offsets count groups: 9 codes before the top row digits, then 10 digits, so index 19
    // holds the first code after the digits.
    EXPECT_EQ(codes[9 + 10], 96) << "the keypad digits follow the top row";
    EXPECT_EQ(codes[9 + 10 + 12], 219);
    EXPECT_EQ(codes[9 + 10 + 12 + 4], 186);
    EXPECT_EQ(codes[9 + 10 + 12 + 4 + 7], 68);

    std::set<int16_t> named;
    std::vector<int16_t> nameless;
    // Codes are split by whether keyCodeToKeyName gives a name; nameless codes keep their sweep
    // order for the check below.
    for (int16_t code : codes) {
        if (keyCodeToKeyName(code).empty())
            nameless.push_back(code);
        else
            named.insert(code);
    }
    EXPECT_EQ(std::set<int16_t>(codes.begin(), codes.end()).size(), codes.size()) << "no code twice";
    EXPECT_EQ(nameless, (std::vector<int16_t>{37, 38, 39, 40, 110, 9, 13, 17, 18, 93}));
    // Each code below 256 that has a name must be in the sweep, so the sweep covers every named
    // code.
    for (int code = 0; code < 256; ++code) {
        if (!keyCodeToKeyName(static_cast<int16_t>(code)).empty()) {
            EXPECT_TRUE(named.count(static_cast<int16_t>(code))) << code;
        }
    }
    EXPECT_EQ(named.size(), 86u);
}

// The maps the program installs: every section is a key the keyboard can play, every note has
// a key on the piano, and the map the keys play starts as the default map.
TEST(InstalledKeyMaps, HoldPlayableChordsAndStartAlike)
{
    // CANTOREL_DATA_DIR names the folder of data files the build installs; these tests read those
    // files in place.
    const std::string defaultPath = std::string(CANTOREL_DATA_DIR) + "/default";
    const std::string keyMapPath = std::string(CANTOREL_DATA_DIR) + "/KeyMap.ini";
    // Both maps must have identical bytes, so a fresh install plays the default map.
    EXPECT_EQ(KeyMapFileTest::fileText(defaultPath), KeyMapFileTest::fileText(keyMapPath));
    const KeyMapFile installed(keyMapPath, defaultPath);
    int chords = 0;
    int eightNoteChords = 0;
    // The range stops at 222, and only codes that have a name are looked up as sections.
    for (int code = 0; code <= 222; ++code) {
        const std::string name = keyCodeToKeyName(static_cast<int16_t>(code));
        if (name.empty())
            continue;
        int notes = 0;
        for (int slot = 1; slot <= 8; ++slot) {
            const int16_t note = installed.readSlot(name, slot);
            if (note == -1)
                continue;
            ++notes;
            // Each stored note must map to a key on the on-screen piano; noteToKeyIndex gives -1
            // for notes it has no key for.
            EXPECT_NE(noteToKeyIndex(note), -1) << name << " slot " << slot;
        }
        // The comparisons add 1 or 0, counting keys with two or more notes and keys with all eight
        // slots filled.
        chords += notes > 1;
        eightNoteChords += notes == 8;
    }
    EXPECT_GE(chords, 30);
    EXPECT_GE(eightNoteChords, 8);
    EXPECT_EQ(installed.readSlot("One", 1), 60) << "the number row starts at middle C";
    EXPECT_EQ(installed.readSlot("Q", 1), 36);
}

} // namespace
} // namespace cantorel::test
