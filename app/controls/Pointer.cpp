/*
 * Flips a window's cursor between Qt's BusyCursor and WaitCursor shapes.
 */
#include "app/controls/Pointer.h"

#include <QWidget>

namespace cantorel {

void togglePointer(QWidget& window)
{
    window.setCursor(window.cursor().shape() == Qt::BusyCursor ? Qt::WaitCursor : Qt::BusyCursor);
}

} // namespace cantorel
