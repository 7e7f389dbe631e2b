/*
 * Checks the program as the build installs it. CMake installs the build into a temporary prefix
 * once for each test suite, and every test then looks only under that prefix. The checks cover the
 * installed files, the PNG pictures, the desktop entry and the MIME package, with the desktop's
 * own tools used when they are present. A derived fixture then starts the installed program twice,
 * in a throwaway home with no display and no sound hardware. `run()` and `contentsOf()` are the
 * shared helpers, and `SetUp()` stops every test early when the install itself failed.
 */
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cantorel::test {
namespace {

// Installation folders fixed at build time. `installed()` joins them to the temporary prefix, so
// no test reads from the build folder.
const QString kBinDir = QStringLiteral(CANTOREL_INSTALL_BINDIR);
const QString kDataDir = QStringLiteral(CANTOREL_INSTALL_DATADIR);

std::string text(const QString& value)
{
    return value.toStdString();
}

// A file that is missing or cannot be opened reads as an empty array rather than as an error, so
// callers that compare contents treat it as empty.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Outcome of one child process. Until `run()` fills it in, it holds "not ended", exit code -1 and
// a crash status.
struct Finished {
    bool ended = false;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString output;
};

// Merging the channels puts both stdout and stderr into `output`. The process gets 60 s to finish.
// On a timeout it is killed and waited for again, so exit code, status and output can still be
// read. `ended` then stays false, which fails any caller that requires `ended && exitCode == 0`,
// and the caller prints the captured output.
Finished run(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Finished result;
    result.ended = process.waitForFinished(60000);
    if (!result.ended) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitCode();
    result.status = process.exitStatus();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

/// Width, height and PNG colour type (2 RGB, 6 RGBA) from the picture's header; zeros when the
/// file is not a PNG picture.
struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int colourType = -1;
};

// The 33 bytes are the 8-byte signature plus the complete IHDR chunk: length, type, 13 data bytes
// and CRC. Anything shorter, with another signature, or whose first chunk is not IHDR gives the
// default header.
PngHeader pngHeaderOf(const QString& path)
{
    const QByteArray bytes = contentsOf(path);
    if (bytes.size() < 33 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return {};
    // Reads the four bytes at `at` most significant first. For example, the bytes 00 00 01 4A give
    // 330.
    const auto word = [&](int at) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
        return value;
    };
    // Byte 24 is the bit depth and byte 25 the colour type. The colour type is kept only for 8-bit
    // pictures; any other depth reports -1, so a test expecting 2 or 6 also requires 8 bits per
    // channel.
    return {word(16), word(20), bytes[24] == 8 ? static_cast<uint8_t>(bytes[25]) : -1};
}

// This build installed once into a temporary prefix; the tests look only at what was installed,
// never at the build folder.
class InstalledProgram : public ::testing::Test {
protected:
    // Called once per suite, for this fixture and again for the derived one, so each suite
    // installs into a fresh prefix. A failed install is not reported here: its result is kept in
    // `installation_` for `SetUp()` to check.
    static void SetUpTestSuite()
    {
        prefix_ = std::make_unique<QTemporaryDir>();
        installation_ = run(QStringLiteral(CANTOREL_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(CANTOREL_BUILD_DIR), QStringLiteral("--prefix"),
                             prefix_->path()});
    }
    // Destroying the `QTemporaryDir` removes the prefix together with everything installed into
    // it.
    static void TearDownTestSuite() { prefix_.reset(); }

    // Every test stops before its body if the prefix could not be made or cmake failed, and it
    // prints cmake's output.
    void SetUp() override
    {
        ASSERT_TRUE(prefix_->isValid());
        ASSERT_TRUE(installation_.ended && installation_.exitCode == 0) << text(installation_.output);
    }

    static QString installed(const QString& relative) { return prefix_->filePath(relative); }
    // Files the program reads live under the data folder's `cantorel` subfolder, for example
    // `data("KeyMap.ini")`.
    static QString data(const QString& relative) { return installed(kDataDir + QStringLiteral("/cantorel/") + relative); }

    // Shared by all tests of a suite and replaced by the next suite's `SetUpTestSuite()`.
    static inline std::unique_ptr<QTemporaryDir> prefix_;
    static inline Finished installation_;
};

TEST_F(InstalledProgram, PutsEveryFileInItsPlace)
{
    const std::vector<QString> files{
        kBinDir + QStringLiteral("/cantorel"),
        kBinDir + QStringLiteral("/cantorel-song"),
        kDataDir + QStringLiteral("/applications/cantorel.desktop"),
        kDataDir + QStringLiteral("/icons/hicolor/256x256/apps/cantorel.png"),
        kDataDir + QStringLiteral("/mime/packages/cantorel-song.xml"),
    };
    // Each listed path must exist as a regular file, not a folder or a missing link.
    for (const QString& file : files)
        EXPECT_TRUE(QFileInfo(installed(file)).isFile()) << text(file);
    // Both programs must carry the executable permission once installed.
    for (const QString& program : {QStringLiteral("cantorel"), QStringLiteral("cantorel-song")})
        EXPECT_TRUE(QFileInfo(installed(kBinDir + QLatin1Char('/') + program)).isExecutable()) << text(program);

    // Everything the program reads, as it is in the sources.
    const QDir sources(QStringLiteral(CANTOREL_DATA_DIR));
    // Counts the source files, so a wrong or empty source folder cannot let the loop pass without
    // checking anything.
    int count = 0;
    // Walks the source data folder recursively. Paths stay relative, so `pictures/PianoPhoto.png`
    // in the sources is compared with the same path under `data()`, byte for byte.
    for (QDirIterator it(sources.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString relative = sources.relativeFilePath(it.next());
        ++count;
        EXPECT_TRUE(contentsOf(data(relative)) == contentsOf(sources.filePath(relative))) << text(relative);
    }
    EXPECT_GT(count, 0);
    // These files must be present whatever the source walk found, since the program cannot start
    // its usual way without them.
    for (const char* needed : {"Intro", "default", "KeyMap.ini", "ReadMe.txt", "pictures/PianoPhoto.png"})
        EXPECT_TRUE(QFileInfo(data(QString::fromLatin1(needed))).isFile()) << needed;
}

TEST_F(InstalledProgram, PicturesHaveTheirSizesAndKinds)
{
    struct Picture {
        QString path;
        uint32_t width;
        uint32_t height;
        int colourType;
    };
    // The piano photo must be 330 by 308 RGB (type 2). The icon must be 256 by 256 RGBA (type 6),
    // matching the icon folder it sits in.
    const std::vector<Picture> pictures{
        {data(QStringLiteral("pictures/PianoPhoto.png")), 330, 308, 2},
        {installed(kDataDir + QStringLiteral("/icons/hicolor/256x256/apps/cantorel.png")), 256, 256, 6},
    };
    for (const Picture& picture : pictures) {
        const PngHeader header = pngHeaderOf(picture.path);
        EXPECT_EQ(header.width, picture.width) << text(picture.path);
        EXPECT_EQ(header.height, picture.height) << text(picture.path);
        EXPECT_EQ(header.colourType, picture.colourType) << text(picture.path);
    }
}

TEST_F(InstalledProgram, DesktopEntryStartsTheProgramWithItsIconAndSongType)
{
    const QString entry = installed(kDataDir + QStringLiteral("/applications/cantorel.desktop"));
    // Lines are matched whole, so a different value or a trailing space on any of the listed keys
    // fails.
    const QStringList lines = QString::fromUtf8(contentsOf(entry)).split(QLatin1Char('\n'));
    for (const char* line : {"Name=Cantorel", "Icon=cantorel", "Categories=AudioVideo;Audio;Music;",
                             "MimeType=application/x-cantorel-song;", "Type=Application"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    QStringList exec;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("Exec=")))
            exec.append(line.mid(5));
    }
    // Exactly one `Exec` line is allowed. None, or one per group, both fail here.
    ASSERT_EQ(exec.size(), 1);
    // Takes the first space-separated word, so `Exec=cantorel %U` would give `cantorel`. That word
    // must be a program in the installed bin folder, which requires a bare program name.
    const QString command = exec.front().section(QLatin1Char(' '), 0, 0);
    EXPECT_TRUE(QFileInfo(installed(kBinDir + QLatin1Char('/') + command)).isExecutable()) << text(command);

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // The checks above still count when the validator is absent; only the validation itself is
    // skipped.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    const Finished validation = run(validator, {entry});
    EXPECT_TRUE(validation.ended && validation.exitCode == 0) << text(validation.output);
    // Any output at all, even a hint, fails the test, not only a non-zero exit.
    EXPECT_TRUE(validation.output.trimmed().isEmpty()) << "no warnings or hints: " << text(validation.output);
}

TEST_F(InstalledProgram, SongTypeNamesPianoRollFiles)
{
    const QString packageFile = installed(kDataDir + QStringLiteral("/mime/packages/cantorel-song.xml"));
    QXmlStreamReader xml(contentsOf(packageFile));
    QString type, comment, parent, glob;
    // Later elements with the same name overwrite earlier ones, so the last `comment` or `glob` in
    // the package is the one checked.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QStringLiteral("mime-type"))
            type = xml.attributes().value(QStringLiteral("type")).toString();
        else if (name == QStringLiteral("comment"))
            comment = xml.readElementText();
        else if (name == QStringLiteral("sub-class-of"))
            parent = xml.attributes().value(QStringLiteral("type")).toString();
        else if (name == QStringLiteral("glob"))
            glob = xml.attributes().value(QStringLiteral("pattern")).toString();
    }
    EXPECT_FALSE(xml.hasError()) << text(xml.errorString());
    EXPECT_EQ(type, QStringLiteral("application/x-cantorel-song"));
    EXPECT_EQ(comment, QStringLiteral("Player piano roll song"));
    EXPECT_EQ(parent, QStringLiteral("text/plain"));
    EXPECT_EQ(glob, QStringLiteral("*.ppr"));

    // The desktop's own MIME tool accepts the package and files *.ppr under the type.
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (updater.isEmpty())
        GTEST_SKIP() << "update-mime-database (shared-mime-info) is not installed";
    // A private database is built from a copy of the package, with `XDG_DATA_HOME` pointing at it,
    // so the system's MIME data is neither read nor changed.
    QTemporaryDir dataHome;
    const QDir mime(dataHome.filePath(QStringLiteral("mime")));
    ASSERT_TRUE(mime.mkpath(QStringLiteral("packages")));
    ASSERT_TRUE(QFile::copy(packageFile, mime.filePath(QStringLiteral("packages/cantorel-song.xml"))));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    const Finished update = run(updater, {mime.path()}, environment);
    EXPECT_TRUE(update.ended && update.exitCode == 0) << text(update.output);
    EXPECT_TRUE(update.output.trimmed().isEmpty()) << "no complaints: " << text(update.output);
    // The tool writes its tables into the given folder. The pattern must appear under the song
    // type in `globs2`, and the parent type in `subclasses`.
    EXPECT_TRUE(contentsOf(mime.filePath(QStringLiteral("globs2"))).contains(":application/x-cantorel-song:*.ppr"));
    EXPECT_TRUE(contentsOf(mime.filePath(QStringLiteral("subclasses"))).contains("application/x-cantorel-song text/plain"));
}

// The installed program in a throwaway home, without sound hardware: ALSA's default output is a
// null device, so the built-in synthesizer opens and the program starts as a user would see it.
class InstalledProgramRun : public InstalledProgram {
protected:
    void SetUp() override
    {
        // Runs the base checks first, so nothing is started when the install failed.
        InstalledProgram::SetUp();
        ASSERT_TRUE(home.isValid() && runtime.isValid() && dataHome.isValid());
        // Owner-only access for the runtime folder, as the XDG base directory rules require of
        // `XDG_RUNTIME_DIR`.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile asoundrc(home.filePath(QStringLiteral(".asoundrc")));
        ASSERT_TRUE(asoundrc.open(QIODevice::WriteOnly));
        // An ALSA configuration in the throwaway home makes the default output a null device, so
        // audio opens without hardware.
        asoundrc.write("pcm.!default { type null }\n");
        asoundrc.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removes the display, sound server and user config paths of the calling session, so the
        // program cannot reach the real desktop or the user's settings. The offscreen platform is
        // then set explicitly.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "QT_QPA_PLATFORM", "PULSE_SERVER", "JACK_DEFAULT_SERVER", "ALSA_CONFIG_PATH"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Both processes get the same environment and working folder, so the second start is seen
        // as the same user as the first.
        for (QProcess* process : {&first, &second}) {
            process->setProcessEnvironment(environment);
            process->setWorkingDirectory(home.path());
            process->setProcessChannelMode(QProcess::MergedChannels);
        }
    }

    // Kills any instance still running, so no process outlives the temporary home it uses.
    void TearDown() override
    {
        for (QProcess* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    void start(QProcess& process) { process.start(installed(kBinDir + QStringLiteral("/cantorel")), {}); }

    // Fresh for each test, and removed when the fixture is destroyed.
    QTemporaryDir home;
    QTemporaryDir runtime;
    QTemporaryDir dataHome;
    QProcess first;
    QProcess second;
};

TEST_F(InstalledProgramRun, RunsKeepsTheUsersKeyMapAndAllowsOneInstance)
{
    start(first);
    ASSERT_TRUE(first.waitForStarted()) << text(first.errorString());
    // The first instance must still be running after 3 s. If it ended, the message shows its exit
    // code, status and output.
    EXPECT_FALSE(first.waitForFinished(3000))
        << "ended within 3 s, exit code " << first.exitCode() << ", status " << first.exitStatus() << ":\n"
        << text(QString::fromLocal8Bit(first.readAll()));
    ASSERT_EQ(first.state(), QProcess::Running);

    // On its first start the program copies the installed key map into the user's data folder
    // under `XDG_DATA_HOME`, unchanged.
    const QString userMap = dataHome.filePath(QStringLiteral("cantorel/KeyMap.ini"));
    EXPECT_TRUE(QFileInfo::exists(userMap)) << "the installed key map is copied to the user's data folder";
    EXPECT_TRUE(contentsOf(userMap) == contentsOf(data(QStringLiteral("KeyMap.ini"))));

    // A second start by the same user finds the first running and ends by itself.
    start(second);
    ASSERT_TRUE(second.waitForStarted());
    // A second instance that is still running after 10 s fails here. `TearDown()` then kills it.
    EXPECT_TRUE(second.waitForFinished(10000)) << "the second instance kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << text(QString::fromLocal8Bit(second.readAll()));
    EXPECT_EQ(first.state(), QProcess::Running) << "the first instance goes on";
}

} // namespace
} // namespace cantorel::test
