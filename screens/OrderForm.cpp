#include "screens/OrderForm.h"

#include "screens/ScreenTexts.h"

namespace cantorel {

OrderForm::OrderForm()
    : InfoWindow(QStringLiteral("                                   ORDER FORM"), Border::Tool)
    , OrderText(new ScreenTextBox(this))
{
    setObjectName(QStringLiteral("OrderForm"));
    OrderText->setObjectName(QStringLiteral("OrderText"));
    OrderText->setReadOnly(true);
    // The form's blanks and columns line up only in a fixed-pitch font, whatever face stands in.
    QFont font(QStringLiteral("Fixedsys"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    OrderText->setFont(font);
    OrderText->setFontSize(9.0f * screenScale());
    OrderText->setText(orderFormText());

    fitToScreen();
    OrderText->setTwipsGeometry({-15.0f, 0.0f, twipsGeometry().width, twipsGeometry().height});
}

} // namespace cantorel
