/*
 * Tests the opening screen made by start(). They cover its layout in twips worked out from the
 * screen size and scale, and the two rows of cursor copies laid down by the motion timer. They
 * also cover the pointer shape that the intro timer toggles while the motion runs, the intro tune
 * through the MIDI port, and the velocity set on activation. The start click, the labels that open
 * information screens and the silent intro in speaker mode are tested as well. The tests stop the
 * intro timer and call the timer handlers themselves, so each tick happens in a known order.
 */
#include "tests/startup/StartupFixture.h"

#include "app/Screen.h"
#include "screens/CursorSprite.h"

#include <QCursor>

#include <cmath>
#include <utility>

namespace cantorel::test {
namespace {

using Kind = RecordingMidiBackend::Kind;

class OpeningTest : public StartupTest {
protected:
    // The motion timer is left running, because its isActive flag is how the tests see the motion
    // end.
    void SetUp() override
    {
        start();
        // The tests drive the two timers' ticks themselves.
        opening().Intro->stop();
        backend.clear();
        speaker.clear();
    }

    /// The window's pointer; the default one is the arrow.
    Qt::CursorShape pointer() { return opening().cursor().shape(); }
};

TEST_F(OpeningTest, IsLaidOutFromTheScreen)
{
    Opening& screen = opening();
    const QSizeF twips = screenSizeTwips();
    const auto w = static_cast<float>(twips.width());
    const auto h = static_cast<float>(twips.height());
    const float s = screenScale();
    EXPECT_TRUE(screen.isVisible());
    // The window covers the whole screen: its twips size converted to pixels.
    EXPECT_EQ(screen.size(), QSize(twipsToPixels(w), twipsToPixels(h)));
    const TwipsRect photo = screen.PianoPhoto->twipsGeometry();
    // The photo takes 70% of each side and is centred. For example, with a 1000-twip width it is
    // 700 wide with left edge 150.
    EXPECT_FLOAT_EQ(photo.width, 0.7f * w);
    EXPECT_FLOAT_EQ(photo.height, 0.7f * h);
    EXPECT_FLOAT_EQ(photo.left, (w - 0.7f * w) / 2.0f);
    EXPECT_FLOAT_EQ(photo.top, (h - 0.7f * h) / 2.0f);
    EXPECT_TRUE(screen.PianoPhoto->isVisible());
    EXPECT_FALSE(screen.PianoPhoto->pixmap().isNull());

    struct Place {
        Label* label;
        float left;
        float top;
        float designPoints;
    };
    // Each label's left and top are fractions of the screen's width and height, and its font size
    // is its design size times the screen scale.
    for (const Place& place : {Place{screen.Header, 0.24f, 0.05f, 36.0f}, Place{screen.Start, 0.22f, 0.77f, 24.0f},
                               Place{screen.Info, 0.45f, 0.77f, 24.0f}, Place{screen.Ender, 0.65f, 0.77f, 24.0f},
                               Place{screen.More, 0.001f, 0.47f, 15.75f}, Place{screen.Order, 0.86f, 0.47f, 15.75f}}) {
        SCOPED_TRACE(place.label->caption().toStdString());
        EXPECT_FLOAT_EQ(place.label->twipsGeometry().left, place.left * w);
        EXPECT_FLOAT_EQ(place.label->twipsGeometry().top, place.top * h);
        // A tolerance is used because the font may round the scaled point size.
        EXPECT_NEAR(place.label->font().pointSizeF(), place.designPoints * s, 0.01);
        EXPECT_EQ(place.label->font().family(), QStringLiteral("Times New Roman"));
    }
    EXPECT_FLOAT_EQ(screen.More->twipsGeometry().width, 1380.0f * s);
    EXPECT_FLOAT_EQ(screen.Order->twipsGeometry().height, 930.0f * s);
    EXPECT_TRUE(screen.Header->font().italic());
    EXPECT_FALSE(screen.Header->font().underline());
    EXPECT_TRUE(screen.Start->font().underline());
    // The first copy starts 100 pixels left of the window at scale 1, rounded after scaling, so
    // -125 at scale 1.25.
    EXPECT_EQ(screen.spriteX(), static_cast<int>(std::nearbyint(-100.0f * s)));
}

// The rows of cursors for each screen scale the tests run at (see CMakeLists.txt).
struct SpriteRows {
    float scale;
    int ticks;
    int firstRow;
    int lastXFirstRow;
    int secondY;
    int lastXSecondRow;
};
constexpr std::array kSpriteRows{
    SpriteRows{1.0f, 49, 26, 625, 420, 538},
    SpriteRows{1.25f, 61, 32, 774, 525, 687},
    SpriteRows{1.6f, 77, 41, 1000, 672, 855},
};

TEST_F(OpeningTest, TheCursorSpriteBuildsTwoRowsAndStops)
{
    const float s = screenScale();
    // Scales are compared exactly, so only the listed scales find a row.
    const auto* rows = std::find_if(kSpriteRows.begin(), kSpriteRows.end(),
                                    [s](const SpriteRows& row) { return row.scale == s; });
    ASSERT_NE(rows, kSpriteRows.end()) << "no rows for scale " << s;

    Opening& screen = opening();
    std::vector<std::pair<int, int>> places;
    // The cap of 200 ends the loop if the motion never stops.
    while (screen.Motion->isActive() && places.size() < 200) {
        places.emplace_back(screen.spriteX(), screen.spriteY());
        screen.onMotionTimer();
    }
    ASSERT_EQ(static_cast<int>(places.size()), rows->ticks);
    const int start = static_cast<int>(std::nearbyint(-100.0f * s));
    for (int tick = 0; tick < rows->ticks; ++tick) {
        const bool firstRow = tick < rows->firstRow;
        const int column = firstRow ? tick : tick - rows->firstRow;
        // Each tick moves one column of 29 pixels to the right, and the second row starts again
        // from the start x at secondY.
        ASSERT_EQ(places[static_cast<size_t>(tick)],
                  std::make_pair(start + 29 * column, firstRow ? 0 : rows->secondY))
            << "tick " << tick + 1;
    }
    EXPECT_EQ(places[static_cast<size_t>(rows->firstRow - 1)].first, rows->lastXFirstRow);
    EXPECT_EQ(places.back().first, rows->lastXSecondRow);

    // One copy per tick, each where its tick put it, all still on the window.
    const QList<QWidget*> copies = screen.findChildren<QWidget*>(QStringLiteral("CursorSprite"));
    // The test relies on findChildren listing the copies in the order they were made, one per
    // tick.
    ASSERT_EQ(copies.size(), rows->ticks);
    for (int tick = 0; tick < rows->ticks; ++tick) {
        const QWidget* copy = copies[tick];
        EXPECT_EQ(std::make_pair(copy->x(), copy->y()), places[static_cast<size_t>(tick)]);
        EXPECT_EQ(copy->size(), QSize(32, 32));
    }
    EXPECT_EQ(screen.cursor().shape(), Qt::ArrowCursor) << "the default pointer once the motion stops";
    EXPECT_EQ(state.tempDir, runtime.file("").string());
}

TEST_F(OpeningTest, TheIntroTogglesThePointerEveryTenTicksWhileTheCursorsMove)
{
    Opening& screen = opening();
    // While the motion runs, the window starts with the wait pointer.
    EXPECT_EQ(pointer(), Qt::WaitCursor);
    std::vector<Qt::CursorShape> shapes;
    for (int tick = 1; tick <= 21; ++tick) {
        screen.onIntroTimer();
        shapes.push_back(pointer());
    }
    // Ticks 1 to 10 show the busy pointer, 11 to 20 the wait pointer, and tick 21 switches back.
    EXPECT_EQ(shapes[0], Qt::BusyCursor);
    EXPECT_EQ(shapes[9], Qt::BusyCursor);
    EXPECT_EQ(shapes[10], Qt::WaitCursor);
    EXPECT_EQ(shapes[19], Qt::WaitCursor);
    EXPECT_EQ(shapes[20], Qt::BusyCursor);

    while (screen.Motion->isActive())
        screen.onMotionTimer();
    EXPECT_EQ(pointer(), Qt::ArrowCursor);
    // Once the motion has stopped, intro ticks no longer change the pointer.
    for (int tick = 0; tick < 12; ++tick)
        screen.onIntroTimer();
    EXPECT_EQ(pointer(), Qt::ArrowCursor);
}

TEST_F(OpeningTest, TheIntroPlaysThroughTheMidiPortAtItsOwnInterval)
{
    Opening& screen = opening();
    EXPECT_EQ(screen.Intro->interval(), Opening::kIntroInterval);
    EXPECT_EQ(screen.Motion->interval(), Opening::kMotionInterval);
    // Each intro tick advances the step by one, so eight ticks from 0 reach step 8.
    state.step = 0;
    for (int tick = 0; tick < 8; ++tick)
        screen.onIntroTimer();
    EXPECT_EQ(state.step, 8);
    EXPECT_FALSE(backend.shortWords().empty()) << "the installed tune sounds in its first steps";
}

TEST_F(OpeningTest, ActivatingTheWindowSetsTheVelocityTo120)
{
    state.velocity = 90;
    opening().onActivate();
    EXPECT_EQ(state.velocity, 120);
}

TEST_F(OpeningTest, StartStopsBothTimersAndShowsTheMainWindowWithoutSilencingTheIntro)
{
    Opening& screen = opening();
    // SetUp stopped the intro, so it is restarted and ticked once to have something sounding
    // before the click.
    screen.Intro->start();
    screen.onIntroTimer();
    backend.clear();
    screen.onStartClick();
    EXPECT_FALSE(screen.Motion->isActive());
    EXPECT_FALSE(screen.Intro->isActive());
    EXPECT_FALSE(screen.isVisible());
    ASSERT_NE(windows.existingPiano(), nullptr);
    EXPECT_TRUE(windows.piano().isVisible());
    // The log was cleared after the intro tick, so any message here would come from the start
    // click.
    EXPECT_TRUE(backend.messages().empty()) << "no note-off for the intro chord";
    ASSERT_EQ(speaker.calls().size(), 1u);
    EXPECT_EQ(speaker.calls()[0].kind, RecordingSpeaker::Kind::Off);
}

TEST_F(OpeningTest, TheLabelsShowTheirInformationScreens)
{
    Opening& screen = opening();
    struct Case {
        Label* label;
        InfoScreen screen;
    };
    for (const Case& click : {Case{screen.Info, InfoScreen::Help}, Case{screen.More, InfoScreen::MoreSongs},
                              Case{screen.Order, InfoScreen::OrderForm}}) {
        SCOPED_TRACE(click.label->caption().toStdString());
        // Emitting the signal stands in for a mouse click on the label.
        emit click.label->clicked();
        QWidget* shown = windows.infoScreens().shown(click.screen);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
    }
    EXPECT_TRUE(screen.isVisible());
}

// Derives straight from StartupTest, so no start() runs before the test sets up the failed open
// and the answer.
class SpeakerOpeningTest : public StartupTest {};

TEST_F(SpeakerOpeningTest, InSpeakerModeTheIntroIsSilentAndThePointerStaysTheHourglass)
{
    // The MIDI mapper reports itself allocated and the message is answered No; the assertion below
    // confirms this leads to speaker mode.
    backend.setOpenResult(kMidiMapper, mmresult::kAllocated);
    dialogs.answerMessage(MessageAnswer::No);
    start();
    ASSERT_EQ(state.speakerMode, kTrue);
    Opening& screen = opening();
    EXPECT_FALSE(screen.Intro->isActive());
    EXPECT_EQ(screen.cursor().shape(), Qt::WaitCursor);
    while (screen.Motion->isActive())
        screen.onMotionTimer();
    EXPECT_EQ(screen.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace cantorel::test
