/*
 * A scroll bar that relays valueChanged as change. A vertical one is inverted in both appearance
 * and controls, so its maximum is at the top and the keys and wheel move toward it.
 */
#include "app/controls/ChangeScrollBar.h"

namespace cantorel {

ChangeScrollBar::ChangeScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
    , TwipsPlaced(static_cast<QWidget&>(*this))
{
    if (orientation == Qt::Vertical) {
        setInvertedAppearance(true);
        setInvertedControls(true);
    }
    connect(this, &QScrollBar::valueChanged, this, &ChangeScrollBar::change);
}

} // namespace cantorel
