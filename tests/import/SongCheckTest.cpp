/*
 * Runs checkSong on variants of the example song text, each changed in one place so that one rule
 * breaks. The findings are compared by section, key and part of the message. Each variant is
 * written to the same file name in the temporary folder before it is checked. Two further tests
 * show that a missing file gives ok false with a message, while binary junk is still checked and
 * yields findings.
 */
#include "files/midi/SongCheck.h"

#include "ImportTestSupport.h"
#include "SongExampleText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cantorel::midi {
namespace {

// The example song with one piece of text replaced.
std::string exampleWith(const std::string& from, const std::string& to)
{
    // If the pattern is absent, the EXPECT reports it and the unchanged text is returned, because
    // replace at npos would throw.
    std::string text = testing::kExampleSongText;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

struct Expected {
    std::string section;
    std::string key;
    std::string message;  // a part of the finding's message
};

struct CheckRow {
    std::string name;
    std::string song;
    std::vector<Expected> findings;
};

class SongCheckTest : public test::TempFolderTest {};

TEST_F(SongCheckTest, FindingsOnSongsThatBreakEachRule)
{
    // Some changes produce several findings. Removing Length, for example, marks steps 3 to 6 as
    // beyond it, leaves the step-3 velocity unused, and leaves the three step-1 notes unreleased,
    // for nine findings in all.
    const std::vector<CheckRow> rows = {
        {"the example is clean", testing::kExampleSongText, {}},
        {"missing Tempo", exampleWith("Tempo=400\n", ""), {{"0", "Tempo", "missing"}}},
        {"Tempo of 0", exampleWith("Tempo=400", "Tempo=0"), {{"0", "Tempo", "not a positive number"}}},
        {"missing Intro", exampleWith("Intro=2\n", ""), {{"0", "Intro", "missing"}}},
        {"Intro at the last step", exampleWith("Intro=2", "Intro=6"), {{"0", "Intro", "not a step before"}}},
        {"missing Length",
         exampleWith("Length=6\n", ""),
         {{"0", "Length", "missing"},
          {"3", "", "beyond Length"}, {"4", "", "beyond Length"}, {"5", "", "beyond Length"}, {"6", "", "beyond Length"},
          {"Volume", "3", "never used"},
          {"1", "1", "never released"}, {"1", "2", "never released"}, {"1", "3", "never released"}}},
        {"note entry after a gap", exampleWith("3=150\n", "4=150\n"), {{"1", "4", "follows the gap at entry 3"}}},
        {"lyric entry naming a line beyond Lines", exampleWith("L=3", "L=7"), {{"5", "L", "names line 7"}}},
        {"lyric entry naming a line Words lacks", exampleWith("1=First line of the song\n", ""),
         {{"3", "L", "names line 1, which Words does not hold"}}},
        {"step beyond Length", testing::kExampleSongText + "[9]\n1=60\n", {{"9", "", "beyond Length (6)"}}},
        {"velocity above 127", exampleWith("3=110", "3=200"), {{"Volume", "3", "outside 1 to 127"}}},
        {"velocity 0", exampleWith("0=90", "0=0"), {{"Volume", "0", "outside 1 to 127"}}},
        {"velocity at the last step", exampleWith("3=110\n", "3=110\n6=100\n"), {{"Volume", "6", "never used"}}},
        {"melody value of 100 or more", exampleWith("M=64", "M=164"), {{"4", "M", "never releases"}}},
        {"notes that no chord start releases", exampleWith("[6]\n1=0\n", ""),
         {{"5", "1", "note 50 of 1 steps is never released"}, {"5", "2", "note 66 of 1 steps"}}},
        {"repeated section", testing::kExampleSongText + "[3]\n3=70\n", {{"3", "", "appears again at line 35"}}},
        {"repeated key", exampleWith("M=62\n", "M=62\nm=63\n"), {{"3", "m", "appears again"}}},
        {"unknown key in a step", exampleWith("L=1\n", "L=1\nX=5\n"), {{"3", "X", "not a key of a step"}}},
        {"step written with a leading zero", testing::kExampleSongText + "[07]\n1=60\n",
         {{"07", "", "not a step number"}}},
        {"negative note value", exampleWith("1=64", "1=-64"), {{"4", "1", "below 0"}}},
    };
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.name);
        const CheckResult check = checkSong(writeFile("song.ppr", row.song));
        ASSERT_TRUE(check.ok) << check.message;
        // The count check together with matching each finding keeps extra findings out, but two
        // findings matching the same expected row would still pass.
        EXPECT_EQ(check.findings.size(), row.findings.size());
        for (const Finding& finding : check.findings) {
            const bool expected = std::any_of(row.findings.begin(), row.findings.end(), [&](const Expected& e) {
                return e.section == finding.section && e.key == finding.key &&
                       finding.message.find(e.message) != std::string::npos;
            });
            EXPECT_TRUE(expected) << "[" << finding.section << "] " << finding.key << ": " << finding.message;
        }
    }
}

TEST_F(SongCheckTest, MissingFileIsAnError)
{
    const CheckResult check = checkSong(pathOf("absent.ppr"));
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.message.find("cannot open"), std::string::npos);
}

TEST_F(SongCheckTest, BinaryGarbageGivesFindingsNotACrash)
{
    std::string garbage;
    // The multiplier is odd, so each run of 256 bytes holds every byte value once, and the garbage
    // includes newlines and brackets.
    for (int i = 0; i < 5000; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    // Valid text follows the garbage, so the checker must get through the junk and still read the
    // sections after it.
    garbage += "\n[0]\nLength=3\n[2]\n2=5\n";
    const CheckResult check = checkSong(writeFile("garbage.ppr", garbage));
    ASSERT_TRUE(check.ok);
    EXPECT_FALSE(check.findings.empty());
}

} // namespace
} // namespace cantorel::midi
