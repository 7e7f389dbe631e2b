/*
 * A twips-placed push button that paints its own caption: the style draws the button with its text
 * removed, then the caption is drawn centred and wrapped at word breaks in the palette's button
 * text color. Font size and back color change copies of the font and palette, which are then set
 * on the button.
 */
#include "keyboard/CommandButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace cantorel {

CommandButton::CommandButton(QWidget* parent, const QString& caption)
    : QPushButton(caption, parent)
    , TwipsPlaced(static_cast<QWidget&>(*this))
{
}

void CommandButton::setFontSize(float points)
{
    QFont scaled = font();
    scaled.setPointSizeF(points);
    setFont(scaled);
}

void CommandButton::setBackColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Button, color);
    setPalette(colors);
}

void CommandButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style would draw the caption on one line, so the text is removed before drawing and
    // painted below with word wrap.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
}

} // namespace cantorel
