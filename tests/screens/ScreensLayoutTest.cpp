/*
 * Checks, in twips, where the exit screen and the information screens land on the current screen
 * and how their fonts scale. rowForThisScreen picks the expectation row whose screen size matches
 * screenSizeTwips exactly, and each test first asserts that such a row exists and that the scale
 * agrees. The Ad test compares each control's twips rectangle and its pixel geometry. The
 * information screen test uses the same rows for screen size and scale, and the last test checks
 * that lines in two text boxes do not wrap.
 */
#include "screens/Help.h"
#include "screens/MoreSongs.h"
#include "screens/OrderForm.h"
#include "screens/Trouble.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/TwipsExpect.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>

// Run on the offscreen platform's own screen and again on screens 640 and 1024 pixels wide (see
// CMakeLists.txt); each row names the screen it belongs to.

namespace cantorel::test {
namespace {

// Each rectangle is left, top, width, height in twips. In the rows below, scale equals screen
// width divided by 9600, and the pixel widths in the run notes give 15 twips per pixel.
struct AdLayout {
    float screenWidth;
    float screenHeight;
    float scale;
    TwipsRect window;
    TwipsRect songs;
    TwipsRect offer;
    TwipsRect order;
    TwipsRect closer;
    TwipsRect offerText;
};

// The window is centred and scaled: 6720 × 1.25 = 8400 and (12000 - 8400) / 2 = 1800. Songs keeps
// its size and place; Order and Closer move with the scale but keep their size, for example 4368 ×
// 1.25 = 5460. OfferText starts below Offer and fills the rest of the window: 5040 - 690 = 4350.
const AdLayout kAdLayouts[] = {
    {9600, 7200, 1.0f, {1440, 1080, 6720, 5040}, {0, 0, 900, 675}, {806.4f, 0, 3285, 690}, {4368, -15, 1050, 735},
     {5712, 135, 990, 540}, {-15, 690, 6720, 4350}},
    {12000, 12000, 1.25f, {1800, 1800, 8400, 8400}, {0, 0, 900, 675}, {1008, 0, 4106.25f, 862.5f},
     {5460, -15, 1050, 735}, {7140, 135, 990, 540}, {-15, 862.5f, 8400, 7537.5f}},
    {15360, 11520, 1.6f, {2304, 1728, 10752, 8064}, {0, 0, 900, 675}, {1290.24f, 0, 5256, 1104},
     {6988.8f, -15, 1050, 735}, {9139.2f, 135, 990, 540}, {-15, 1104, 10752, 6960}},
};

template<typename Row, size_t N>
const Row* rowForThisScreen(const Row (&rows)[N])
{
    const QSizeF screen = screenSizeTwips();
    for (const Row& row : rows) {
        if (row.screenWidth == static_cast<float>(screen.width()) && row.screenHeight == static_cast<float>(screen.height()))
            return &row;
    }
    return nullptr;
}

using ScreensLayout = ScreensTest;

TEST_F(ScreensLayout, AdIsCentredWithItsLinksAlongTheTopAndOnlyTheOfferScaled)
{
    const AdLayout* row = rowForThisScreen(kAdLayouts);
    ASSERT_NE(row, nullptr) << "no expectations for a screen of " << screenSizeTwips().width() << " twips";
    ASSERT_EQ(screenScale(), row->scale);

    Ad ad(context, screens);
    expectTwips(ad.twipsGeometry(), row->window, "window");
    EXPECT_NEAR(ad.clientTwips().width, row->window.width, 0.01f) << "the offscreen platform draws no frame";
    EXPECT_NEAR(ad.clientTwips().height, row->window.height, 0.01f);
    EXPECT_EQ(ad.pos(), toPixels(row->window).topLeft());
    EXPECT_EQ(ad.size(), toPixels(row->window).size());

    expectTwips(ad.Songs->twipsGeometry(), row->songs, "Songs");
    expectTwips(ad.Offer->twipsGeometry(), row->offer, "Offer");
    expectTwips(ad.Order->twipsGeometry(), row->order, "Order");
    expectTwips(ad.Closer->twipsGeometry(), row->closer, "Closer");
    expectTwips(ad.OfferText->twipsGeometry(), row->offerText, "OfferText");
    EXPECT_EQ(ad.Offer->geometry(), toPixels(row->offer));
    EXPECT_EQ(ad.OfferText->geometry(), toPixels(row->offerText));

    // Only Offer and OfferText scale their fonts, for example 24 × 1.6 = 38.4 points on the widest
    // screen; the links stay at 14.25.
    EXPECT_FLOAT_EQ(static_cast<float>(ad.Offer->font().pointSizeF()), 24.0f * row->scale);
    EXPECT_FLOAT_EQ(static_cast<float>(ad.OfferText->font().pointSizeF()), 8.25f * row->scale);
    for (Label* link : {ad.Songs, ad.Order, ad.Closer}) {
        SCOPED_TRACE(link->text().toStdString());
        EXPECT_FLOAT_EQ(static_cast<float>(link->font().pointSizeF()), 14.25f) << "the links keep their design size";
        EXPECT_TRUE(link->font().bold());
        EXPECT_TRUE(link->font().underline());
    }
    EXPECT_TRUE(ad.Offer->font().italic());
}

// Each screen's text box keeps its design left and top; its size is the window's outer or client
// size as the screen's layout says (the same here, where no frame is drawn).
struct ScreenLayoutRow {
    InfoScreen which;
    const char* textBox;
    float left;
    float top;
    float designFontSize;
    bool scalesFont;
};

// Left and top are design values that are not scaled. designFontSize is multiplied by the screen's
// scale only when scalesFont is set, so Trouble stays at 12 points.
const ScreenLayoutRow kScreenLayouts[] = {
    {InfoScreen::Help, "HelpText", -15, -15, 14.25f, true},
    {InfoScreen::MoreSongs, "MoreText", 0, 0, 9.75f, true},
    {InfoScreen::OrderForm, "OrderText", -15, 0, 9.0f, true},
    {InfoScreen::Trouble, "Patch", 75, 135, 12.0f, false},
};

TEST_F(ScreensLayout, InformationScreensFillTheScreenAndScaleTheirFontsButTrouble)
{
    const AdLayout* screen = rowForThisScreen(kAdLayouts);
    ASSERT_NE(screen, nullptr);
    for (const ScreenLayoutRow& row : kScreenLayouts) {
        SCOPED_TRACE(row.textBox);
        screens.show(row.which);
        auto* window = qobject_cast<InfoWindow*>(screens.shown(row.which));
        ASSERT_NE(window, nullptr);
        // Every information window covers the whole screen from its origin.
        expectTwips(window->twipsGeometry(), {0, 0, screen->screenWidth, screen->screenHeight}, "window");

        auto* box = window->findChild<ScreenTextBox*>(QLatin1String(row.textBox));
        ASSERT_NE(box, nullptr);
        // The box's width and height equal the screen's even when left or top is offset, so a box
        // at 75, 135 reaches past the screen's right and bottom edges.
        expectTwips(box->twipsGeometry(), {row.left, row.top, screen->screenWidth, screen->screenHeight}, "text box");
        EXPECT_EQ(box->geometry(), toPixels(box->twipsGeometry()));
        // For example, Help on the 1.6 screen expects 14.25 × 1.6 = 22.8 points.
        const float fontSize = row.designFontSize * (row.scalesFont ? screen->scale : 1.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(box->font().pointSizeF()), fontSize);
    }
}

TEST_F(ScreensLayout, SongListAndOrderFormFitTheirLinesOnTheScreen)
{
    // Their columns and blanks only read as such when no line breaks in two.
    for (InfoScreen which : {InfoScreen::MoreSongs, InfoScreen::OrderForm}) {
        screens.show(which);
        auto* box = screens.shown(which)->findChild<ScreenTextBox*>();
        ASSERT_NE(box, nullptr);
        SCOPED_TRACE(box->objectName().toStdString());
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
            EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
        if (which == InfoScreen::MoreSongs) {
            const QFontMetricsF metrics(box->font());
            for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
                const QStringList columns = block.text().split(u'\t');
                // The last column is skipped because no tab follows it. Each earlier column must
                // be narrower than one tab stop so that the next column starts at the same stop on
                // every line.
                for (qsizetype column = 0; column + 1 < columns.size(); ++column)
                    EXPECT_LT(metrics.horizontalAdvance(columns[column]), box->tabStopDistance())
                        << columns[column].toStdString();
            }
        }
    }
}

} // namespace
} // namespace cantorel::test
