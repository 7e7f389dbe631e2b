/*
 * Tests the profile reader. Tables of file texts each give the expected text and integer for one
 * section and key, covering name matching, quotes, duplicates, comments, numbers, line ends and
 * raw bytes. Further tests check that text is cut to the buffer size without writing past it, that
 * the header search finds its section at every offset, and that null buffers, empty defaults and
 * missing files give defaults.
 */
#include "files/ProfileFile.h"

#include "tests/support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cantorel {
namespace {

using namespace std::string_literals;

// Neither default appears in any row's file, so a result equal to one can only mean the key was
// treated as missing.
constexpr int32_t kIntDefault = -7;
constexpr std::string_view kTextDefault = "(default)";

struct ReadCase {
    std::string name;
    std::string file;
    std::string section;
    std::string key;
    std::string text; // what the text read gives, kTextDefault when the key is not found
    int32_t number;   // what the integer read gives, kIntDefault when missing or empty
};

void PrintTo(const ReadCase& row, std::ostream* out)
{
    *out << row.name;
}

class ProfileReadTest : public test::TempFolderTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReadTest, ReadsTextAndNumber)
{
    const ReadCase& row = GetParam();
    const std::string path = writeFile("read.ini", row.file);

    // The buffer is larger than any row's value, so nothing here is cut.
    char buffer[256];
    const uint32_t count = GetPrivateProfileStringA(row.section, row.key, kTextDefault, buffer, sizeof buffer, path);
    EXPECT_EQ(std::string(buffer, count), row.text);
    // The returned count leaves out the terminator written right after the text.
    EXPECT_EQ(buffer[count], '\0');
    EXPECT_EQ(GetPrivateProfileIntA(row.section, row.key, kIntDefault, path), row.number);
}

// A std::string copy, so that rows can use the default as their expected text.
const std::string kMissing{kTextDefault};

template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    // gtest uses this as the test name suffix, so the row names within a suite must be distinct
    // and use only letters, digits and underscores.
    return info.param.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, ProfileReadTest, ::testing::Values(
    ReadCase{"exact", "[Sec]\nKey=5\n", "Sec", "Key", "5", 5},
    ReadCase{"section_case", "[sEC]\nKey=5\n", "Sec", "Key", "5", 5},
    ReadCase{"key_case", "[Sec]\nkEY=5\n", "Sec", "Key", "5", 5},
    ReadCase{"asked_in_other_case", "[Sec]\nKey=5\n", "SEC", "kEY", "5", 5},
    ReadCase{"blanks_around_names_equals_value", " \t[ \tSec\t ] \t\n \tKey \t= \t5 \t\n", "Sec", "Key", "5", 5},
    ReadCase{"blanks_around_asked_names", "[Sec]\nKey=5\n", " Sec ", "\tKey ", "5", 5},
    ReadCase{"blanks_inside_names", "[My Sec]\nMy Key=1\n", "My Sec", "My Key", "1", 1},
    ReadCase{"blanks_inside_section_count", "[My Sec]\nKey=1\n", "MySec", "Key", kMissing, kIntDefault},
    ReadCase{"blanks_inside_key_count", "[S]\nMy  Key=1\n", "S", "My Key", kMissing, kIntDefault},
    ReadCase{"blanks_inside_value_kept", "[S]\nK=a \t b\n", "S", "K", "a \t b", 0},
    ReadCase{"section_is_not_a_prefix", "[Sec2]\nA=1\n[Se]\nA=2\n", "Sec", "A", kMissing, kIntDefault},
    ReadCase{"key_is_not_a_prefix", "[S]\nAB=1\n", "S", "A", kMissing, kIntDefault},
    ReadCase{"key_before_any_section", "A=1\n[S]\nB=2\n", "S", "A", kMissing, kIntDefault},
    ReadCase{"key_of_the_next_section", "[S]\n[T]\nA=1\n", "S", "A", kMissing, kIntDefault},
    ReadCase{"header_without_bracket", "[S \nA=1\n", "S", "A", "1", 1},
    ReadCase{"text_after_header", "[S] notes\nA=1\n", "S", "A", "1", 1},
    ReadCase{"bracket_in_value_is_no_header", "[S]\nA=[T]\nB=2\n", "S", "B", "2", 2},
    ReadCase{"bracket_in_value_names_nothing", "[S]\nA=[T]\nB=2\n", "T", "B", kMissing, kIntDefault},
    ReadCase{"line_without_equals_is_no_key", "[S]\nA\nA=2\n", "S", "A", "2", 2},
    ReadCase{"only_line_without_equals", "[S]\nA\n", "S", "A", kMissing, kIntDefault},
    ReadCase{"equals_in_value", "[S]\nA=b=c\n", "S", "A", "b=c", 0},
    ReadCase{"byte_order_mark", "\xEF\xBB\xBF[S]\nA=1\n", "S", "A", "1", 1}), rowName<ReadCase>);

// After trimming, one pair of the same quote at both ends is removed and the blanks inside it
// stay. Mismatched, lone or inner quotes stay in the text. An empty pair gives empty text and the
// integer default.
INSTANTIATE_TEST_SUITE_P(Quotes, ProfileReadTest, ::testing::Values(
    ReadCase{"double", "[S]\nK=\"  a b  \"\n", "S", "K", "  a b  ", 0},
    ReadCase{"single", "[S]\nK='12'\n", "S", "K", "12", 12},
    ReadCase{"blanks_outside", "[S]\nK= \"12\" \n", "S", "K", "12", 12},
    ReadCase{"unmatched", "[S]\nK=\"12'\n", "S", "K", "\"12'", 0},
    ReadCase{"lone", "[S]\nK=\"\n", "S", "K", "\"", 0},
    ReadCase{"one_pair_only", "[S]\nK=\"\"x\"\"\n", "S", "K", "\"x\"", 0},
    ReadCase{"empty_pair_reads_as_empty", "[S]\nK=\"\"\n", "S", "K", "", kIntDefault},
    ReadCase{"inside_value", "[S]\nK=a\"b\"\n", "S", "K", "a\"b\"", 0}), rowName<ReadCase>);

// Only the first section of a name is searched, so a key that appears only in a later copy is
// missing. The first key of a name wins even when its value is empty.
INSTANTIATE_TEST_SUITE_P(Duplicates, ProfileReadTest, ::testing::Values(
    ReadCase{"first_section_wins", "[S]\nA=1\n[T]\nA=2\n[S]\nA=3\n", "S", "A", "1", 1},
    ReadCase{"key_only_in_later_copy", "[S]\nA=1\n[T]\n[S]\nB=4\n", "S", "B", kMissing, kIntDefault},
    ReadCase{"first_key_wins", "[S]\nA=1\na=2\n", "S", "A", "1", 1},
    ReadCase{"empty_first_key_wins", "[S]\nA=\nA=2\n", "S", "A", "", kIntDefault}), rowName<ReadCase>);

// A line is a comment when its first non-blank character is ';'. A '#' starts an ordinary key.
// Either character after a value stays in the text, while the integer read stops at the blank.
INSTANTIATE_TEST_SUITE_P(Comments, ProfileReadTest, ::testing::Values(
    ReadCase{"comment_line", "[S]\n;A=1\nA=2\n", "S", "A", "2", 2},
    ReadCase{"indented_comment", "[S]\n  ; A=1\n", "S", "A", kMissing, kIntDefault},
    ReadCase{"comment_is_no_key", "[S]\n;A=1\n", "S", ";A", kMissing, kIntDefault},
    ReadCase{"commented_header", ";[S]\nA=1\n[S]\nA=2\n", "S", "A", "2", 2},
    ReadCase{"hash_line_is_a_key", "[S]\n#A=1\n", "S", "#A", "1", 1},
    ReadCase{"semicolon_after_value", "[S]\nA=5 ; five\n", "S", "A", "5 ; five", 5},
    ReadCase{"hash_after_value", "[S]\nA=5 # five\n", "S", "A", "5 # five", 5}), rowName<ReadCase>);

// An empty or blank value is found, so the text read gives "", but the integer read treats it as
// missing.
INSTANTIATE_TEST_SUITE_P(Missing, ProfileReadTest, ::testing::Values(
    ReadCase{"empty_file", "", "S", "A", kMissing, kIntDefault},
    ReadCase{"section", "[S]\nA=1\n", "T", "A", kMissing, kIntDefault},
    ReadCase{"key", "[S]\nA=1\n", "S", "B", kMissing, kIntDefault},
    ReadCase{"header_only", "[S]", "S", "A", kMissing, kIntDefault},
    ReadCase{"empty_value", "[S]\nA=\n", "S", "A", "", kIntDefault},
    ReadCase{"blank_value", "[S]\nA= \t \n", "S", "A", "", kIntDefault}), rowName<ReadCase>);

// A number is one optional sign, then digits up to the first other character; no digits give 0.
// Digits accumulate modulo 2^32 and the result is read as int32: 99999999999 − 23 × 4294967296 =
// 1215752191, and 10^39 + 7 leaves 7 because 10^39 is a multiple of 2^32.
INSTANTIATE_TEST_SUITE_P(Numbers, ProfileReadTest, ::testing::Values(
    ReadCase{"plus", "[S]\nA=+12\n", "S", "A", "+12", 12},
    ReadCase{"minus", "[S]\nA=-12\n", "S", "A", "-12", -12},
    ReadCase{"minus_zero", "[S]\nA=-0\n", "S", "A", "-0", 0},
    ReadCase{"leading_zeros", "[S]\nA=007\n", "S", "A", "007", 7},
    ReadCase{"blank_after_sign", "[S]\nA=- 12\n", "S", "A", "- 12", 0},
    ReadCase{"two_signs", "[S]\nA=+-3\n", "S", "A", "+-3", 0},
    ReadCase{"sign_alone", "[S]\nA=-\n", "S", "A", "-", 0},
    ReadCase{"digits_then_letters", "[S]\nA=12abc\n", "S", "A", "12abc", 12},
    ReadCase{"letters", "[S]\nA=abc\n", "S", "A", "abc", 0},
    ReadCase{"hexadecimal", "[S]\nA=0x1F\n", "S", "A", "0x1F", 0},
    ReadCase{"decimal_point", "[S]\nA=2.9\n", "S", "A", "2.9", 2},
    ReadCase{"largest_32_bits", "[S]\nA=4294967295\n", "S", "A", "4294967295", -1},
    ReadCase{"wraps_to_zero", "[S]\nA=4294967296\n", "S", "A", "4294967296", 0},
    ReadCase{"wraps_to_one", "[S]\nA=4294967297\n", "S", "A", "4294967297", 1},
    ReadCase{"past_int32_max", "[S]\nA=2147483648\n", "S", "A", "2147483648", INT32_MIN},
    ReadCase{"below_int32_min", "[S]\nA=-2147483649\n", "S", "A", "-2147483649", INT32_MAX},
    ReadCase{"eleven_digits", "[S]\nA=99999999999\n", "S", "A", "99999999999", 1215752191},
    ReadCase{"forty_digits", "[S]\nA=1000000000000000000000000000000000000007\n", "S", "A",
             "1000000000000000000000000000000000000007", 7}), rowName<ReadCase>);

// CR LF, LF and a lone CR each end a line. A last line without an end is still read, and blank
// lines of any kind are skipped.
INSTANTIATE_TEST_SUITE_P(LineEnds, ProfileReadTest, ::testing::Values(
    ReadCase{"cr_lf_final", "[S]\r\nA=1\r\nB=2\r\n", "S", "B", "2", 2},
    ReadCase{"cr_lf_no_final", "[S]\r\nA=1\r\nB=2", "S", "B", "2", 2},
    ReadCase{"lf_final", "[S]\nA=1\nB=2\n", "S", "B", "2", 2},
    ReadCase{"lf_no_final", "[S]\nA=1\nB=2", "S", "B", "2", 2},
    ReadCase{"cr_final", "[S]\rA=1\rB=2\r", "S", "B", "2", 2},
    ReadCase{"cr_no_final", "[S]\rA=1\rB=2", "S", "B", "2", 2},
    ReadCase{"cr_ends_section", "[S]\rA=1\r[T]\rB=2\r", "S", "B", kMissing, kIntDefault},
    ReadCase{"mixed", "[T]\r\nA=0\n[S]\rA=1\r\n", "S", "A", "1", 1},
    ReadCase{"blank_lines", "\r\n\r\n[S]\r\n\r\n\n\rA=1\r\n", "S", "A", "1", 1}), rowName<ReadCase>);

// Bytes are kept as they are, NUL included. The s suffix keeps the NUL in the literals, and the
// test compares count bytes rather than stopping at the first NUL.
INSTANTIATE_TEST_SUITE_P(Bytes, ProfileReadTest, ::testing::Values(
    ReadCase{"invalid_utf8", "[S]\nA=\xFF\xC3(\x01\n", "S", "A", "\xFF\xC3(\x01", 0},
    ReadCase{"nul_in_value", "[S]\nA=x\0y\n"s, "S", "A", "x\0y"s, 0},
    ReadCase{"nul_in_names", "[S\0T]\nA\0B=3\n"s, "S\0T"s, "A\0B"s, "3", 3}), rowName<ReadCase>);
// clang-format on

struct CutCase {
    std::string name;
    std::string file;
    uint32_t size;
    std::string text;
};

void PrintTo(const CutCase& row, std::ostream* out)
{
    *out << row.name;
}

class ProfileCutTest : public test::TempFolderTest, public ::testing::WithParamInterface<CutCase> {};

// Writes past size would show as a changed guard byte after the buffer.
TEST_P(ProfileCutTest, CutsToBufferSize)
{
    const CutCase& row = GetParam();
    const std::string path = writeFile("cut.ini", row.file);
    std::vector<char> buffer(row.size + 8, '#');

    // The 18-character default makes the missing-key row cut the default just as it would cut a
    // value.
    const uint32_t count =
        GetPrivateProfileStringA("S", "A", "default of 18 long", buffer.data(), row.size, path);
    EXPECT_EQ(std::string(buffer.data(), count), row.text);
    EXPECT_EQ(count, row.text.size());
    // With size 0 nothing may be written, not even the terminator.
    if (row.size > 0) {
        EXPECT_EQ(buffer[count], '\0');
    }
    // Checking starts at the larger of size and count + 1: with size 8 and count 7, bytes 8 to 15
    // must still be '#'.
    for (size_t i = std::max<size_t>(row.size, count + 1); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], '#') << "byte " << i << " written";
}

const std::string kSeventy(70, 'w');

// A size of n leaves room for n − 1 characters plus the terminator, so 64 keeps 63. Quotes are
// removed before the cut, and size 1 gives just the terminator.
INSTANTIATE_TEST_SUITE_P(Sizes, ProfileCutTest, ::testing::Values(
    CutCase{"lyric_70_to_63", "[S]\nA=" + kSeventy + "\n", 64, kSeventy.substr(0, 63)},
    CutCase{"title_40_to_35", "[S]\nA=" + kSeventy.substr(0, 40) + "\n", 36, kSeventy.substr(0, 35)},
    CutCase{"key_10_to_7", "[S]\nA=ABCDEFGHIJ\n", 8, "ABCDEFG"},
    CutCase{"exactly_fits", "[S]\nA=ABCDEFG\n", 8, "ABCDEFG"},
    CutCase{"one_too_long", "[S]\nA=ABCDEFGH\n", 8, "ABCDEFG"},
    CutCase{"quoted_value_cut", "[S]\nA=\"ABCDEFGHIJ\"\n", 8, "ABCDEFG"},
    CutCase{"default_cut", "[S]\n", 8, "default"},
    CutCase{"size_one", "[S]\nA=ABC\n", 1, ""},
    CutCase{"size_zero_copies_nothing", "[S]\nA=ABC\n", 0, ""}),
    rowName<CutCase>);

class ProfileHeaderSearchTest : public test::TempFolderTest {};

// Files long enough for the header search to step 32 bytes at a time, with the header in every
// spelling that names the section, after headers that almost match and at every offset within a
// step from the last of them (where the search goes on from).
TEST_F(ProfileHeaderSearchTest, FindsTheHeaderAtEveryOffset)
{
    struct Spelling {
        std::string section;
        std::string header;
    };
    const std::vector<Spelling> spellings = {
        {"Sec", "[Sec]"},      {"Sec", "[sEC]"},   {"Sec", "[ \tSec\t ]"}, {"Sec", "\t [Sec"},
        {"Sec", "[Sec] x"},    {"S", "[S]"},       {"S", "[ s ]"},         {"", "[]"},
        {"", "[ ]"},           {"My Sec", "[my sec]"}, {"1381", "[1381]"},  {"0", "[0]"},
    };
    // Each near miss is a header or line that resembles one of the spellings but names another
    // section or none. Each carries a value of A other than 1, so stopping at any of them fails
    // the expectation.
    const std::string nearMisses = "[Se]\nA=2\n[Sed]\nA=3\n[ Secs ]\nA=4\n[My  Sec]\nA=5\n[1380]\nA=6\n"
                                   "[13810]\nA=7\n[00]\nA=8\n[x]\nSec=9\n;[Sec]\nA=10\nB=[Sec]\n";
    for (const Spelling& spelling : spellings) {
        // A comment line of 0 to 39 ';' characters shifts the real header by more than one 32-byte
        // step.
        for (size_t padding = 0; padding < 40; ++padding) {
            // The real header is tried both at the very end of the file and followed by 40 more
            // bytes.
            for (const std::string& ending : {std::string(), "\n" + std::string(40, '#')}) {
                const std::string text =
                    nearMisses + std::string(padding, ';') + "\n" + spelling.header + "\nA=1" + ending;
                SCOPED_TRACE(text);
                const std::string path = writeFile("search.ini", text);
                EXPECT_EQ(GetPrivateProfileIntA(spelling.section, "A", -1, path), 1);
            }
        }
    }
}

TEST(ProfileFileTest, NullBufferOrEmptyDefaultCopiesNothing)
{
    // A null buffer gets nothing, and the count is 0 even with a default to copy.
    EXPECT_EQ(GetPrivateProfileStringA("S", "A", "default", nullptr, 64, "/nonexistent/file.ini"), 0u);
    char buffer[4] = "abc";
    EXPECT_EQ(GetPrivateProfileStringA("S", "A", std::string_view(), buffer, sizeof buffer, "/nonexistent/file.ini"), 0u);
    // With an empty default, the buffer still gets a terminator at index 0.
    EXPECT_EQ(buffer[0], '\0');
}

class ProfileMissingFileTest : public test::TempFolderTest {};

TEST_F(ProfileMissingFileTest, MissingFileFolderOrEmptyPathGiveDefaults)
{
    // A missing file, the folder itself, an empty path and a file under a missing folder all read
    // as having no entries.
    for (const std::string& path : {pathOf("absent.ini"), pathOf(""), std::string(), pathOf("absent/deeper.ini")}) {
        SCOPED_TRACE(path);
        char buffer[16];
        EXPECT_EQ(GetPrivateProfileIntA("S", "A", -1, path), -1);
        const uint32_t count = GetPrivateProfileStringA("S", "A", "Untitled", buffer, sizeof buffer, path);
        EXPECT_EQ(std::string(buffer, count), "Untitled");
    }
}

} // namespace
} // namespace cantorel
