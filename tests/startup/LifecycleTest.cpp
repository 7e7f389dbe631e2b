/*
 * Tests the program's start-up and shut-down through the StartupTest fixture. start() runs the
 * start-up, and the fixture records MIDI messages in backend, speaker calls in speaker, exit codes
 * in system and the windows made in windows. The tests cover a second instance ending at once, the
 * player state and synthesizer opened at start, when the main window is made for each family, and
 * the two ways out. Each way out must close the MIDI device before the exit screen shows, and each
 * treats the cursor file and the last cursor window in its own way.
 */
#include "tests/startup/StartupFixture.h"

#include "screens/Ad.h"
#include "screens/CursorSprite.h"
#include "settings/Settings.h"
#include "tests/windows/WindowFixture.h"

#include <QEvent>

#include <filesystem>
#include <fstream>
#include <string>

namespace cantorel::test {
namespace {

using Kind = RecordingMidiBackend::Kind;

TEST_F(StartupTest, ASecondInstanceEndsWithoutAWindowOrASound)
{
    // With another instance present, start-up ends with exit code 0 before any window or MIDI
    // message.
    system.otherInstance = true;
    start();
    EXPECT_EQ(system.exitCodes, std::vector<int>{0});
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_EQ(windows.existingOpening(), nullptr);
}

TEST_F(StartupTest, StartUpOpensTheSynthesizerSetsThePlayerStateAndShowsTheOpeningScreen)
{
    start();
    EXPECT_TRUE(system.exitCodes.empty());
    EXPECT_EQ(state.deviceId, -1);
    EXPECT_EQ(state.channel, 0);
    EXPECT_EQ(state.testBase, 60);
    EXPECT_EQ(state.speakerMode, kFalse);
    // The test key height is the twips height of the settings window's second key, cut to an
    // integer.
    EXPECT_EQ(windows.settings().testKeyHeight(), static_cast<int32_t>(windows.settings().Key[1]->twipsGeometry().height));
    EXPECT_FALSE(windows.settings().isVisible());
    ASSERT_NE(windows.existingOpening(), nullptr);
    EXPECT_EQ(shownWindows(), std::vector<QWidget*>{windows.existingOpening()});

    // The built-in synthesizer opened, and the last message the grand piano on channel 1: nothing
    // of the intro before its first tick.
    const auto& messages = backend.messages();
    const auto open = std::find_if(messages.begin(), messages.end(),
                                   [](const auto& message) { return message.kind == Kind::Open; });
    ASSERT_NE(open, messages.end());
    EXPECT_EQ(open->deviceId, -1);
    ASSERT_FALSE(backend.shortWords().empty());
    // The low 16 bits of a packed short message hold the status byte and the first data byte.
    EXPECT_EQ(backend.shortWords().back() & 0xFFFF, 0x00C0u);
}

TEST_F(StartupTest, TheVelocityComesFromTheSliderUntilAWindowIsActivated)
{
    start();
    // Before any activation the velocity is 127, taken from the slider.
    EXPECT_EQ(state.velocity, 127);
    // Moving the focus into the opening screen's window counts as activating it, which sets the
    // velocity to 120.
    opening().activation().focusMoved(nullptr, opening().windowHandle());
    EXPECT_EQ(state.velocity, 120);
}

TEST_F(StartupTest, OnTheSpeakerFamilyTheMainWindowIsMadeHiddenDuringStartUp)
{
    start();
    ASSERT_NE(windows.existingPiano(), nullptr);
    EXPECT_FALSE(windows.existingPiano()->isVisible());
}

TEST_F(StartupTest, TheMidiLabelShowsTheSettingsWindowWithTheFocusOnClose)
{
    start();
    opening().onStartClick();
    click(*windows.piano().Key);
    EXPECT_TRUE(windows.settings().isVisible());
    EXPECT_EQ(windows.settings().focusWidget(), windows.settings().Close);
}

// Passing 2 to the fixture selects the other family, where the main window is not made during
// start-up.
class OtherFamilyStartupTest : public StartupTest {
protected:
    OtherFamilyStartupTest()
        : StartupTest(2)
    {
    }
};

TEST_F(OtherFamilyStartupTest, TheMainWindowIsFirstMadeAtStart)
{
    start();
    EXPECT_EQ(windows.existingPiano(), nullptr);
    EXPECT_FALSE(windows.settings().Internal->isVisible());
    opening().onStartClick();
    ASSERT_NE(windows.existingPiano(), nullptr);
    EXPECT_TRUE(windows.existingPiano()->isVisible());
    EXPECT_TRUE(speaker.calls().empty()) << "no speaker on this family";
}

// Notes whether the MIDI device was still open when the exit screen appeared.
class AdShownWatcher : public QObject {
public:
    AdShownWatcher(const RecordingMidiBackend& backend, const PlayerState& state)
        : backend_(backend)
        , state_(state)
    {
        // Filtering the whole application sees the Show event of the exit screen wherever it is
        // made.
        qApp->installEventFilter(this);
    }
    ~AdShownWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Ad*>(watched)) {
            ++shows;
            // Each show overwrites this, so together with shows == 1 it records the device state
            // at the one show.
            deviceOpenAtShow = backend_.isOpen(state_.midiOut);
        }
        // Returning false lets every event go on to its target unchanged.
        return false;
    }

    int shows = 0;
    bool deviceOpenAtShow = true;

private:
    const RecordingMidiBackend& backend_;
    const PlayerState& state_;
};

class ShutDownTest : public StartupTest {
protected:
    // Three motion ticks write the cursor file into the temporary folder and leave a cursor handle
    // and a window in the state. The intro is stopped first so the tune adds no messages, and the
    // speaker log is cleared so start-up calls don't count.
    void SetUp() override
    {
        start();
        opening().Intro->stop();
        for (int tick = 0; tick < 3; ++tick)
            opening().onMotionTimer();
        // tempDir is joined to the file name directly, so it already ends with a separator.
        cursorFile = state.tempDir + "Piano.ani";
        ASSERT_TRUE(std::filesystem::exists(cursorFile));
        lastCursor = state.cursorHandle;
        lastWindow = state.cursorWindow;
        speaker.clear();
    }

    std::string cursorFile;
    uintptr_t lastCursor = 0;
    uintptr_t lastWindow = 0;
};

TEST_F(ShutDownTest, ExitFromTheMainWindowSilencesClosesDeletesTheCursorFileAndShowsTheExitScreen)
{
    opening().onStartClick();
    Piano& piano = windows.piano();
    // The rhythm timer is started so the test can see the exit stop it.
    piano.Rythm->start(500);
    speaker.clear();
    AdShownWatcher watcher(backend, state);
    piano.onExiterClick();

    EXPECT_EQ(watcher.shows, 1);
    EXPECT_FALSE(watcher.deviceOpenAtShow);
    EXPECT_FALSE(piano.isVisible());
    EXPECT_FALSE(piano.Rythm->isActive());
    ASSERT_FALSE(speaker.calls().empty());
    // Silencing the speaker is the first speaker call of the exit.
    EXPECT_EQ(speaker.calls()[0].kind, RecordingSpeaker::Kind::Off);
    EXPECT_FALSE(std::filesystem::exists(cursorFile));
    // This way out leaves the opening screen's cursor and its window alone.
    EXPECT_TRUE(sprites.isWindow(lastWindow));
    EXPECT_TRUE(system.exitCodes.empty()) << "the exit screen ends the program, not the window";
}

TEST_F(ShutDownTest, ExitFromTheOpeningScreenClosesTheDeviceReleasesTheLastCursorAndKeepsTheFile)
{
    // Counted before the exit, so the check below shows that only the last window is removed.
    const size_t copies = opening().findChildren<QWidget*>(QStringLiteral("CursorSprite")).size();
    AdShownWatcher watcher(backend, state);
    opening().onEnderClick();

    EXPECT_EQ(watcher.shows, 1);
    EXPECT_FALSE(watcher.deviceOpenAtShow);
    EXPECT_FALSE(opening().isVisible());
    EXPECT_FALSE(opening().Motion->isActive());
    EXPECT_TRUE(std::filesystem::exists(cursorFile));
    EXPECT_TRUE(speaker.calls().empty());
    EXPECT_EQ(state.cursorHandle, 0u);
    EXPECT_EQ(state.cursorWindow, 0u);
    EXPECT_FALSE(sprites.isWindow(lastWindow));
    // destroyCursor returns false for a handle already released, which proves the exit released
    // it.
    EXPECT_FALSE(sprites.destroyCursor(lastCursor)) << "already released";
    EXPECT_EQ(opening().findChildren<QWidget*>(QStringLiteral("CursorSprite")).size(), copies - 1);
}

TEST_F(StartupTest, ExitBeforeTheFirstCursorDeletesNoFileOfTheWorkingFolder)
{
    start();
    // Both timers stop before any motion tick, so no cursor file was written.
    opening().Motion->stop();
    opening().Intro->stop();
    const auto cwd = std::filesystem::current_path();
    // With the working folder moved, a relative Piano.ani would resolve to the user's file created
    // next.
    std::filesystem::current_path(runtime.file(""));
    std::ofstream("Piano.ani") << "a file of the user's";
    opening().onStartClick();
    windows.piano().onExiterClick();
    EXPECT_TRUE(std::filesystem::exists(runtime.file("Piano.ani")));
    // The checks above are EXPECTs, so this restore of the working folder always runs.
    std::filesystem::current_path(cwd);
}

} // namespace
} // namespace cantorel::test
