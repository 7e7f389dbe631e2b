#include "app/controls/Pointer.h"

#include <QWidget>

namespace cantorel {

void togglePointer(QWidget& window)
{
    const bool busy = window.testAttribute(Qt::WA_SetCursor) && window.cursor().shape() == Qt::BusyCursor;
    window.setCursor(busy ? Qt::WaitCursor : Qt::BusyCursor);
}

} // namespace cantorel
