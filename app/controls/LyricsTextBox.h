#pragma once

#include "app/controls/TwipsPlaced.h"
#include "player/PlayerViews.h"

#include <QTextEdit>

#include <vector>

namespace cantorel {

/// A read-only multi-line text box without border or scroll bars, with centred text. Its
/// selection is counted in the characters of its text, each CR LF line end being two, and stays
/// highlighted when the box has no focus. It scrolls only by whole lines on request, never to
/// follow the selection, and has room below its text so that even the last line can scroll to the
/// top. With the focus it shows a grey block caret at the end of the selection.
class LyricsTextBox : public QTextEdit, public LyricsBox, public TwipsPlaced {
    Q_OBJECT
public:
    explicit LyricsTextBox(QWidget* parent);

    void setText(const QString& text) override;
    QString text() const override { return text_; }
    void setSelection(int start, int length) override;
    int selectionStart() const override { return selectionStart_; }
    int selectionLength() const override { return selectionLength_; }
    void scrollLines(int lines) override;

    /// The line shown at the top of the box, counting the lines as laid out, from 0.
    int firstVisibleLine() const;

    /// A caret of width x height pixels; 0 x 0 shows none.
    void setCaretSize(int width, int height);
    QSize caretSize() const { return caretSize_; }

    void setBackColor(const QColor& color);
    void setFontSize(float points);

signals:
    /// The text was replaced.
    void change();
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutText() const;
    std::vector<int> lineTops() const;
    void leaveRoomToScroll();
    void takeSelectionFromUser();

    QString text_;
    // Where each position of text_ falls in the document, which holds each line end as one
    // character; a position between CR and LF falls after that line end.
    std::vector<int> documentPositions_;
    int selectionStart_ = 0;
    int selectionLength_ = 0;
    bool selecting_ = false;
    QSize caretSize_;
};

} // namespace cantorel
