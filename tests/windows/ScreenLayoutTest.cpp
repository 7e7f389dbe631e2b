/*
 * Checks that the Piano window lays itself out for the screen it is run on. Each LayoutRow holds
 * the expected twips geometry, scale, control-bar label positions, font sizes and caret size for
 * one screen size. layoutForThisScreen picks the row matching the current screen, so one binary
 * checks whichever size the environment gives. The key test checks every key's top and height
 * against fractions of the screen height, and checks exact left edges and widths only on a
 * 9600-twip-wide screen.
 */
#include "app/Piano.h"
#include "tests/support/TwipsExpect.h"
#include "tests/windows/WindowFixture.h"

#include <gtest/gtest.h>

#include <array>

// Run once for each screen size the tests are given (see CMakeLists.txt), and on the offscreen
// platform's default screen: each expectation row names the screen it belongs to.

namespace cantorel::test {
namespace {

// Expected layout for one screen. Rects are {left, top, width, height} in twips: in the first row
// the left border is as wide as Words.left (480), and the right border starts at 480 + 8640 =
// 9120.
struct LayoutRow {
    float width;
    float height;
    float scale;
    // Expected twips box of the Words control, checked both in twips and, through toPixels,
    // against its pixel geometry.
    TwipsRect words;
    // Expected top, in twips, shared by every control-bar label.
    float barRow;
    // Expected left edges of the seven control-bar labels, in the order of the captions array.
    std::array<float, 7> labelLefts;
    TwipsRect leftBorder;
    TwipsRect rightBorder;
    TwipsRect topBorder;
    // Side of the square caret Words reports once it has focus, compared with caretSize().
    int caret;
};

const LayoutRow kLayouts[] = {
    {9600, 7200, 1.0f, {480, 432, 8640, 3240}, 3960, {288, 1536, 2976, 4272, 5280, 7104, 8544},
     {0, 432, 480, 3240}, {9120, 432, 480, 3240}, {0, 0, 9600, 432}, 22},
    {12000, 9000, 1.25f, {600, 540, 10800, 4050}, 4950, {360, 1920, 3720, 5340, 6600, 8880, 10680},
     {0, 540, 600, 4050}, {11400, 540, 600, 4050}, {0, 0, 12000, 540}, 28},
    {15360, 11520, 1.6f, {768, 691.2f, 13824, 5184}, 6336, {460.8f, 2457.6f, 4761.6f, 6835.2f, 8448, 11366.4f, 13670.4f},
     {0, 691.2f, 768, 5184}, {14592, 691.2f, 768, 5184}, {0, 0, 15360, 691.2f}, 35},
    {19200, 15360, 2.0f, {960, 921.6f, 17280, 6912}, 8448, {576, 3072, 5952, 8544, 10560, 14208, 17088},
     {0, 864, 960, 6912}, {18240, 864, 960, 6912}, {0, 0, 19200, 921.6f}, 44},
    // The offscreen platform's own square screen: the side borders start above the lyrics box.
    {12000, 12000, 1.25f, {600, 720, 10800, 5400}, 6600, {360, 1920, 3720, 5340, 6600, 8880, 10680},
     {0, 540, 600, 5400}, {11400, 540, 600, 5400}, {0, 0, 12000, 720}, 28},
    {17280, 12960, 1.0f, {864, 777.6f, 15552, 5832}, 7128, {518.4f, 2764.8f, 5356.8f, 7689.6f, 9504, 12787.2f, 15379.2f},
     {0, 777.6f, 864, 5832}, {16416, 777.6f, 864, 5832}, {0, 0, 17280, 777.6f}, 22},
};

// Matches on both width and height, because two rows share a width of 12000 and differ only in
// height. Floats are compared exactly, so a screen with no row gives nullptr and the first test
// stops at its ASSERT.
const LayoutRow* layoutForThisScreen()
{
    const QSizeF screen = screenSizeTwips();
    for (const LayoutRow& row : kLayouts) {
        if (row.width == static_cast<float>(screen.width()) && row.height == static_cast<float>(screen.height()))
            return &row;
    }
    return nullptr;
}

using ScreenLayout = PianoWindowTest;

TEST_F(ScreenLayout, ControlBarBordersAndFontsFollowTheScreen)
{
    const LayoutRow* row = layoutForThisScreen();
    ASSERT_NE(row, nullptr) << "no expectations for a screen of " << screenSizeTwips().width() << " twips";
    EXPECT_EQ(screenScale(), row->scale);
    EXPECT_EQ(piano->size(), QSize(twipsToPixels(row->width), twipsToPixels(row->height)));

    expectTwips(piano->Words->twipsGeometry(), row->words, "Words");
    expectTwips(piano->LeftBorder->twipsGeometry(), row->leftBorder, "LeftBorder");
    expectTwips(piano->RightBorder->twipsGeometry(), row->rightBorder, "RightBorder");
    expectTwips(piano->TopBorder->twipsGeometry(), row->topBorder, "TopBorder");
    EXPECT_EQ(piano->Words->geometry(), toPixels(row->words));

    const auto bar = piano->controlBar();
    const char* captions[] = {"OPEN", "PAUSE", "PLAY", "MIDI", "MELODY", "RESET", "EXIT"};
    // The loop relies on the bar having no more than seven labels, since captions and labelLefts
    // both hold seven.
    for (size_t i = 0; i < bar.size(); ++i) {
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(bar[i]->caption(), QString::fromLatin1(captions[i]));
        EXPECT_NEAR(bar[i]->twipsGeometry().left, row->labelLefts[i], 0.01f);
        EXPECT_NEAR(bar[i]->twipsGeometry().top, row->barRow, 0.01f);
        // Label fonts scale linearly: at scale 1.25 the expected point size is 18 × 1.25 = 22.5.
        EXPECT_EQ(static_cast<float>(bar[i]->font().pointSizeF()), 18.0f * row->scale);
        EXPECT_EQ(bar[i]->font().family(), QStringLiteral("Times New Roman"));
        EXPECT_TRUE(bar[i]->font().bold());
        EXPECT_TRUE(bar[i]->font().underline());
        EXPECT_EQ(bar[i]->size(), bar[i]->sizeHint()) << "auto-sized at the scaled font";
    }
    // Words uses a different base size: at scale 1.6 it expects 14.25 × 1.6 = 22.8 points.
    EXPECT_FLOAT_EQ(static_cast<float>(piano->Words->font().pointSizeF()), 14.25f * row->scale);
    EXPECT_TRUE(piano->Words->font().bold());

    // Words is given focus first so that its caret size is read while it is focused.
    piano->Words->setFocus();
    EXPECT_EQ(piano->Words->caretSize(), QSize(row->caret, row->caret));
}

// Expected left edge and width of one key, in twips, on a 9600-twip-wide screen.
struct KeyRow {
    int keyIndex;
    float left;
    float width;
};

// On a screen 9600 twips wide: white keys at a pitch of 268.8 from 134.4; black keys from 301.44,
// skipping a place after keys 37, 39, 42, 44, 47, 49, 52, 54 and 57.
const KeyRow kKeysAt9600[] = {
    {0, 134.4f, 240},      {1, 403.2f, 240},     {34, 9273.6f, 240},   {35, 301.44f, 163.2f},
    {37, 839.04f, 163.2f}, {38, 1376.64f, 163.2f}, {40, 2183.04f, 163.2f}, {43, 3258.24f, 163.2f},
    {58, 8903.04f, 163.2f}, {59, 9171.84f, 163.2f},
};

TEST_F(ScreenLayout, KeysStandWhereTheLayoutPutsThem)
{
    const float width = static_cast<float>(screenSizeTwips().width());
    const float height = static_cast<float>(screenSizeTwips().height());
    OnScreenPiano& keys = piano->keyboard();
    // Keys below kWhiteKeys are expected at 0.2 of the screen height and the rest at 0.1, all with
    // their tops at 0.7. On a 7200-twip screen that gives top 5040 and heights 1440 and 720.
    for (int k = 0; k < OnScreenPiano::kKeys; ++k) {
        const TwipsRect at = keys.key(k).twipsGeometry();
        EXPECT_TRUE(keys.key(k).isVisibleTo(piano.get())) << k;
        EXPECT_EQ(at.top, height * 0.7f) << k;
        EXPECT_EQ(at.height, k < OnScreenPiano::kWhiteKeys ? height * 0.2f : height * 0.1f) << k;
    }
    // The fixture's shared PlayerState must carry the same black-key height the keys were laid out
    // with.
    EXPECT_EQ(state.blackKeyHeight, height * 0.1f);
    // Exact key positions are only tabulated for 9600-twip screens; on other screens the test ends
    // here. For example, key 34 expects 134.4 + 34 × 268.8 = 9273.6.
    if (width != 9600.0f)
        return;
    for (const KeyRow& row : kKeysAt9600) {
        SCOPED_TRACE(row.keyIndex);
        EXPECT_NEAR(keys.key(row.keyIndex).twipsGeometry().left, row.left, 0.05f);
        EXPECT_NEAR(keys.key(row.keyIndex).twipsGeometry().width, row.width, 0.01f);
    }
}

} // namespace
} // namespace cantorel::test
