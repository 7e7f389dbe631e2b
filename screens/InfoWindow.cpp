/*
 * Holds the text box and window placement shared by the exit and information screens. Text boxes
 * take plain text with CR LF line ends. placeWindowTwips splits a twips rectangle into the frame's
 * position and the inside's size, and InfoWindow::fitToScreen uses it to fill the screen.
 */
#include "screens/InfoWindow.h"

#include <QTextDocument>
#include <QTextOption>
#include <QWindow>

namespace cantorel {

ScreenTextBox::ScreenTextBox(QWidget* parent)
    : QTextEdit(parent)
    , TwipsPlaced(static_cast<QWidget&>(*this))
{
    setAcceptRichText(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ScreenTextBox::setText(const QString& text)
{
    QString shown = text;
    // setPlainText breaks lines at each LF, so each CR LF pair becomes one line break.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(shown);
}

void ScreenTextBox::setCentred(bool centred)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    document()->setDefaultTextOption(option);
}

void ScreenTextBox::setFontSize(float points)
{
    QFont font = this->font();
    font.setPointSizeF(points);
    setFont(font);
}

TwipsSize placeWindowTwips(QWidget& window, const TwipsRect& outer)
{
    const QWindow* handle = window.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    // The inside is the outer size less the frame: an outer width of 9600 twips with a frame of
    // 240 twips across leaves 9360.
    const TwipsSize client{outer.width - pixelsToTwips(frame.left() + frame.right()),
                           outer.height - pixelsToTwips(frame.top() + frame.bottom())};
    // A window's position is that of its frame, its size that of its inside.
    window.move(twipsToPixels(outer.left), twipsToPixels(outer.top));
    window.resize(twipsToPixels(client.width), twipsToPixels(client.height));
    return client;
}

InfoWindow::InfoWindow(const QString& title, Border border)
    : QWidget(nullptr, (border == Border::Tool ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint
                           | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(title);
    // Closing deletes the screen, so the QPointer that InfoScreens holds goes null and the next
    // show makes a new screen.
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the exit screen ends the program, never the close of an information screen.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void InfoWindow::fitToScreen()
{
    const QSizeF screen = screenSizeTwips();
    // The outer rectangle is the whole screen, starting at its top-left corner.
    outer_ = {0.0f, 0.0f, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    client_ = placeWindowTwips(*this, outer_);
}

} // namespace cantorel
