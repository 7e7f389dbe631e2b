#include "platform/AudioSystem.h"
#include "platform/SystemMidiBackend.h"
#include "tests/settings/SettingsFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace cantorel::test {
namespace {

// A JACK server of its own for this test, with the dummy driver (no sound hardware, no realtime
// rights), and jack_midi_dump as the MIDI peer that prints what reaches its input port.
const QString kDumpClient = QStringLiteral("cantorel-dump");
constexpr int kStartMs = 10000;

/// Ends the server and the dump whatever way the test leaves, and puts the server name back.
class JackPeer {
public:
    JackPeer()
        // One name for every run: JACK keeps a slot for each server name it has seen, and after
        // eight names it refuses to start another.
        : serverName_(QStringLiteral("cantorel-test"))
        , oldServer_(qgetenv("JACK_DEFAULT_SERVER"))
    {
        // RtMidi and our own probe find the server through this name.
        qputenv("JACK_DEFAULT_SERVER", serverName_.toUtf8());
    }

    ~JackPeer()
    {
        for (QProcess* process : {&dump_, &server_}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
        if (oldServer_.isNull())
            qunsetenv("JACK_DEFAULT_SERVER");
        else
            qputenv("JACK_DEFAULT_SERVER", oldServer_);
    }

    /// "" when the server runs, else why it does not.
    QString startServer()
    {
        const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
        if (jackd.isEmpty())
            return QStringLiteral("jackd is not installed (package jackd2)");
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start(jackd, {QStringLiteral("-n"), serverName_, QStringLiteral("--no-realtime"), QStringLiteral("-d"),
                              QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("44100"),
                              QStringLiteral("-p"), QStringLiteral("256")});
        if (!server_.waitForStarted(kStartMs))
            return QStringLiteral("jackd did not start: ") + server_.errorString();
        return {};
    }

    /// Starts the dump with line-buffered output; "" when it runs.
    QString startDump()
    {
        const QString dump = QStandardPaths::findExecutable(QStringLiteral("jack_midi_dump"));
        if (dump.isEmpty())
            return QStringLiteral("jack_midi_dump is not installed (package jackd2)");
        const QString stdbuf = QStandardPaths::findExecutable(QStringLiteral("stdbuf"));
        dump_.setProcessChannelMode(QProcess::MergedChannels);
        if (stdbuf.isEmpty())
            dump_.start(dump, {kDumpClient});
        else
            dump_.start(stdbuf, {QStringLiteral("-oL"), dump, kDumpClient});
        if (!dump_.waitForStarted(kStartMs))
            return QStringLiteral("jack_midi_dump did not start: ") + dump_.errorString();
        return {};
    }

    bool serverRunning() const { return server_.state() == QProcess::Running; }
    QString serverOutput() { return QString::fromLocal8Bit(server_.readAll()); }

    /// Everything the dump printed so far.
    const QString& dumped()
    {
        dumped_ += QString::fromLocal8Bit(dump_.readAll());
        return dumped_;
    }

private:
    QString serverName_;
    QByteArray oldServer_;
    QProcess server_;
    QProcess dump_;
    QString dumped_;
};

/// Polls until done() holds or the time is up, keeping the event loop running.
template<typename Done>
bool waitFor(Done done, int milliseconds = kStartMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qWait(50);
    }
    return true;
}

TEST(JackPeer, TheDumpReceivesTheProgramChangeAndTheNoteAsSent)
{
    JackPeer peer;
    if (const QString why = peer.startServer(); !why.isEmpty())
        GTEST_SKIP() << "JACK cannot start here: " << why.toStdString();

    PlayerState state;
    SystemMidiBackend backend;
    MidiPort midi(state, backend);
    RecordingSpeaker speaker;
    FakeSystem system;
    ScriptedDialogs dialogs;
    AppContext context{state, midi, speaker, system, dialogs, QStringLiteral(CANTOREL_DATA_DIR)};
    Piano piano(context);
    Settings settings(context, [&]() -> Piano& { return piano; });

    // The server answers once it has set up its dummy driver.
    const bool answered = waitFor([&] { return !peer.serverRunning() || audio_system::jackServerRunning(); });
    if (!answered || !peer.serverRunning())
        GTEST_SKIP() << "JACK cannot start here: " << peer.serverOutput().toStdString();
    const QString why = peer.startDump();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();

    const QString portName = kDumpClient + QStringLiteral(":input");
    int entry = -1;
    ASSERT_TRUE(waitFor([&] {
        settings.fillDevices();
        for (int i = 1; i < Settings::kDeviceEntries; ++i)
            if (settings.device[static_cast<size_t>(i)]->isVisible()
                && settings.device[static_cast<size_t>(i)]->text() == portName)
                entry = i;
        return entry > 0;
    })) << "the dump's port never showed in the Devices menu; output: " << peer.dumped().toStdString();

    settings.device[static_cast<size_t>(entry)]->trigger();
    ASSERT_EQ(state.midiResult, mmresult::kNoError);
    EXPECT_TRUE(dialogs.requests().empty());
    EXPECT_TRUE(settings.device[static_cast<size_t>(entry)]->checkMark());

    state.testBase = 60;
    state.velocity = 100;
    settings.List1->select(11);
    sendMouse(*settings.Key[4], QEvent::MouseButtonPress);
    sendMouse(*settings.Key[4], QEvent::MouseButtonRelease);

    // jack_midi_dump prints each event's bytes in hexadecimal after its time.
    const QStringList expected{QStringLiteral(": c0 0b"), QStringLiteral(": 90 40 64"), QStringLiteral(": 80 40 00")};
    const bool arrived = waitFor([&] {
        const QString& out = peer.dumped();
        return std::all_of(expected.begin(), expected.end(), [&](const QString& line) { return out.contains(line); });
    });
    const QString out = peer.dumped();
    EXPECT_TRUE(arrived) << "the dump printed:\n" << out.toStdString();
    EXPECT_LT(out.indexOf(expected[0]), out.indexOf(expected[1])) << "in the order sent";
    EXPECT_LT(out.indexOf(expected[1]), out.indexOf(expected[2])) << "in the order sent";

    midi.closeDevice();
}

} // namespace
} // namespace cantorel::test
