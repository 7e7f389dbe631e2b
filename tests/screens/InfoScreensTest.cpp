/*
 * Checks the texts of the four information screens and how InfoScreens shows, reuses and forgets
 * their windows. The ScreenTexts tests read each text as CR LF lines through linesOf, pinning
 * chosen help lines word for word and the shape of the offer, order form and trouble texts.
 * InfoScreenTest runs once per kScreenRows row and checks class, title, window type,
 * delete-on-close, and the text box contents compared through shownText. It also checks that
 * showing an open screen raises the same window, while a closed one is dropped from shown() at
 * once and the next show loads a fresh one. The remaining tests cover several screens at once,
 * editing, and fonts.
 */
#include "screens/Help.h"
#include "screens/MoreSongs.h"
#include "screens/OrderForm.h"
#include "screens/ScreenTexts.h"
#include "screens/Trouble.h"
#include "tests/screens/ScreensFixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace cantorel::test {
namespace {

// Splitting on CR LF leaves an empty last element after the final CR LF, which removeLast drops;
// for example, "a\r\nb\r\n" gives "a", "b", "" and then "a", "b". A text not ending in CR LF would
// lose its real last line.
QStringList linesOf(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// The text box holds LF breaks, so the expected text swaps every CR LF for LF; the copy keeps the
// shared source text unchanged.
QString shownText(const QString& text)
{
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TEST(ScreenTexts, HelpTextIsWordForWord)
{
    const QStringList lines = linesOf(helpText());
    ASSERT_EQ(lines.size(), 20);
    struct Line {
        int number;
        const char* text;
    };
    // Only selected lines are pinned, by 1-based line number, and leading and trailing spaces are
    // part of the match.
    const Line expected[] = {
        {1, "         CANTOREL"},
        {2, "Requirements: Pentium 133, sound, Windows 95, 98, NT, or 2000."},
        {3, "The SONGS  are files with the extensions .ppr in the folder with this program."},
        {4, " FEATURES: Over 100 different MIDI voices,  programmable computer "},
        {6, "CONTROLS >OPEN: Select a song, and view the words. "},
        {7, " PLAY: Hear full accompianment and view scrolling words to the selected song."},
        {8, "Current line will be highlighted behind the bouncing cursor and will scroll "},
        {13, "instruments, sounds, MIDI devices, help and troubleshooting. This control"},
        {17, " EXIT: Closes the program."},
        {20, "from rightclick menu. Paste into word processor and print them out."},
    };
    for (const Line& line : expected) {
        SCOPED_TRACE(line.number);
        EXPECT_EQ(lines[line.number - 1], QLatin1String(line.text));
    }
}

TEST(ScreenTexts, EveryLineEndsWithCrLf)
{
    // The pointers refer to the references each text function returns, so no text is copied for
    // the loop.
    const std::pair<const char*, const QString*> texts[] = {
        {"offer", &offerText()},      {"help", &helpText()},         {"more songs", &moreSongsText()},
        {"order form", &orderFormText()}, {"trouble", &troubleText()},
    };
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(text->endsWith(QStringLiteral("\r\n")));
        QString withoutLineEnds = *text;
        // Once every CR LF pair is removed, any remaining CR or LF must be half of a broken line
        // end.
        withoutLineEnds.remove(QStringLiteral("\r\n"));
        EXPECT_FALSE(withoutLineEnds.contains(u'\r')) << "a CR without its LF";
        EXPECT_FALSE(withoutLineEnds.contains(u'\n')) << "an LF without its CR";
    }
}

TEST(ScreenTexts, OurTextsKeepTheirShape)
{
    const QStringList offer = linesOf(offerText());
    // A bulleted item is a line starting with an asterisk and a space; 13 of the 15 lines are
    // bullets.
    EXPECT_EQ(offer.filter(QRegularExpression(QStringLiteral("^\\* "))).size(), 13) << "thirteen bulleted items";
    EXPECT_EQ(offer.size(), 15) << "a heading, the offer and the items";

    const QStringList order = linesOf(orderFormText());
    EXPECT_TRUE(order.contains(QStringLiteral("Ordering Information")));
    // The pattern matches optional indentation, a run of underscores, whitespace, then a non-space
    // character: a blank to tick followed by a collection name.
    EXPECT_EQ(order.filter(QRegularExpression(QStringLiteral("^\\s*_+\\s+\\S"))).size(), 3)
        << "three collections, each after a blank to tick";
    // Each field label must be followed by spaces and then underscores up to the end of the line,
    // exactly once in the form.
    for (const char* field : {"Name:", "Address:", "City:", "Email:"})
        EXPECT_EQ(order.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(field) + QStringLiteral(" +_+$"))).size(), 1)
            << field;

    const QStringList trouble = linesOf(troubleText());
    // The heading is indented by leading spaces and is the whole first line; the overall line
    // count is only bounded, to between 34 and 42.
    EXPECT_TRUE(trouble.first().contains(QRegularExpression(QStringLiteral("^ +Sound Troubleshooting$"))));
    EXPECT_GE(trouble.size(), 34);
    EXPECT_LE(trouble.size(), 42);

    // Every address in them is a reserved example one, never a real company's.
    const QRegularExpression mail(QStringLiteral("[\\w.]+@([\\w.]+)"));
    for (const QString* text : {&offerText(), &moreSongsText(), &orderFormText(), &troubleText()}) {
        for (const QRegularExpressionMatch& match : mail.globalMatch(*text))
            EXPECT_TRUE(match.captured(1).endsWith(QStringLiteral("example.com"))) << match.captured(0).toStdString();
    }
}

// What each information screen is made of, and how it is shown.
struct ScreenRow {
    InfoScreen which;
    const char* className;
    const char* title;
    Qt::WindowType windowType;
    // The object name of the screen's ScreenTextBox, used by findChild.
    const char* textBox;
    bool readOnly;
    // A function returning a reference to the screen's source text, with CR LF line ends.
    const QString& (*text)();
};

// Trouble is the only Dialog-type window, and MoreSongs is the only screen whose text box is
// editable.
const ScreenRow kScreenRows[] = {
    {InfoScreen::Help, "Help", "CANTOREL HELP", Qt::Tool, "HelpText", true, &helpText},
    {InfoScreen::MoreSongs, "MoreSongs", "GET MORE SONGS FOR YOUR PLAYER PIANO", Qt::Tool, "MoreText", false,
     &moreSongsText},
    {InfoScreen::OrderForm, "OrderForm", "                                   ORDER FORM", Qt::Tool, "OrderText", true,
     &orderFormText},
    {InfoScreen::Trouble, "Trouble", "Form1", Qt::Dialog, "Patch", true, &troubleText},
};

void PrintTo(const ScreenRow& row, std::ostream* out)
{
    *out << row.className;
}

class InfoScreenTest : public ScreensTest, public testing::WithParamInterface<ScreenRow> {
protected:
    ScreenTextBox* textBoxOf(QWidget* screen) const
    {
        // A null screen yields null, so callers can pass shown() directly and assert on the
        // result.
        return screen ? screen->findChild<ScreenTextBox*>(QLatin1String(GetParam().textBox)) : nullptr;
    }

    // Counts only visible top-level windows, so a closed window still waiting for deletion is not
    // counted. The class name is matched with inherits against the "cantorel::"-qualified name.
    int openWindowsOfThisKind() const
    {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const std::string name = std::string("cantorel::") + GetParam().className;
            if (window->inherits(name.c_str()) && window->isVisible())
                ++count;
        }
        return count;
    }
};

TEST_P(InfoScreenTest, ShowsItsTextMaximizedAsAToolOrDialogWindow)
{
    const ScreenRow& row = GetParam();
    screens.show(row.which);
    QWidget* screen = screens.shown(row.which);
    ASSERT_NE(screen, nullptr);
    // Compares the exact class name, so a subclass would fail here even though inherits would
    // accept it.
    EXPECT_STREQ(screen->metaObject()->className(), (std::string("cantorel::") + row.className).c_str());
    EXPECT_EQ(screen->windowTitle(), QLatin1String(row.title));
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->isMaximized());

    const Qt::WindowFlags flags = screen->windowFlags();
    // Masking with WindowType_Mask separates the window type bits from the hint flags checked
    // below.
    EXPECT_EQ(flags & Qt::WindowType_Mask, row.windowType);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(screen->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(screen->testAttribute(Qt::WA_QuitOnClose)) << "closing it never ends the program";

    ScreenTextBox* box = textBoxOf(screen);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isReadOnly(), row.readOnly);
    EXPECT_EQ(box->toPlainText(), shownText(row.text()));
    // Each CR LF starts a new block and the final one leaves an empty last block; for example, the
    // 20 help lines make 21 blocks.
    EXPECT_EQ(box->document()->blockCount(), linesOf(row.text()).size() + 1)
        << "each CR LF is one line break, and the text ends with one";
}

TEST_P(InfoScreenTest, ShowingAnOpenScreenRaisesItInsteadOfMakingAnother)
{
    const ScreenRow& row = GetParam();
    screens.show(row.which);
    QWidget* first = screens.shown(row.which);
    screens.show(row.which);
    // The second show hands back the same window rather than creating another.
    EXPECT_EQ(screens.shown(row.which), first);
    EXPECT_EQ(openWindowsOfThisKind(), 1);
}

TEST_P(InfoScreenTest, ClosingDeletesItAndTheNextShowingLoadsItAgain)
{
    const ScreenRow& row = GetParam();
    screens.show(row.which);
    QPointer<QWidget> first = screens.shown(row.which);
    ASSERT_TRUE(first);

    EXPECT_TRUE(first->close());
    // shown() forgets the screen as soon as it closes, before the deferred deletion runs.
    EXPECT_EQ(screens.shown(row.which), nullptr);
    deleteClosedWindows();
    // The QPointer turns null only when the widget is actually destroyed, which shows the close
    // led to deletion.
    EXPECT_TRUE(first.isNull()) << "the close box unloads the screen";

    screens.show(row.which);
    QWidget* second = screens.shown(row.which);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(openWindowsOfThisKind(), 1);
}

// Between close() and the deferred deletion, show must load a new window, and the old window's
// later deletion must not clear the new one from shown().
TEST_P(InfoScreenTest, ShowingAgainBeforeTheClosedOneIsDeletedLoadsANewOne)
{
    const ScreenRow& row = GetParam();
    screens.show(row.which);
    QPointer<QWidget> closing = screens.shown(row.which);
    closing->close();
    screens.show(row.which);

    QPointer<QWidget> loaded = screens.shown(row.which);
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded.data(), closing.data());
    deleteClosedWindows();
    EXPECT_TRUE(closing.isNull());
    EXPECT_TRUE(loaded) << "the new screen outlives the old one's deletion";
    EXPECT_EQ(screens.shown(row.which), loaded.data());
}

INSTANTIATE_TEST_SUITE_P(Screens, InfoScreenTest, testing::ValuesIn(kScreenRows),
                         [](const testing::TestParamInfo<ScreenRow>& info) { return std::string(info.param.className); });

using InfoScreensTest = ScreensTest;

TEST_F(InfoScreensTest, SeveralScreensAreOpenAtOnce)
{
    // All four screens from kInfoScreens are open at once, and closing Help clears only its own
    // entry.
    for (InfoScreen which : kInfoScreens)
        screens.show(which);
    for (InfoScreen which : kInfoScreens)
        EXPECT_NE(screens.shown(which), nullptr);

    screens.shown(InfoScreen::Help)->close();
    EXPECT_EQ(screens.shown(InfoScreen::Help), nullptr);
    EXPECT_NE(screens.shown(InfoScreen::Trouble), nullptr);
}

TEST_F(InfoScreensTest, MoreSongsTextCanBeEditedAndIsNotKept)
{
    screens.show(InfoScreen::MoreSongs);
    auto* more = qobject_cast<MoreSongs*>(screens.shown(InfoScreen::MoreSongs));
    ASSERT_NE(more, nullptr);
    // Typing goes to the end of the existing text, so the typed words become its tail. After
    // close, deletion and a fresh show, the text is the source again.
    more->MoreText->moveCursor(QTextCursor::End);
    QTest::keyClicks(more->MoreText, QStringLiteral("Please add Oh My Darling"));
    EXPECT_TRUE(more->MoreText->toPlainText().endsWith(QStringLiteral("Please add Oh My Darling")));

    more->close();
    deleteClosedWindows();
    screens.show(InfoScreen::MoreSongs);
    more = qobject_cast<MoreSongs*>(screens.shown(InfoScreen::MoreSongs));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->MoreText->toPlainText(), shownText(moreSongsText()));
}

TEST_F(InfoScreensTest, ReadOnlyScreensIgnoreTyping)
{
    // Built directly rather than through InfoScreens, to test the window class on its own.
    Help help;
    help.show();
    help.HelpText->moveCursor(QTextCursor::End);
    QTest::keyClicks(help.HelpText, QStringLiteral("typed"));
    EXPECT_EQ(help.HelpText->toPlainText(), shownText(helpText()));
}

TEST_F(InfoScreensTest, FontsAreTheNamedOnesAndTheOrderFormIsFixedPitch)
{
    Help help;
    MoreSongs more;
    OrderForm order;
    Trouble trouble;
    EXPECT_EQ(help.HelpText->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_TRUE(help.HelpText->font().italic());
    EXPECT_EQ(more.MoreText->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_TRUE(more.MoreText->font().italic());
    EXPECT_EQ(order.OrderText->font().family(), QStringLiteral("Fixedsys"));
    // QFontInfo describes the font actually resolved, so fixed pitch is checked on what is drawn
    // even if the named family was replaced; the message prints that resolved family.
    EXPECT_TRUE(QFontInfo(order.OrderText->font()).fixedPitch()) << QFontInfo(order.OrderText->font()).family().toStdString();
    EXPECT_FALSE(QFontInfo(help.HelpText->font()).fixedPitch());
    EXPECT_EQ(trouble.Patch->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_TRUE(trouble.Patch->font().bold());
    EXPECT_EQ(trouble.Patch->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Centering is read from the document's default text option, because the whole Patch text is
    // centred there.
    EXPECT_TRUE(trouble.Patch->document()->defaultTextOption().alignment() & Qt::AlignHCenter);
}

} // namespace
} // namespace cantorel::test
