/*
 * Builds the more-songs window: an italic text box holding the shared more-songs text, with its
 * tab stops set from that text so the columns line up, then fitted to the screen.
 */
#include "screens/MoreSongs.h"

#include "screens/ScreenTexts.h"

#include <QFontMetricsF>

#include <algorithm>

namespace cantorel {

namespace {

// The tab stops of the song list: past its widest column entry, with a gap of two capital Ms.
qreal columnWidth(const QString& text, const QFontMetricsF& metrics)
{
    qreal widest = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        const QStringList columns = line.split(u'\t');
        // The last column of each line is skipped, because nothing follows it that needs a stop.
        // For "Amazing Grace\tBeautiful Dreamer\tALSO AVAILABLE:" only the first two titles are
        // measured, and a line without a tab adds nothing.
        for (qsizetype column = 0; column + 1 < columns.size(); ++column)
            widest = std::max(widest, metrics.horizontalAdvance(columns[column]));
    }
    // The gap keeps the widest entry from touching the column after it.
    return widest + metrics.horizontalAdvance(QStringLiteral("MM"));
}

} // namespace

MoreSongs::MoreSongs()
    : InfoWindow(QStringLiteral("GET MORE SONGS FOR YOUR PLAYER PIANO"), Border::Tool)
    , MoreText(new ScreenTextBox(this))
{
    setObjectName(QStringLiteral("MoreSongs"));
    MoreText->setObjectName(QStringLiteral("MoreText"));
    QFont font(QStringLiteral("Times New Roman"));
    font.setItalic(true);
    MoreText->setFont(font);
    MoreText->setFontSize(9.75f * screenScale());
    // The width is measured after the scaled font size is set, so it matches the text as drawn.
    // One distance sets every stop, so all columns are equally wide.
    MoreText->setTabStopDistance(columnWidth(moreSongsText(), QFontMetricsF(MoreText->font())));
    MoreText->setText(moreSongsText());

    fitToScreen();
    // This must follow fitToScreen, since the box takes the fitted window's width and client
    // height.
    MoreText->setTwipsGeometry({0.0f, 0.0f, twipsGeometry().width, clientTwips().height});
}

} // namespace cantorel
