/*
 * Runs the song command-line tool as a separate process through QProcess and checks its exit code,
 * stderr and stdout for a table of argument lists. The rows depend on each other: the import row
 * writes good.ppr, which the check and export rows then read, so the table must stay in order.
 * Afterwards the files the tool wrote, or did not write, are inspected directly.
 */
#include "files/midi/SmfReader.h"

#include "ImportTestSupport.h"
#include "SmfBytes.h"
#include "SongExampleText.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cantorel::midi {
namespace {

using testing::TrackBytes;
using testing::smfBytes;

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

ToolRun runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QString::fromUtf8(CANTOREL_SONG_TOOL), arguments);
    // Waits up to 30 seconds; a run that does not exit normally reports exit code -1, which
    // matches none of the expected codes.
    EXPECT_TRUE(tool.waitForFinished(30000));
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, tool.readAllStandardOutput().toStdString(),
            tool.readAllStandardError().toStdString()};
}

class SongToolTest : public test::TempFolderTest {
protected:
    QString path(const std::string& name) const { return QString::fromStdString(pathOf(name)); }
};

TEST_F(SongToolTest, ExitCodesAndMessages)
{
    TrackBytes track;
    track.name("Tool Song").noteOn(0, 0, 60).lyric(0, "la").noteOff(48, 0, 60).end();
    const std::vector<uint8_t> good = smfBytes(0, 96, {track});
    writeFile("good.mid", good);
    // Dropping the last five bytes truncates the single track, which the import must reject with
    // exit code 1 and no song file.
    writeFile("cut.mid", std::vector<uint8_t>(good.begin(), good.end() - 5));
    // A step beyond Length=6 is appended so the check command has something to report.
    writeFile("broken.ppr", testing::kExampleSongText + "[9]\n1=60\n");

    struct Row {
        std::string name;
        QStringList arguments;
        int exitCode;
        std::string err;  // a part of what the tool writes to stderr
        std::string out;  // a part of what it writes to stdout
    };
    // Exit code 2 marks bad usage and 1 a failed conversion or check. An empty expected text
    // matches any output, since find of an empty string returns 0.
    const std::vector<Row> rows = {
        {"no command", {}, 2, "usage:", ""},
        {"unknown command", {"play"}, 2, "unknown command play", ""},
        {"import without output", {"import", path("good.mid")}, 2, "needs an input and an output", ""},
        {"grid out of range", {"import", path("good.mid"), path("x.ppr"), "--grid", "99"}, 2, "--grid", ""},
        {"unknown option", {"import", path("good.mid"), path("x.ppr"), "--fast"}, 2, "unknown option --fast", ""},
        {"import", {"import", path("good.mid"), path("good.ppr"), "--grid", "16"}, 0, "", ""},
        {"check the converted song", {"check", path("good.ppr")}, 0, "", ""},
        {"export", {"export", path("good.ppr"), path("again.mid")}, 0, "", ""},
        {"truncated file", {"import", path("cut.mid"), path("cut.ppr")}, 1, "track 1, byte", ""},
        {"missing input", {"import", path("absent.mid"), path("absent.ppr")}, 1, "cannot open", ""},
        {"check finds", {"check", path("broken.ppr")}, 1, "", "[9]: beyond Length"},
        {"export of a missing song", {"export", path("absent.ppr"), path("absent.mid")}, 1, "cannot open", ""},
        {"help", {"--help"}, 0, "", "usage:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ToolRun run = runTool(row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
        EXPECT_NE(run.out.find(row.out), std::string::npos) << run.out;
    }

    EXPECT_EQ(song::readTitle(pathOf("good.ppr")), "Tool Song");
    // The file has no tempo event, so with grid 16 the MIDI default of 500000 microseconds per
    // quarter gives 125 ms per step.
    EXPECT_EQ(song::readTempo(pathOf("good.ppr")), 125);
    EXPECT_TRUE(readSmfFile(pathOf("again.mid")).ok);
    EXPECT_FALSE(std::ifstream(pathOf("cut.ppr")).good());
}

} // namespace
} // namespace cantorel::midi
