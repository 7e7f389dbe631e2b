/*
 * A QLabel that turns presses, releases, moves and clicks into signals and, when auto-sized, keeps
 * its twips size in step with its widget size. It draws a disabled caption itself in an engraved
 * grey. Colours are applied through the palette. foreColor_ and backColor_ keep the last values
 * set, and backColor_ is the fill used when painting a disabled caption.
 */
#include "app/controls/Label.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cantorel {

namespace {

// The greyed look of disabled text: grey with a light edge below and right, as if engraved.
const QColor kDisabledText(128, 128, 128);
const QColor kDisabledEdge(255, 255, 255);

} // namespace

Label::Label(QWidget* parent, const QString& caption)
    : QLabel(caption, parent)
    , TwipsPlaced(static_cast<QWidget&>(*this))
{
    // Without this, the parent window would also get mouse events that happen over the label.
    setAttribute(Qt::WA_NoMousePropagation);
    setMouseTracking(true);
    setTransparent(true);
    // The colour starts as the palette's active text colour.
    foreColor_ = palette().color(QPalette::Active, QPalette::WindowText);
}

void Label::setCaption(const QString& caption)
{
    setText(caption);
    fitToCaption();
}

void Label::setAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    fitToCaption();
}

void Label::fitToCaption()
{
    if (!autoSize_)
        return;
    // takeSizeFromWidget records the new pixel size in twips, so a later twips placement does not
    // undo the fit.
    resize(sizeHint());
    takeSizeFromWidget();
}

void Label::setTransparent(bool transparent)
{
    setAutoFillBackground(!transparent);
}

void Label::setBackColor(const QColor& color)
{
    backColor_ = color;
    QPalette colors = palette();
    // All three groups are set, so a disabled label keeps the same background.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colors.setColor(group, QPalette::Window, color);
    setPalette(colors);
    setTransparent(false);
}

void Label::setForeColor(const QColor& color)
{
    foreColor_ = color;
    QPalette colors = palette();
    // The Disabled group keeps its own colour; a disabled caption is painted grey by paintEvent
    // anyway.
    colors.setColor(QPalette::Active, QPalette::WindowText, color);
    colors.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(colors);
}

void Label::setBorderStyle(int style)
{
    borderStyle_ = style;
    if (style == 1) {
        // Drawn in the text colour, two pixels wide so that a pressed piano key stands out.
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

void Label::setFontSize(float points)
{
    QFont font = this->font();
    font.setPointSizeF(points);
    setFont(font);
    fitToCaption();
}

void Label::setPicture(const QPixmap& picture)
{
    setScaledContents(true);
    setPixmap(picture);
}

void Label::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        leftPressed_ = true;
    emit mouseDown(event->button());
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click needs a left press that began on this label and a release inside it. Pressing,
    // dragging off and releasing gives mouseUp but no clicked.
    const bool click = event->button() == Qt::LeftButton && leftPressed_ && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        leftPressed_ = false;
    // mouseUp is emitted before clicked.
    emit mouseUp(event->button());
    if (click)
        emit clicked();
}

void Label::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseMoved(event->buttons());
}

void Label::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToCaption();
    // Clearing the press on disable means a press begun before disabling never becomes a click
    // after the label is enabled again.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        leftPressed_ = false;
}

void Label::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (autoSize_)
        takeSizeFromWidget();
}

void Label::paintEvent(QPaintEvent* event)
{
    // Enabled labels and labels without text, such as the border pictures, use the standard
    // painting.
    if (isEnabled() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (autoFillBackground())
        painter.fillRect(rect(), backColor_);
    drawFrame(&painter);
    const QRect box = contentsRect();
    painter.setFont(font());
    painter.setPen(kDisabledEdge);
    // The white edge is drawn first, one pixel down and right, and the grey on top, so the edge
    // shows only below and to the right.
    painter.drawText(box.translated(1, 1), static_cast<int>(alignment()), text());
    painter.setPen(kDisabledText);
    painter.drawText(box, static_cast<int>(alignment()), text());
}

} // namespace cantorel
