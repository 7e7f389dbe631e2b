/*
 * Builds the troubleshooting window: a read-only, centred, bold text box holding the shared
 * advice, fitted to the screen.
 */
#include "screens/Trouble.h"

#include "screens/ScreenTexts.h"

namespace cantorel {

Trouble::Trouble()
    : InfoWindow(QStringLiteral("Form1"), Border::Dialog)
    , Patch(new ScreenTextBox(this))
{
    setObjectName(QStringLiteral("Trouble"));
    Patch->setObjectName(QStringLiteral("Patch"));
    Patch->setReadOnly(true);
    Patch->setCentred(true);
    // A permanent scroll bar keeps the text width from changing when the long text needs
    // scrolling.
    Patch->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setBold(true);
    Patch->setFont(font);
    Patch->setFontSize(12.0f);
    Patch->setText(troubleText());

    fitToScreen();
    Patch->setTwipsGeometry({75.0f, 135.0f, clientTwips().width, clientTwips().height});
}

} // namespace cantorel
