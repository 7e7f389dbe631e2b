/*
 * Builds the help window: italic Times New Roman scaled to the screen, the window sized to the
 * whole screen, and the text box spanning the outer width and the client height.
 */
#include "screens/Help.h"

#include "screens/ScreenTexts.h"

namespace cantorel {

Help::Help()
    : InfoWindow(QStringLiteral("CANTOREL HELP"), Border::Tool)
    , HelpText(new ScreenTextBox(this))
{
    setObjectName(QStringLiteral("Help"));
    HelpText->setObjectName(QStringLiteral("HelpText"));
    HelpText->setReadOnly(true);
    QFont font(QStringLiteral("Times New Roman"));
    font.setItalic(true);
    HelpText->setFont(font);
    HelpText->setFontSize(14.25f * screenScale());
    HelpText->setText(helpText());

    fitToScreen();
    HelpText->setTwipsGeometry({-15.0f, -15.0f, twipsGeometry().width, clientTwips().height});
}

} // namespace cantorel
