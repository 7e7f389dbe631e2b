/*
 * Checks the song-file readers against a stored example song and against files written into a
 * temporary folder. The example tests pin every header field, lyric line, step entry and volume to
 * known values. The fixture tests show what each reader returns when entries are absent,
 * unreadable, too long or wider than 16 bits. The missing, empty and binary cases all share
 * expectDefaults. The large-file cases place the looked-for sections behind long stretches of
 * other text.
 */
#include "files/SongFile.h"

#include "tests/support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace cantorel::song {
namespace {

// CANTOREL_DATA_DIR is joined to the suffix by adjacent string-literal concatenation, so the build
// must define it as a quoted path.
const std::string kExampleSong = CANTOREL_DATA_DIR "/songs/example.ppr";

TEST(ExampleSongTest, Header)
{
    EXPECT_EQ(readTitle(kExampleSong), "Example Tune");
    EXPECT_EQ(readTempo(kExampleSong), 400);
    EXPECT_EQ(readLines(kExampleSong), 3);
    EXPECT_EQ(readLength(kExampleSong), 6);
    EXPECT_EQ(readIntro(kExampleSong), 2);
    EXPECT_EQ(readSongKey(kExampleSong), "G");
}

TEST(ExampleSongTest, Words)
{
    const std::vector<std::pair<int16_t, std::string>> lines = {
        {-1, ""}, {0, ""}, {1, "First line of the song"}, {2, ""}, {3, "Second line of the song"}, {4, ""},
    };
    for (const auto& [line, text] : lines)
        EXPECT_EQ(readLyricLine(kExampleSong, line), text) << "line " << line;
    EXPECT_TRUE(lyricLineZeroEmpty(kExampleSong));
}

// Expected reads at one step, with -1 marking an absent entry; the has* checks below are derived
// from these fields rather than stored separately.
struct StepRow {
    int16_t step;
    std::array<int16_t, 4> notes; // entries "1" to "4"
    int16_t melody;
    int16_t lyricIndex;
    std::string lyric;
};

TEST(ExampleSongTest, StepEntries)
{
    // Step 0 reads the header section, which holds none of these keys; step 2 has no section.
    const std::vector<StepRow> rows = {
        {0, {-1, -1, -1, -1}, -1, -1, ""},
        {1, {143, 147, 150, -1}, -1, -1, ""},
        {2, {-1, -1, -1, -1}, -1, -1, ""},
        {3, {143, 62, -1, -1}, 62, 1, "First line of the song"},
        {4, {64, -1, -1, -1}, 64, -1, ""},
        {5, {50, 66, -1, -1}, 66, 3, "Second line of the song"},
        {6, {0, -1, -1, -1}, -1, -1, ""},
        {7, {-1, -1, -1, -1}, -1, -1, ""},
    };
    for (const StepRow& row : rows) {
        SCOPED_TRACE("step " + std::to_string(row.step));
        for (int16_t entry = 1; entry <= 4; ++entry) {
            // Both overloads are checked, the numeric entry and its decimal string, and each must
            // give the same value.
            EXPECT_EQ(readStepValue(kExampleSong, row.step, entry), row.notes[entry - 1]) << "entry " << entry;
            EXPECT_EQ(readStepValue(kExampleSong, row.step, std::to_string(entry)), row.notes[entry - 1]);
        }
        EXPECT_EQ(readStepValue(kExampleSong, row.step, "M"), row.melody);
        EXPECT_EQ(readLyricIndex(kExampleSong, row.step), row.lyricIndex);
        EXPECT_EQ(lyricAtStep(kExampleSong, row.step), row.lyric);
        // A chord counts as present exactly when entry 1 is not -1. At step 6 entry 1 is 0, and
        // that still counts as a chord.
        EXPECT_EQ(hasChordAt(kExampleSong, row.step), row.notes[0] != -1);
        EXPECT_EQ(hasMelodyAt(kExampleSong, row.step), row.melody != -1);
        EXPECT_EQ(hasLyricAt(kExampleSong, row.step), row.lyricIndex != -1);
    }
}

TEST(ExampleSongTest, Volume)
{
    // Only steps 0 and 3 carry a velocity, so every other step must read -1 and report no volume.
    const std::vector<std::pair<int16_t, int16_t>> rows = {
        {0, 90}, {1, -1}, {2, -1}, {3, 110}, {4, -1}, {5, -1}, {6, -1},
    };
    for (const auto& [step, velocity] : rows) {
        EXPECT_EQ(readVolume(kExampleSong, step), velocity) << "step " << step;
        EXPECT_EQ(hasVolumeAt(kExampleSong, step), velocity != -1) << "step " << step;
    }
}

class SongFileTest : public test::TempFolderTest {
protected:
    // Every read of a song that holds none of its entries.
    static void expectDefaults(const std::string& path)
    {
        // An untitled song reads "Untitled" and an unkeyed one reads "C", while every numeric read
        // falls back to -1.
        EXPECT_EQ(readTitle(path), "Untitled");
        EXPECT_EQ(readTempo(path), -1);
        EXPECT_EQ(readLines(path), -1);
        EXPECT_EQ(readLength(path), -1);
        EXPECT_EQ(readIntro(path), -1);
        EXPECT_EQ(readSongKey(path), "C");
        EXPECT_EQ(readLyricLine(path, 1), "");
        EXPECT_TRUE(lyricLineZeroEmpty(path));
        EXPECT_EQ(readLyricIndex(path, 1), -1);
        EXPECT_EQ(lyricAtStep(path, 1), "");
        EXPECT_FALSE(hasLyricAt(path, 1));
        EXPECT_FALSE(hasChordAt(path, 1));
        EXPECT_FALSE(hasMelodyAt(path, 1));
        // The braces make the argument an int16_t, which selects the numeric-entry overload rather
        // than the string one.
        EXPECT_EQ(readStepValue(path, 1, int16_t{2}), -1);
        EXPECT_EQ(readStepValue(path, 1, "M"), -1);
        EXPECT_FALSE(hasVolumeAt(path, 0));
        EXPECT_EQ(readVolume(path, 0), -1);
    }
};

TEST_F(SongFileTest, MissingOrEmptyFileGivesDefaults)
{
    expectDefaults(pathOf("absent.ppr"));
    // writeFile returns the path it wrote, so the empty file is checked exactly as the absent one
    // is.
    expectDefaults(writeFile("empty.ppr", ""));
}

TEST_F(SongFileTest, BinaryFileGivesDefaults)
{
    // A fixed seed yields the same megabyte of bytes on every run, so any failure repeats.
    std::mt19937 random(20240601);
    std::string bytes(1 << 20, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    expectDefaults(writeFile("binary.ppr", bytes));
}

TEST_F(SongFileTest, StepWithoutLyricEntryGivesLineMinusOne)
{
    const std::string path = writeFile("minus.ppr", "[Words]\n-1=Before the words\n0=Zero\n[2]\nL=0\n");
    EXPECT_EQ(lyricAtStep(path, 1), "Before the words");
    EXPECT_EQ(lyricAtStep(path, 2), "Zero");
    EXPECT_FALSE(lyricLineZeroEmpty(path));
}

TEST_F(SongFileTest, TextsArriveCutToTheirBuffers)
{
    // Each text is longer than its limit: a 40-character title is kept to 35, a 10-character key
    // to 7, and a 70-character lyric line to 63.
    const std::string path = writeFile("long.ppr", "[0]\nTitle=" + std::string(40, 'T') + "\nKey=" +
                                                       std::string(10, 'K') + "\n[Words]\n1=" + std::string(70, 'W'));
    EXPECT_EQ(readTitle(path), std::string(35, 'T'));
    EXPECT_EQ(readSongKey(path), std::string(7, 'K'));
    EXPECT_EQ(readLyricLine(path, 1), std::string(63, 'W'));
}

TEST_F(SongFileTest, NumbersNarrowWithWrapAround)
{
    // Each value keeps its low 16 bits as a signed number. 4294967396 is 2^32+100, giving 100.
    // 40000-65536 gives -25536. 65537 gives 1. -32769 wraps to 32767. 99999-131072 gives -31073.
    // 70000-65536 gives 4464. 131075-131072 gives 3.
    const std::string path = writeFile("numbers.ppr", "[0]\nTempo=4294967396\nLines=40000\nLength=65537\n"
                                                      "Intro=-32769\n[Volume]\n5=99999\n[3]\n1=4294967295\n"
                                                      "M=70000\nL=131075\n");
    EXPECT_EQ(readTempo(path), 100);
    EXPECT_EQ(readLines(path), -25536);
    EXPECT_EQ(readLength(path), 1);
    EXPECT_EQ(readIntro(path), 32767);
    EXPECT_EQ(readVolume(path, 5), -31073);
    // 4294967295 keeps 0xFFFF, which is -1. That is the same as an absent entry, so no chord is
    // reported at step 3.
    EXPECT_EQ(readStepValue(path, 3, int16_t{1}), -1);
    EXPECT_FALSE(hasChordAt(path, 3));
    EXPECT_EQ(readStepValue(path, 3, "M"), 4464);
    EXPECT_EQ(readLyricIndex(path, 3), 3);
}

TEST_F(SongFileTest, HundredKilobyteLines)
{
    const std::string longLine(100 * 1024, 'x');
    // A junk section made of one huge line sits before the header, and the file ends inside an
    // unterminated 100 KB section name.
    const std::string path = writeFile("lines.ppr", "[junk]\n" + longLine + "\n[0]\nTitle=" + longLine +
                                                        "\nLength=12\n[Words]\n1=" + longLine + "\n[" + longLine);
    EXPECT_EQ(readTitle(path), std::string(35, 'x'));
    EXPECT_EQ(readLength(path), 12);
    EXPECT_EQ(readLyricLine(path, 1), std::string(63, 'x'));
    // Tempo is never written, so it stays -1 even though the file ends in an unclosed section
    // header.
    EXPECT_EQ(readTempo(path), -1);
}

// Five megabytes of steps with the header and the words after them, so every read crosses them all.
TEST_F(SongFileTest, FiveMegabyteSong)
{
    // 24 chord entries with values 101 to 124, all with CRLF line ends, so the readers must accept
    // carriage returns before the newline.
    std::string chord;
    for (int entry = 1; entry <= 24; ++entry)
        chord += std::to_string(entry) + "=" + std::to_string(100 + entry) + "\r\n";
    std::string song;
    int16_t step = 0;
    // Because step is int16_t, the assertion stops the loop before ++step could pass 32767.
    while (song.size() < 5 * 1024 * 1024) {
        ASSERT_LT(step, INT16_MAX) << "steps must stay 16-bit numbers";
        ++step;
        song += "[" + std::to_string(step) + "]\r\n" + chord + "M=" + std::to_string(step % 100) + "\r\n\r\n";
    }
    // Length is set to the last step number written, and the file ends without a final line break
    // after "0=Last".
    song += "[0]\r\nTitle=Long Song\r\nLength=" + std::to_string(step) + "\r\n[Words]\r\n0=Last";
    const std::string path = writeFile("large.ppr", song);

    EXPECT_EQ(readTitle(path), "Long Song");
    EXPECT_EQ(readLength(path), step);
    EXPECT_EQ(readLyricLine(path, 0), "Last");
    EXPECT_EQ(readStepValue(path, step, "M"), step % 100);
    // Entry 24 of every step was written as 100+24.
    EXPECT_EQ(readStepValue(path, step, int16_t{24}), 124);
    EXPECT_FALSE(hasLyricAt(path, step));
}

} // namespace
} // namespace cantorel::song
