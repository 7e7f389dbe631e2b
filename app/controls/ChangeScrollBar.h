#pragma once

#include "app/controls/TwipsPlaced.h"

#include <QScrollBar>

namespace cantorel {

/// A scroll bar whose Change runs whenever its value changes, by the user or by the program, and
/// never when a value is set that it already has. A vertical one has its maximum at the top.
class ChangeScrollBar : public QScrollBar, public TwipsPlaced {
    Q_OBJECT
public:
    ChangeScrollBar(Qt::Orientation orientation, QWidget* parent);

signals:
    void change(int value);
};

} // namespace cantorel
