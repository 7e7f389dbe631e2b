/*
 * Keeps the caller's text in text_ and shows it in a QTextEdit document where each CR LF, or lone
 * CR, is one line end. documentPositions_ maps every text position to a document position:
 * setSelection converts forward, and takeSelectionFromUser converts back by binary search.
 * selecting_ marks cursor changes the program makes, so they are not read back as the user's.
 * Scrolling goes by line tops taken from the document layout, and a bottom margin of one viewport
 * height lets the last line reach the top.
 */
#include "app/controls/LyricsTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>

namespace cantorel {

LyricsTextBox::LyricsTextBox(QWidget* parent)
    : QTextEdit(parent)
    , TwipsPlaced(static_cast<QWidget&>(*this))
{
    setFrameStyle(QFrame::NoFrame);
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Set on both the box and its viewport, so that clicks on either never reach the parent
    // window.
    setAttribute(Qt::WA_NoMousePropagation);
    viewport()->setAttribute(Qt::WA_NoMousePropagation);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);

    QTextOption centred = document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(centred);

    // The inactive highlight colours copy the active ones, so the selection looks the same without
    // focus.
    QPalette colors = palette();
    colors.setColor(QPalette::Inactive, QPalette::Highlight, colors.color(QPalette::Active, QPalette::Highlight));
    colors.setColor(QPalette::Inactive, QPalette::HighlightedText,
                    colors.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colors);

    connect(this, &QTextEdit::selectionChanged, this, &LyricsTextBox::takeSelectionFromUser);
    // Clearing through setText builds documentPositions_ with its single end entry, so
    // setSelection can index it before any text is set.
    setText({});
}

void LyricsTextBox::setText(const QString& text)
{
    text_ = text;
    // There is one entry per text position plus one for the end: "a\r\nb" (4 characters) gives
    // document "a\nb" and positions 0, 1, 2, 2, 3.
    documentPositions_.assign(static_cast<size_t>(text.size()) + 1, 0);
    QString documentText;
    documentText.reserve(text.size());
    int position = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        documentPositions_[static_cast<size_t>(i)] = position;
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            documentText += u'\n';
            ++position;
            documentPositions_[static_cast<size_t>(++i)] = position;
            continue;
        }
        // A lone CR also becomes a line end, one document character like CR LF.
        documentText += c == u'\r' ? QChar(u'\n') : c;
        ++position;
    }
    documentPositions_.back() = position;

    // This keeps takeSelectionFromUser from reading the cursor while the document is being
    // replaced.
    selecting_ = true;
    setPlainText(documentText);
    selecting_ = false;
    leaveRoomToScroll();
    verticalScrollBar()->setValue(0);
    selectionStart_ = 0;
    selectionLength_ = 0;
    emit change();
}

void LyricsTextBox::setSelection(int start, int length)
{
    const int size = static_cast<int>(text_.size());
    // Clamping keeps both ends inside text_. For example, start 7 and length 10 on a 12-character
    // text give start 7 and length 5.
    selectionStart_ = std::clamp(start, 0, size);
    selectionLength_ = std::clamp(length, 0, size - selectionStart_);
    QTextCursor cursor(document());
    cursor.setPosition(documentPositions_[static_cast<size_t>(selectionStart_)]);
    cursor.setPosition(documentPositions_[static_cast<size_t>(selectionStart_ + selectionLength_)],
                       QTextCursor::KeepAnchor);
    // The box scrolls only by whole lines on request, never to follow the selection.
    const int scrolled = verticalScrollBar()->value();
    // This keeps the resulting selectionChanged from being read back, which would shift a position
    // after a CR LF: text position 3 of "a\r\nb" reads back as 2.
    selecting_ = true;
    setTextCursor(cursor);
    selecting_ = false;
    verticalScrollBar()->setValue(scrolled);
    viewport()->update();
}

void LyricsTextBox::takeSelectionFromUser()
{
    if (selecting_)
        return;
    const QTextCursor cursor = textCursor();
    auto textPosition = [this](int documentPosition) {
        // lower_bound takes the first text position with that document position. So document
        // position 2 in "a\r\nb" gives text position 2, between CR and LF, not 3.
        const auto found = std::lower_bound(documentPositions_.begin(), documentPositions_.end(), documentPosition);
        return static_cast<int>(found - documentPositions_.begin());
    };
    selectionStart_ = textPosition(cursor.selectionStart());
    selectionLength_ = textPosition(cursor.selectionEnd()) - selectionStart_;
}

void LyricsTextBox::layOutText() const
{
    // A hidden box has not yet been laid out at its size; the lines are counted at that size.
    const int width = maximumViewportSize().width();
    // The width is set only when it differs, leaving an unchanged layout alone.
    if (document()->textWidth() != width)
        document()->setTextWidth(width);
    // Asking for the last block's box lays out the blocks up to it before their lines are read.
    document()->documentLayout()->blockBoundingRect(document()->lastBlock());
}

std::vector<int> LyricsTextBox::lineTops() const
{
    layOutText();
    std::vector<int> tops;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QRectF blockBox = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        // A block may have no layout. Line y is relative to its block, so the block's top is
        // added.
        for (int i = 0; lines && i < lines->lineCount(); ++i)
            tops.push_back(static_cast<int>(blockBox.top() + lines->lineAt(i).y()));
    }
    // An empty document still yields one line at 0, so callers can always index tops.
    if (tops.empty())
        tops.push_back(0);
    // The tops are shifted so that each becomes the scroll value showing that line at the top:
    // tops 4, 20, 36 become 0, 16, 32.
    const int first = tops.front();
    for (int& top : tops)
        top -= first;
    return tops;
}

void LyricsTextBox::leaveRoomToScroll()
{
    QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    // A margin of one viewport height lets even the last line's top scroll to the box's top.
    frame.setBottomMargin(std::max(maximumViewportSize().height(), 1));
    document()->rootFrame()->setFrameFormat(frame);
}

void LyricsTextBox::scrollLines(int lines)
{
    const std::vector<int> tops = lineTops();
    const int target = std::clamp(firstVisibleLine() + lines, 0, static_cast<int>(tops.size()) - 1);
    QScrollBar* bar = verticalScrollBar();
    const int documentHeight = static_cast<int>(document()->documentLayout()->documentSize().height());
    // The maximum is only ever raised, to the document height less the viewport, so that setValue
    // to a line top is not cut short.
    bar->setRange(0, std::max(documentHeight - maximumViewportSize().height(), bar->maximum()));
    bar->setValue(tops[static_cast<size_t>(target)]);
}

int LyricsTextBox::firstVisibleLine() const
{
    const std::vector<int> tops = lineTops();
    const int value = verticalScrollBar()->value();
    const auto after = std::upper_bound(tops.begin(), tops.end(), value);
    return std::max(0, static_cast<int>(after - tops.begin()) - 1);
}

void LyricsTextBox::setCaretSize(int width, int height)
{
    caretSize_ = QSize(width, height);
    viewport()->update();
}

void LyricsTextBox::setBackColor(const QColor& color)
{
    QPalette colors = palette();
    // Base is set in every group, so the colour holds whether the box is active, inactive or
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colors.setColor(group, QPalette::Base, color);
    setPalette(colors);
}

void LyricsTextBox::setFontSize(float points)
{
    QFont font = this->font();
    font.setPointSizeF(points);
    setFont(font);
}

void LyricsTextBox::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    emit gotFocus();
}

void LyricsTextBox::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (!hasFocus() || caretSize_.isEmpty())
        return;
    QPainter painter(viewport());
    // The block sits at the text cursor's position, which setSelection leaves at the selection's
    // end.
    const QRect at = cursorRect(textCursor());
    painter.fillRect(QRect(at.topLeft(), caretSize_), QBrush(Qt::gray, Qt::Dense4Pattern));
}

void LyricsTextBox::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // A new viewport height needs a new bottom margin.
    leaveRoomToScroll();
}

} // namespace cantorel
