#pragma once

class QWidget;

namespace cantorel {

/// Switches a window's mouse pointer between the hourglass and the arrow with the hourglass:
/// arrow and hourglass become the hourglass, any other pointer becomes arrow and hourglass.
void togglePointer(QWidget& window);

} // namespace cantorel
