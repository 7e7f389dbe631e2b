// A full disk and a read-only folder: the key map editor's writes fail, the key map keeps every
// byte, and both windows go on working, with the old chords, and with new ones once the fault
// is gone.

#include "keyboard/KeyMap.h"
#include "sound/Tables.h"
#include "tests/keyboard/KeyboardFixture.h"

#include <csignal>
#include <functional>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantorel::test {

namespace {

/// A fault that makes every replace of the key map fail while it lasts.
struct WriteFault {
    const char* name;
    const char* testName;
    std::function<bool(const std::string& folder)> begin;
    std::function<void(const std::string& folder)> end;
};

void PrintTo(const WriteFault& fault, std::ostream* out)
{
    *out << fault.name;
}

rlimit originalSizeLimit{};
void (*originalSizeHandler)(int) = SIG_DFL;

const WriteFault kFullDisk{
    "full disk",
    "FullDisk",
    [](const std::string&) {
        // The size limit fails a write as a full disk does, also for root.
        if (getrlimit(RLIMIT_FSIZE, &originalSizeLimit) != 0)
            return false;
        originalSizeHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = originalSizeLimit;
        limited.rlim_cur = 512;
        return setrlimit(RLIMIT_FSIZE, &limited) == 0;
    },
    [](const std::string&) {
        setrlimit(RLIMIT_FSIZE, &originalSizeLimit);
        std::signal(SIGXFSZ, originalSizeHandler);
    },
};

const WriteFault kReadOnlyFolder{
    "read-only folder",
    "ReadOnlyFolder",
    [](const std::string& folder) {
        // Root passes any permission; as nobody, for the file accesses of this thread only, it
        // does not.
        if (::chmod(folder.c_str(), 0555) != 0)
            return false;
        if (geteuid() == 0) {
            setfsgid(65534);
            setfsuid(65534);
            return setfsuid(static_cast<uid_t>(-1)) == 65534;
        }
        return true;
    },
    [](const std::string& folder) {
        if (geteuid() == 0) {
            setfsuid(0);
            setfsgid(0);
        }
        ::chmod(folder.c_str(), 0755);
    },
};

} // namespace

class FailedWriteTest : public KeyboardTest, public ::testing::WithParamInterface<WriteFault> {
protected:
    void clickNote(int note) { click(keyMap().keyboard().key(noteToKeyIndex(static_cast<int16_t>(note)))); }

    std::vector<uint32_t> chordOfQ()
    {
        backend.clear();
        pressKey(piano(), Qt::Key_Q);
        std::vector<uint32_t> words = backend.shortWords();
        releaseKey(piano(), Qt::Key_Q);
        return words;
    }
};

TEST_P(FailedWriteTest, WritesFailWithoutDamageAndTheWindowsGoOn)
{
    const WriteFault& fault = GetParam();
    const std::string folderPath = folder.file("KeyMap.ini").parent_path().string();
    const std::optional<std::string> before = fileText(keyMapPath());
    ASSERT_TRUE(before.has_value());
    keyMap().showEditor();
    click(*keyMap().cmdKey('Q'));

    const bool begun = fault.begin(folderPath);
    if (begun) {
        clickNote(70);             // a single slot
        click(*keyMap().ClearAll); // all eight slots in one batch
        click(*keyMap().Wipe);     // every key of the map in one batch
    }
    // Ended in any case, so that a fault half begun does not outlive the test.
    fault.end(folderPath);
    ASSERT_TRUE(begun) << fault.name;

    EXPECT_EQ(fileText(keyMapPath()), before) << fault.name << ": the key map changed";
    EXPECT_EQ(keyMap().ToneList->item(0)->text(), QStringLiteral("1 = 36")) << "the editor shows what the file holds";
    EXPECT_EQ(chordOfQ(), noteOnWords({36, 48, 60, 64, 67})) << "the Piano window plays the old chord";

    click(*keyMap().ClearAll);
    EXPECT_EQ(readSlot("Q", 1), -1) << "a write after the fault works";
    EXPECT_TRUE(chordOfQ().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedWriteTest, ::testing::Values(kFullDisk, kReadOnlyFolder),
                         [](const auto& info) { return std::string(info.param.testName); });

} // namespace cantorel::test
