/*
 * Tests the exit screen Ad, a fixed-size window whose one-second EndAd timer counts down in its
 * title and then records exit code 0 with the fake system. Most tests step the count by calling
 * onEndAdTimer directly, so each tick's title, pointer and exitTicks can be checked in turn; one
 * lets the real timer run with a shortened interval. Clicking Songs or Order, or a first close,
 * stops the count, reveals Closer and opens an information screen through the fixture's shared
 * InfoScreens. After that, only Exit or another close records the end.
 */
#include "tests/screens/ScreensFixture.h"
#include "tests/windows/WindowFixture.h"

#include <QTest>

namespace cantorel::test {
namespace {

const QString kTitle = QStringLiteral("Exiting: Please Stand By...");

/// The window's pointer; the default one reads as Qt::ArrowCursor.
Qt::CursorShape pointerOf(const QWidget& window)
{
    return window.cursor().shape();
}

using AdTest = ScreensTest;

// At load the title has no number yet, since the number is appended on each tick; Closer stays
// hidden until the count is stopped.
TEST_F(AdTest, LoadsCountingWithTheDesignTitleAndDefaultPointer)
{
    Ad ad(context, screens);
    EXPECT_EQ(ad.windowTitle(), kTitle);
    EXPECT_EQ(ad.exitTicks(), 0);
    EXPECT_TRUE(ad.EndAd->isActive());
    EXPECT_EQ(ad.EndAd->interval(), 1000);
    EXPECT_EQ(pointerOf(ad), Qt::ArrowCursor);
    EXPECT_TRUE(ad.Closer->isHidden());
    EXPECT_FALSE(ad.Songs->isHidden());
    EXPECT_FALSE(ad.Order->isHidden());

    const Qt::WindowFlags flags = ad.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are how the window refuses to be resized.
    EXPECT_EQ(ad.minimumSize(), ad.maximumSize()) << "the exit screen has a fixed size";

    EXPECT_EQ(ad.Songs->text(), QStringLiteral("More Songs"));
    EXPECT_EQ(ad.Offer->text(), QStringLiteral("Special Offer"));
    EXPECT_EQ(ad.Order->text(), QStringLiteral("Order Form"));
    EXPECT_EQ(ad.Closer->text(), QStringLiteral("Exit"));
    EXPECT_EQ(ad.Songs->foreColor(), QColor(0, 0, 255));
    EXPECT_EQ(ad.Order->foreColor(), QColor(0, 0, 255));
    EXPECT_EQ(ad.Offer->foreColor(), QColor(192, 0, 0));
    EXPECT_EQ(ad.Closer->foreColor(), QColor(0, 255, 0));
    EXPECT_TRUE(ad.OfferText->isReadOnly());
}

TEST_F(AdTest, LeftAloneCountsDownInTheTitleAndEndsAtTheTenthTick)
{
    struct Tick {
        const char* titleNumber;
        Qt::CursorShape pointer;
    };
    // Tick n (1-based) shows 11 - n and alternates the pointer, busy on odd ticks and wait on even
    // ones; for example, the third tick shows "8" with the busy pointer.
    const Tick ticks[] = {
        {"10", Qt::BusyCursor}, {"9", Qt::WaitCursor}, {"8", Qt::BusyCursor}, {"7", Qt::WaitCursor},
        {"6", Qt::BusyCursor},  {"5", Qt::WaitCursor}, {"4", Qt::BusyCursor}, {"3", Qt::WaitCursor},
        {"2", Qt::BusyCursor},  {"1", Qt::WaitCursor},
    };
    Ad ad(context, screens);
    ad.show();
    for (size_t i = 0; i < std::size(ticks); ++i) {
        SCOPED_TRACE(testing::Message() << "tick " << i + 1);
        // The slot is called by hand rather than waiting on the timer, so each check sees exactly
        // one more tick.
        ad.onEndAdTimer();
        EXPECT_EQ(ad.windowTitle(), kTitle + QLatin1String(ticks[i].titleNumber));
        EXPECT_EQ(pointerOf(ad), ticks[i].pointer);
        EXPECT_EQ(ad.exitTicks(), static_cast<int16_t>(i + 1));
        const bool last = i + 1 == std::size(ticks);
        // Exit code 0 is recorded only on the tenth tick, whose title still reads "1"; no earlier
        // tick records anything.
        EXPECT_EQ(system.exitCodes, last ? std::vector<int>{0} : std::vector<int>{});
    }
    EXPECT_FALSE(ad.EndAd->isActive());
    EXPECT_TRUE(ad.Closer->isHidden());
}

TEST_F(AdTest, TheTimerItselfEndsTheProcessOnce)
{
    Ad ad(context, screens);
    ad.show();
    // A shorter second, so that the real timer runs its ten ticks quickly.
    ad.EndAd->setInterval(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !system.exitCodes.empty(); }, 5000));
    // Waiting about ten more intervals shows that the timer stops after the end: there is still
    // one exit code and exitTicks stays at 10.
    QTest::qWait(50);
    EXPECT_EQ(system.exitCodes, std::vector<int>{0});
    EXPECT_EQ(ad.windowTitle(), kTitle + QStringLiteral("1"));
    EXPECT_EQ(ad.exitTicks(), 10);
}

// Clicking one of the offers stops the count; from then on the window waits for Exit or a close.
struct OfferRow {
    const char* name;
    // A pointer to member picks which of Ad's labels the row clicks, so one test body covers both
    // links.
    Label* Ad::*link;
    InfoScreen screen;
    // True ends the window with the Exit label; false ends it with a close request.
    bool endByCloser;
};

// Gives gtest the row's name to print in failure messages instead of raw bytes.
void PrintTo(const OfferRow& row, std::ostream* out)
{
    *out << row.name;
}

class AdOfferTest : public ScreensTest, public testing::WithParamInterface<OfferRow> {};

TEST_P(AdOfferTest, StopsTheCountShowsItsScreenAndWaitsForExit)
{
    const OfferRow& row = GetParam();
    Ad ad(context, screens);
    ad.show();
    // Three ticks leave the title at "8" with the busy pointer, so the click's reset to the arrow
    // pointer is visible.
    for (int tick = 0; tick < 3; ++tick)
        ad.onEndAdTimer();
    ASSERT_EQ(pointerOf(ad), Qt::BusyCursor);

    click(*(ad.*row.link));

    EXPECT_EQ(ad.windowTitle(), kTitle + QStringLiteral("8"));
    EXPECT_EQ(pointerOf(ad), Qt::ArrowCursor);
    EXPECT_FALSE(ad.EndAd->isActive());
    ASSERT_NE(screens.shown(row.screen), nullptr);
    EXPECT_TRUE(screens.shown(row.screen)->isVisible());
    EXPECT_TRUE(ad.Closer->isVisible());
    EXPECT_TRUE(system.exitCodes.empty());

    // Closing the screen it opened does not restart the count.
    screens.shown(row.screen)->close();
    // Closing only schedules deletion; deleting here checks that the destroyed screen does not
    // restart the timer.
    deleteClosedWindows();
    EXPECT_FALSE(ad.EndAd->isActive());
    EXPECT_EQ(ad.exitTicks(), 3);
    EXPECT_TRUE(system.exitCodes.empty());

    if (row.endByCloser) {
        click(*ad.Closer);
    } else {
        // The close is refused (close() returns false), yet it still records the end.
        EXPECT_FALSE(ad.close());
    }
    EXPECT_EQ(system.exitCodes, std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Offers, AdOfferTest,
                         testing::Values(OfferRow{"MoreSongsThenExit", &Ad::Songs, InfoScreen::MoreSongs, true},
                                         OfferRow{"MoreSongsThenClose", &Ad::Songs, InfoScreen::MoreSongs, false},
                                         OfferRow{"OrderFormThenExit", &Ad::Order, InfoScreen::OrderForm, true},
                                         OfferRow{"OrderFormThenClose", &Ad::Order, InfoScreen::OrderForm, false}),
                         [](const testing::TestParamInfo<OfferRow>& info) { return std::string(info.param.name); });

// Two ticks leave the wait pointer and title "9". Unlike a link click, the first refused close
// keeps the pointer as it was and opens only OrderForm; the second refused close records exit code
// 0.
TEST_F(AdTest, FirstCloseStaysStopsTheCountAndOpensTheOrderFormSecondCloseEnds)
{
    Ad ad(context, screens);
    ad.show();
    ad.onEndAdTimer();
    ad.onEndAdTimer();
    ASSERT_EQ(pointerOf(ad), Qt::WaitCursor);

    EXPECT_FALSE(ad.close());
    EXPECT_TRUE(ad.isVisible());
    EXPECT_FALSE(ad.EndAd->isActive());
    EXPECT_TRUE(ad.Closer->isVisible());
    EXPECT_NE(screens.shown(InfoScreen::OrderForm), nullptr);
    EXPECT_EQ(screens.shown(InfoScreen::MoreSongs), nullptr);
    EXPECT_EQ(pointerOf(ad), Qt::WaitCursor) << "closing leaves the pointer as it was";
    EXPECT_EQ(ad.windowTitle(), kTitle + QStringLiteral("9"));
    EXPECT_TRUE(system.exitCodes.empty());

    EXPECT_FALSE(ad.close());
    EXPECT_EQ(system.exitCodes, std::vector<int>{0});
}

} // namespace
} // namespace cantorel::test
