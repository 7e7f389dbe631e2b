/*
 * Checks installLayoutOf, which chooses the folder the program reads its data from and the folder
 * where the key map is kept and edited. Each fixture test lays out an executable folder
 * prefix/bin, optionally installed data reached through ../share/cantorel, and a user data folder
 * under home that starts absent. A KeyMap.ini beside the executable wins and leaves the key map
 * folder empty; an installed map is copied once into the user folder, which then becomes the key
 * map folder. When no user folder can be made, or the installed data lack a key map, the key map
 * folder stays empty.
 */
#include "app/InstallLayout.h"
#include "tests/support/TempFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace cantorel::test {
namespace {

// Two maps in CRLF form; their differing contents show which copy was kept.
const std::string kInstalledMap = "[Q]\r\n1=36\r\n2=48\r\n";
const std::string kUsersMap = "[Q]\r\n1=40\r\n";

// A tree laid out like an installation: prefix/bin beside prefix/share/cantorel, and the user's
// data folder apart from it.
class InstallLayoutTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        QDir(folder.path()).mkpath(QStringLiteral("prefix/bin"));
    }

    QString at(const std::string& relative) const { return QString::fromStdString(pathOf(relative)); }
    QString executableFolder() const { return at("prefix/bin"); }
    QString installedFolder() const { return at("prefix/share/cantorel"); }
    QString userFolder() const { return at("home/.local/share/cantorel"); }

    void install(const std::string& keyMap = kInstalledMap)
    {
        // The default file is written in every installation and KeyMap.ini only when keyMap is
        // non-empty, so a test can make an installation without a map.
        QDir(folder.path()).mkpath(QStringLiteral("prefix/share/cantorel"));
        writeFile("prefix/share/cantorel/default", kInstalledMap);
        if (!keyMap.empty())
            writeFile("prefix/share/cantorel/KeyMap.ini", keyMap);
    }

    InstallLayout layout() const
    {
        // The relative data path is resolved from the executable folder, so
        // prefix/bin/../share/cantorel names installedFolder.
        return installLayoutOf(executableFolder(), QStringLiteral("../share/cantorel"), userFolder());
    }

    std::optional<std::string> usersMap() const { return readFile(pathOf("home/.local/share/cantorel/KeyMap.ini")); }
};

TEST_F(InstallLayoutTest, TheBuildTreeKeepsEverythingBesideTheExecutable)
{
    install();
    writeFile("prefix/bin/KeyMap.ini", kUsersMap);
    const InstallLayout found = layout();
    EXPECT_EQ(found.programFolder, executableFolder());
    EXPECT_EQ(found.keyMapFolder, QString()) << "the map beside the executable is the one played and edited";
    EXPECT_FALSE(QFileInfo::exists(userFolder())) << "nothing is made in the user's data folder";
}

TEST_F(InstallLayoutTest, AnInstalledCopySeedsTheUsersMapOnce)
{
    install();
    const InstallLayout first = layout();
    EXPECT_EQ(first.programFolder, installedFolder());
    EXPECT_EQ(first.keyMapFolder, userFolder());
    // The first start copies the installed map byte for byte into the user folder and leaves it
    // writable there.
    EXPECT_EQ(usersMap(), kInstalledMap);
    EXPECT_TRUE(QFileInfo(userFolder() + QStringLiteral("/KeyMap.ini")).isWritable());

    // The user edits the map; the next start keeps the edit, and a newer installation does not
    // overwrite it either.
    writeFile("home/.local/share/cantorel/KeyMap.ini", kUsersMap);
    install("[Q]\r\n1=29\r\n");
    const InstallLayout second = layout();
    EXPECT_EQ(second.programFolder, installedFolder());
    EXPECT_EQ(second.keyMapFolder, userFolder());
    EXPECT_EQ(usersMap(), kUsersMap);
}

TEST_F(InstallLayoutTest, AnInstalledMapThatCannotBeWrittenIsCopiedWritable)
{
    install();
    // The installed map is made read-only for everyone; the copy must still come out with owner
    // write and without write for others.
    QFile::setPermissions(installedFolder() + QStringLiteral("/KeyMap.ini"),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    layout();
    const QFileInfo copy(userFolder() + QStringLiteral("/KeyMap.ini"));
    EXPECT_TRUE(copy.permissions() & QFile::WriteOwner);
    EXPECT_FALSE(copy.permissions() & QFile::WriteOther);
}

// When the user's data folder cannot be made (here a file stands where a folder should be, which
// holds even for root), the installed map is played and edits are not kept; nothing fails.
TEST_F(InstallLayoutTest, WithoutAUsableDataFolderTheInstalledMapIsPlayed)
{
    install();
    // A file named home blocks the path to the user folder.
    writeFile("home", "not a folder");
    const InstallLayout found = layout();
    EXPECT_EQ(found.programFolder, installedFolder());
    EXPECT_EQ(found.keyMapFolder, QString());
}

TEST(InstallLayout, PartialTreesFallBackWithoutMakingTheUsersFolder)
{
    struct Case {
        const char* name;
        bool installedData;
        const char* expectedProgramFolder;
    };
    const std::vector<Case> cases{
        {"an executable copied away from any data", false, "bin"},
        {"an installation that lost its key map", true, "share/cantorel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain TEST with a fresh QTemporaryDir per case, so nothing from one case remains in
        // the next.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("bin"));
        if (c.installedData) {
            QDir(root.path()).mkpath(QStringLiteral("share/cantorel"));
            QFile defaultMap(root.filePath(QStringLiteral("share/cantorel/default")));
            ASSERT_TRUE(defaultMap.open(QIODevice::WriteOnly));
        }
        const InstallLayout found = installLayoutOf(root.filePath(QStringLiteral("bin")), QStringLiteral("../share/cantorel"),
                                                    root.filePath(QStringLiteral("home/cantorel")));
        EXPECT_EQ(found.programFolder, root.filePath(QString::fromLatin1(c.expectedProgramFolder)));
        EXPECT_EQ(found.keyMapFolder, QString());
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("home"))));
    }
}

TEST_F(InstallLayoutTest, ThePathsAreCleanedAndTheTreeMayBeMoved)
{
    install();
    // installedDataFromExecutable must be relative so the tree can be moved; trailing slashes and
    // ./ segments must still give the same cleaned folder strings, which are compared as QString.
    EXPECT_FALSE(QDir::isAbsolutePath(installedDataFromExecutable())) << installedDataFromExecutable().toStdString();
    const InstallLayout found = installLayoutOf(executableFolder() + QStringLiteral("/"),
                                                QStringLiteral("../share/./cantorel/"), userFolder());
    EXPECT_EQ(found.programFolder, installedFolder());
    EXPECT_EQ(found.keyMapFolder, userFolder());
}

// The layout the program asks for: the data where the build put them relative to bin/, the map in
// $XDG_DATA_HOME/cantorel.
TEST_F(InstallLayoutTest, TheProgramsLayoutKeepsTheMapInTheXdgDataHome)
{
    const QString installed = QDir::cleanPath(executableFolder() + QLatin1Char('/') + installedDataFromExecutable());
    ASSERT_TRUE(QDir().mkpath(installed));
    std::ofstream(QFile::encodeName(installed + QStringLiteral("/KeyMap.ini")).toStdString(), std::ios::binary)
        << kInstalledMap;
    // The variable is restored right after the call and before any expectation, so a failing check
    // cannot leave it changed for later tests; the space in the data home path must survive.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", at("data home").toLocal8Bit());
    const InstallLayout found = installLayoutOf(executableFolder());
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);

    EXPECT_EQ(found.programFolder, installed);
    EXPECT_EQ(found.keyMapFolder, at("data home/cantorel"));
    EXPECT_EQ(readFile(pathOf("data home/cantorel/KeyMap.ini")), kInstalledMap);
}

} // namespace
} // namespace cantorel::test
