/*
 * Tests the program's own controls and screen arithmetic in isolation. They cover the screen scale
 * and twips-to-pixel rounding, Label's mouse signals, auto-size and border, and ChangeScrollBar's
 * change signal. They also cover LyricsTextBox selection and scrolling, PreciseTimer's guard
 * against re-entry, and ListBox's click signal. Each control is driven with the click and
 * sendMouse helpers or direct calls, while QSignalSpy or plain counters check what it emitted.
 */
#include "app/Piano.h"
#include "app/Screen.h"
#include "app/controls/ChangeScrollBar.h"
#include "app/controls/ListBox.h"
#include "app/controls/Label.h"
#include "app/controls/LyricsTextBox.h"
#include "app/controls/PreciseTimer.h"
#include "tests/windows/WindowFixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace cantorel::test {
namespace {

// One screen width in twips, with the scale it must give and the lyrics caret size for that scale.
struct ScaleRow {
    float widthTwips;
    float scale;
    int caret;
};

TEST(ScreenScale, FollowsTheFourKnownWidthsAndIsOneElsewhere)
{
    // The first four rows are the known widths. 17280, 9615 and 0 show that any other width, even
    // one close to a known one, gives 1. Every caret value here equals 22 times the scale,
    // rounded: 22 × 1.6 = 35.2 gives 35.
    const ScaleRow rows[] = {
        {9600.0f, 1.0f, 22},   {12000.0f, 1.25f, 28}, {15360.0f, 1.6f, 35}, {19200.0f, 2.0f, 44},
        {17280.0f, 1.0f, 22},  {9615.0f, 1.0f, 22},   {0.0f, 1.0f, 22},
    };
    for (const ScaleRow& row : rows) {
        SCOPED_TRACE(row.widthTwips);
        EXPECT_EQ(screenScaleForWidth(row.widthTwips), row.scale);
        EXPECT_EQ(lyricsCaretSize(screenScaleForWidth(row.widthTwips)), row.caret);
    }
}

TEST(ScreenScale, ConvertsTwipsToTheNearestPixel)
{
    // The values fit 15 twips per pixel, rounded to nearest. 921.6 / 15 = 61.44 gives 61, 864 / 15
    // = 57.6 gives 58, and 432 / 15 = 28.8 gives 29.
    EXPECT_EQ(twipsToPixels(921.6f), 61);
    EXPECT_EQ(twipsToPixels(864.0f), 58);
    EXPECT_EQ(twipsToPixels(134.4f), 9);
    EXPECT_EQ(toPixels({480.0f, 432.0f, 8640.0f, 3240.0f}), QRect(32, 29, 576, 216));
}

// Each test gets a fresh window owning one Label, plus a spy on each of the label's four mouse
// signals.
class LabelTest : public ::testing::Test {
protected:
    QWidget window;
    Label* label = new Label(&window, QStringLiteral("OPEN"));
    QSignalSpy clicks{label, &Label::clicked};
    QSignalSpy downs{label, &Label::mouseDown};
    QSignalSpy ups{label, &Label::mouseUp};
    QSignalSpy moves{label, &Label::mouseMoved};
};

TEST_F(LabelTest, ReportsEveryButtonAndClicksOnlyForTheLeftOne)
{
    label->resize(60, 20);
    // A right-button click still reports mouseDown with its button, and mouseUp, but emits no
    // clicked.
    click(*label, Qt::RightButton);
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(clicks.count(), 0);

    click(*label, Qt::LeftButton);
    EXPECT_EQ(downs.count(), 2);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(LabelTest, DisabledTakesNoMouseEventsAndPassesNoneToTheWindow)
{
    // The parent counts the moves it receives, to show that a disabled label passes none up to it.
    struct Surface : QWidget {
        int moves = 0;
        void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    } surface;
    auto* disabled = new Label(&surface, QStringLiteral("PLAY"));
    disabled->resize(60, 20);
    disabled->setEnabled(false);
    QSignalSpy disabledDowns{disabled, &Label::mouseDown};
    QSignalSpy disabledClicks{disabled, &Label::clicked};
    QSignalSpy disabledMoves{disabled, &Label::mouseMoved};

    click(*disabled);
    sendMouse(*disabled, QEvent::MouseMove);

    EXPECT_EQ(disabledDowns.count(), 0);
    EXPECT_EQ(disabledClicks.count(), 0);
    EXPECT_EQ(disabledMoves.count(), 0);
    EXPECT_EQ(surface.moves, 0);
}

TEST_F(LabelTest, AutoSizeFollowsTheFontAndKeepsThePlace)
{
    // At 15 twips per pixel, 450 and 3960 twips are 30 and 264 pixels. After a larger font, left
    // and top must stay while width and height grow.
    label->setAutoSize(true);
    label->moveTwips(450.0f, 3960.0f);
    const TwipsRect before = label->twipsGeometry();
    label->setFontSize(36.0f);
    const TwipsRect after = label->twipsGeometry();
    EXPECT_EQ(after.left, 450.0f);
    EXPECT_EQ(after.top, 3960.0f);
    EXPECT_GT(after.width, before.width);
    EXPECT_GT(after.height, before.height);
    EXPECT_EQ(label->pos(), QPoint(30, 264));
}

TEST_F(LabelTest, BorderStyleOneDrawsAFrame)
{
    // A label starts without a frame. Style 1 adds one and style 0 removes it again.
    EXPECT_EQ(label->frameWidth(), 0);
    label->setBorderStyle(1);
    EXPECT_EQ(label->borderStyle(), 1);
    EXPECT_GT(label->frameWidth(), 0);
    label->setBorderStyle(0);
    EXPECT_EQ(label->frameWidth(), 0);
}

TEST(ChangeScrollBarTest, ChangeRunsOnlyWhenTheValueChanges)
{
    // The bar starts at 0 inside the range -6..6, so setting 0 is no change.
    ChangeScrollBar bar(Qt::Horizontal, nullptr);
    bar.setRange(-6, 6);
    QSignalSpy changes{&bar, &ChangeScrollBar::change};

    bar.setValue(0);
    EXPECT_EQ(changes.count(), 0) << "an unchanged value runs nothing";
    bar.setValue(3);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 3);
    bar.setValue(3);
    EXPECT_EQ(changes.count(), 1);
    // A single step down from 3 lands on 2 and counts as a change. A later value of 40 is clamped
    // to the maximum 6 and reported once.
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(bar.value(), 2);
    bar.setValue(40);
    EXPECT_EQ(bar.value(), 6);
    EXPECT_EQ(changes.count(), 3);
}

TEST(ChangeScrollBarTest, AVerticalBarHasItsMaximumAtTheTop)
{
    ChangeScrollBar bar(Qt::Vertical, nullptr);
    EXPECT_TRUE(bar.invertedAppearance());
}

class LyricsTextBoxTest : public ::testing::Test {
protected:
    // A fixed size gives the box a visible area for the scrolling tests.
    LyricsTextBoxTest() { box.resize(600, 300); }

    // The selection as the underlying document holds it, where each line break is one
    // ParagraphSeparator character.
    QString selectedInDocument() const { return box.textCursor().selectedText(); }

    LyricsTextBox box{nullptr};
};

TEST_F(LyricsTextBoxTest, CountsEachLineEndAsTwoCharacters)
{
    // In this text, Title and its CR LF fill offsets 0 to 6, so 7 is the a of ab. Length 3 covers
    // a, b and the CR, which the document holds as one separator. cd then starts at 11, after the
    // CR LF at 9 and 10.
    box.setText(QStringLiteral("Title\r\nab\r\ncd\r\n"));
    box.setSelection(7, 3);
    EXPECT_EQ(box.selectionStart(), 7);
    EXPECT_EQ(box.selectionLength(), 3);
    EXPECT_EQ(selectedInDocument(), QStringLiteral("ab") + QChar(QChar::ParagraphSeparator));

    box.setSelection(11, 2);
    EXPECT_EQ(selectedInDocument(), QStringLiteral("cd"));
}

TEST_F(LyricsTextBoxTest, ALengthPastTheEndSelectsUpToTheEnd)
{
    box.setText(QStringLiteral("CANTOREL"));
    // Nine characters are asked from an eight-character text, and the length is cut to 8.
    box.setSelection(0, 9);
    EXPECT_EQ(box.selectionStart(), 0);
    EXPECT_EQ(box.selectionLength(), 8);
    EXPECT_EQ(selectedInDocument(), QStringLiteral("CANTOREL"));
}

TEST_F(LyricsTextBoxTest, NewTextResetsTheSelectionAndTheScroll)
{
    QSignalSpy changes{&box, &LyricsTextBox::change};
    box.setText(QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    // The text is selected and scrolled, then replaced. The spy counts the two setText calls.
    box.setSelection(3, 2);
    box.scrollLines(2);
    box.setText(QStringLiteral("e\r\nf\r\n"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(box.selectionStart(), 0);
    EXPECT_EQ(box.selectionLength(), 0);
    EXPECT_EQ(box.firstVisibleLine(), 0);
    EXPECT_EQ(box.text(), QStringLiteral("e\r\nf\r\n"));
}

TEST_F(LyricsTextBoxTest, ScrollsTwoLinesEvenWhenTheWholeTextFits)
{
    box.setText(QStringLiteral("Title\r\n\r\nFirst\r\n\r\nSecond\r\n"));
    ASSERT_EQ(box.firstVisibleLine(), 0);
    box.scrollLines(2);
    EXPECT_EQ(box.firstVisibleLine(), 2);
    box.scrollLines(2);
    EXPECT_EQ(box.firstVisibleLine(), 4);
    box.scrollLines(2);
    EXPECT_EQ(box.firstVisibleLine(), 5) << "the last line may reach the top, no further";
}

TEST_F(LyricsTextBoxTest, SelectingALineDoesNotScroll)
{
    QString text;
    for (int line = 0; line < 60; ++line)
        text += QStringLiteral("line %1\r\n").arg(line);
    box.setText(text);
    box.setSelection(static_cast<int>(text.indexOf(QStringLiteral("line 50"))), 8);
    EXPECT_EQ(box.firstVisibleLine(), 0);
    box.scrollLines(2);
    box.setSelection(0, 7);
    EXPECT_EQ(box.firstVisibleLine(), 2);
}

TEST_F(LyricsTextBoxTest, ShowsTheSelectionHighlightedWithoutFocus)
{
    const QPalette colors = box.palette();
    // Equal inactive and active highlight colours keep the selected lyric visible while the focus
    // is elsewhere.
    EXPECT_EQ(colors.color(QPalette::Inactive, QPalette::Highlight), colors.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(colors.color(QPalette::Inactive, QPalette::HighlightedText),
              colors.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_TRUE(box.isReadOnly());
}

} // namespace
} // namespace cantorel::test

namespace cantorel::test {

TEST(PreciseTimer, NeverReentersItsHandlerWhileItYields)
{
    // The handler yields for 30 ms on each tick while the interval is 5 ms, so several ticks fall
    // due inside it. depth counts how deeply the handler is nested and must never pass 1.
    PreciseTimer timer;
    int depth = 0;
    int deepest = 0;
    int ticks = 0;
    QObject::connect(&timer, &PreciseTimer::timeout, [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        QElapsedTimer yielding;
        yielding.start();
        while (yielding.elapsed() < 30)
            QCoreApplication::processEvents();
        --depth;
        if (ticks == 3)
            timer.stop();
    });
    timer.start(5);
    QElapsedTimer waiting;
    waiting.start();
    // Waits at most five seconds for the third tick to stop the timer, so a broken timer fails the
    // test instead of hanging it.
    while (timer.isActive() && waiting.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(deepest, 1);
}

TEST(PreciseTimer, AnIntervalOfZeroOrBelowNeverRuns)
{
    PreciseTimer timer;
    for (int interval : {0, -1, -500}) {
        timer.start(interval);
        EXPECT_FALSE(timer.isActive()) << interval;
    }
    timer.start(100);
    EXPECT_TRUE(timer.isActive());
    timer.setInterval(0);
    EXPECT_FALSE(timer.isActive()) << "a running timer restarts with its new interval";
}

} // namespace cantorel::test

namespace cantorel::test {

TEST(ListBox, ClickRunsOnEveryNewSelectionButNotWhenFilledOrCleared)
{
    QWidget window;
    ListBox list(&window);
    int clicks = 0;
    QObject::connect(&list, &ListBox::click, [&] { ++clicks; });

    // Filling selects nothing, so selectedIndex is -1 and no click runs. A later fill or clear
    // runs none either.
    list.fill({QStringLiteral("GrandPno"), QStringLiteral("BritePno"), QStringLiteral("Vibes")});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(list.selectedIndex(), -1);
    list.select(2);
    EXPECT_EQ(clicks, 1) << "a selection by the program runs Click";
    list.select(2);
    EXPECT_EQ(clicks, 1) << "the same entry again runs nothing";
    list.select(0);
    EXPECT_EQ(clicks, 2);
    list.fill({QStringLiteral("one")});
    list.clear();
    EXPECT_EQ(clicks, 2);
}

} // namespace cantorel::test
