/*
 * Tests the profile writer: a table of file texts before and after one write, a write-then-read
 * round trip, and names and values the writer refuses. It also covers failures that must leave the
 * old file and no temporary file behind, kept permissions, and a batch that must match the same
 * writes made one by one.
 */
#include "files/ProfileFile.h"

#include "tests/support/TempFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cantorel {
namespace {

using namespace std::string_literals;

struct WriteCase {
    std::string name;
    std::optional<std::string> before; // nothing: no file yet
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

void PrintTo(const WriteCase& row, std::ostream* out)
{
    *out << row.name;
}

class ProfileWriteTest : public test::TempFolderTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWriteTest, ChangesOnlyTheWrittenEntry)
{
    const WriteCase& row = GetParam();
    // Rows without a before text start with no file at the path.
    const std::string path = row.before ? writeFile("write.ini", *row.before) : pathOf("write.ini");

    // Only the first copy of a duplicate section or key changes. A commented key is left alone and
    // a new one is added. Surrounding bytes, such as a byte order mark or NUL, stay as they were.
    EXPECT_TRUE(WritePrivateProfileStringA(row.section, row.key, row.value, path));
    // A replaced line is rewritten as name=value with the name as the file spells it, dropping its
    // blanks and trailing comment. A new key goes after the section's last non-blank line, and a
    // new section goes at the end. New lines take the file's first line end, or LF when there is
    // none, and a missing final line end is added first.
    EXPECT_EQ(readFile(path), row.after);
    // The temporary file of the atomic replace is gone.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"write.ini"});
}

// The text has CR LF line ends, a comment before the first header, an indented key with blanks and
// a trailing comment, a blank line before the next section, and the same key in another section.
const std::string kKeyMap = "; Key map\r\n"
                            "[Keys]\r\n"
                            "  one = 1 ; first\r\n"
                            "Two=2\r\n"
                            "\r\n"
                            "[Other]\r\n"
                            "one=9\r\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteTest, ::testing::Values(
    WriteCase{"replaces_line_keeping_name_as_spelled", kKeyMap, "keys", "ONE", "5",
              "; Key map\r\n[Keys]\r\none=5\r\nTwo=2\r\n\r\n[Other]\r\none=9\r\n"},
    WriteCase{"inserts_after_last_nonblank_line", kKeyMap, "Keys", "Three", "3",
              "; Key map\r\n[Keys]\r\n  one = 1 ; first\r\nTwo=2\r\nThree=3\r\n\r\n[Other]\r\none=9\r\n"},
    WriteCase{"appends_section", kKeyMap, "New", "k", "1", kKeyMap + "[New]\r\nk=1\r\n"},
    WriteCase{"appends_section_after_missing_line_end", "[A]\nx=1"s, "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
    WriteCase{"inserts_key_at_end_without_line_end", "[A]\nx=1"s, "A", "z", "3", "[A]\nx=1\nz=3\n"},
    WriteCase{"inserts_after_header_alone", "[S]"s, "S", "k", "1", "[S]\nk=1\n"},
    WriteCase{"inserts_into_empty_section", "[S]\n[T]\nx=1\n"s, "S", "k", "1", "[S]\nk=1\n[T]\nx=1\n"},
    WriteCase{"blank_lines_stay_after_new_key", "[S]\na=1\n\n\n[T]\n"s, "S", "b", "2", "[S]\na=1\nb=2\n\n\n[T]\n"},
    WriteCase{"inserts_after_trailing_comment", "[S]\na=1\n; note\n\n[T]\n"s, "S", "b", "2",
              "[S]\na=1\n; note\nb=2\n\n[T]\n"},
    WriteCase{"creates_file", std::nullopt, "S", "k", "v", "[S]\nk=v\n"},
    WriteCase{"fills_empty_file", ""s, "S", "k", "v", "[S]\nk=v\n"},
    WriteCase{"empty_value_keeps_key", "[S]\nk=5\n"s, "S", "k", "", "[S]\nk=\n"},
    WriteCase{"first_duplicate_section", "[S]\na=1\n[T]\n[S]\nb=2\n"s, "S", "b", "3", "[S]\na=1\nb=3\n[T]\n[S]\nb=2\n"},
    WriteCase{"first_duplicate_key", "[S]\na=1\na=2\n"s, "S", "A", "9", "[S]\na=9\na=2\n"},
    WriteCase{"commented_key_untouched", "[S]\n;k=1\n"s, "S", "k", "2", "[S]\n;k=1\nk=2\n"},
    WriteCase{"quoted_value_replaced", "[S]\na=\"x\"\n"s, "S", "a", "y", "[S]\na=y\n"},
    WriteCase{"cr_line_ends", "[S]\ra=1\r"s, "S", "b", "2", "[S]\ra=1\rb=2\r"},
    WriteCase{"first_line_end_decides", "[S]\r\na=1\nb=2\n"s, "T", "c", "3", "[S]\r\na=1\nb=2\n[T]\r\nc=3\r\n"},
    WriteCase{"blanks_around_given_names", std::nullopt, " S ", "\tk ", "v", "[S]\nk=v\n"},
    WriteCase{"byte_order_mark_kept", "\xEF\xBB\xBF[S]\na=1\n"s, "S", "a", "2", "\xEF\xBB\xBF[S]\na=2\n"},
    WriteCase{"other_bytes_kept", "[S]\na=\xFF\0\x01\n[T]\nb=1\n"s, "T", "b", "2", "[S]\na=\xFF\0\x01\n[T]\nb=2\n"s}),
    [](const auto& info) { return info.param.name; });
// clang-format on

class ProfileRoundTripTest : public test::TempFolderTest {};

TEST_F(ProfileRoundTripTest, ReadAfterWriteSeesTheValue)
{
    const std::string path = pathOf("KeyMap.ini");
    // The file starts absent, so it is created with LF line ends, as the last check shows.
    ASSERT_TRUE(WritePrivateProfileStringA("F1", "1", "60", path));
    ASSERT_TRUE(WritePrivateProfileStringA("F1", "2", "64", path));
    ASSERT_TRUE(WritePrivateProfileStringA("A", "1", "48", path));
    EXPECT_EQ(GetPrivateProfileIntA("F1", "1", -1, path), 60);
    EXPECT_EQ(GetPrivateProfileIntA("F1", "2", -1, path), 64);
    // Section names match without regard to case.
    EXPECT_EQ(GetPrivateProfileIntA("a", "1", -1, path), 48);

    ASSERT_TRUE(WritePrivateProfileStringA("F1", "1", "-3", path));
    EXPECT_EQ(GetPrivateProfileIntA("F1", "1", -1, path), -3);

    // A cleared slot reads as missing, but its key stays.
    ASSERT_TRUE(WritePrivateProfileStringA("F1", "2", "", path));
    EXPECT_EQ(GetPrivateProfileIntA("F1", "2", -1, path), -1);
    char buffer[8];
    // The cleared key is found with an empty value, so the text read returns 0 characters rather
    // than the default.
    EXPECT_EQ(GetPrivateProfileStringA("F1", "2", "none", buffer, sizeof buffer, path), 0u);
    EXPECT_EQ(readFile(path), "[F1]\n1=-3\n2=\n[A]\n1=48\n");
}

struct RefusedCase {
    std::string section;
    std::string key;
    std::string value;
};

class ProfileRefusedWriteTest : public test::TempFolderTest {};

// Names and values that would not read back as written, or that would add lines of their own.
TEST_F(ProfileRefusedWriteTest, RefusesTextsThatBreakTheLines)
{
    const std::string before = "[S]\nk=1\n";
    const std::string path = writeFile("refused.ini", before);
    // These rows cover a value with line breaks, a section with a line break or ']', and keys that
    // contain '=' or a line break or that start with '[' or ';'.
    const std::vector<RefusedCase> rows = {
        {"S", "k", "1\r\n[X]"}, {"S", "k", "1\r2"}, {"S\nT", "k", "1"}, {"S]T", "k", "1"},
        {"S", "a=b", "1"},      {"S", "[k", "1"},  {"S", ";k", "1"},    {"S", "k\n", "1"},
    };
    for (const RefusedCase& row : rows) {
        SCOPED_TRACE(row.section + "/" + row.key + "/" + row.value);
        EXPECT_FALSE(WritePrivateProfileStringA(row.section, row.key, row.value, path));
        // A refused write leaves the file byte for byte as before.
        EXPECT_EQ(readFile(path), before);
    }
}

class ProfileReplaceTest : public test::TempFolderTest {
protected:
    const std::string before = "; keep me\n[S]\nk=1\n";

    void expectUntouched(const std::string& path)
    {
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1)
            << "a temporary file was left behind";
    }
};

TEST_F(ProfileReplaceTest, FolderThatIsARegularFile)
{
    const std::string parent = writeFile("plain", before);
    // The parent of the target is a regular file, so no file can be made beside the target.
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", parent + "/KeyMap.ini"));
    expectUntouched(parent);
}

TEST_F(ProfileReplaceTest, PathThatIsAFolder)
{
    const std::string path = pathOf("folder.ini");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path)));
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", path));
    // The folder at the path must survive the failed write.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isDir());
}

TEST_F(ProfileReplaceTest, ReadOnlyFolderKeepsTheOldFile)
{
    const std::string path = writeFile("KeyMap.ini", before);
    // Without write permission on the folder, no new file can be made in it.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // The file itself stays writable: only the folder refuses, as when a write in place would work.
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    // Root writes into read-only folders, so the write is made by a child running as nobody.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group is set before the user, since after dropping root the process can no longer
        // change its group. Exit codes: 0 means the write failed, 1 that it succeeded, 3 that root
        // could not be dropped.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        _exit(WritePrivateProfileStringA("S", "k", "2", path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write permission is restored before any ASSERT, so the temporary folder can be removed even
    // when one returns early.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report failure (3: could not drop root)";
    expectUntouched(path);
}

// A file size limit fails the write as a full disk would, also for root.
TEST_F(ProfileReplaceTest, FullDiskKeepsTheOldFile)
{
    const std::string path = writeFile("KeyMap.ini", before);
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = original;
    // 4096 bytes is far below the 100000-byte value, so writing the new file must fail.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    const bool written = WritePrivateProfileStringA("S", "k", std::string(100000, '7'), path);

    // The limit and handler are restored right after the write, so nothing later in the process
    // runs under them.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    expectUntouched(path);
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", -1, path), 1);
}

TEST_F(ProfileReplaceTest, KeepsThePermissionsOfTheFile)
{
    const std::string path = writeFile("KeyMap.ini", before);
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    // Only the nine read, write and execute bits are compared, so other bits the system reports do
    // not matter; the written file must keep 0640.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                        QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path), permissions));
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "2", path));
    EXPECT_EQ(QFile::permissions(QString::fromStdString(path)) & modeBits, permissions);
}

// A batch of writes leaves the same file as the same writes made one by one.
TEST_F(ProfileRoundTripTest, ABatchWritesWhatTheSameWritesOneByOneWould)
{
    const std::string start = "; key map\r\n[A]\r\n1=48\r\n\r\n[B]\r\n2=50\r\n";
    // The writes are a cleared key, a new key, a new section, an empty section name, a refused key
    // with '=', a section spelled in other case, and a second write to the same key.
    const std::vector<ProfileWrite> writes{
        {"A", "1", ""}, {"A", "3", "55"}, {"C", "1", "60"}, {"", "1", ""}, {"B", "k=v", "1"}, {"b", "2", "52"},
        {"C", "1", "61"},
    };
    const std::string oneByOne = writeFile("one.ini", start);
    for (const ProfileWrite& write : writes)
        WritePrivateProfileStringA(write.section, write.key, write.value, oneByOne);
    const std::string batch = writeFile("batch.ini", start);
    // The batch reports failure for the refused write, yet applies the others as the one-by-one
    // writes did.
    EXPECT_FALSE(WritePrivateProfileStrings(writes, batch)) << "the key with '=' is refused";
    EXPECT_EQ(readFile(batch), readFile(oneByOne));
    // Of the two writes to C/1, the later one is kept.
    EXPECT_EQ(GetPrivateProfileIntA("C", "1", -1, batch), 61);
}

} // namespace
} // namespace cantorel
