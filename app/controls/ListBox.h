#pragma once

#include "app/controls/TwipsPlaced.h"

#include <QListWidget>

namespace cantorel {

/// A list whose Click runs whenever the selected entry changes, picked by the user or selected by
/// the program, but not when the list is cleared or filled. Selecting the entry that is already
/// selected runs nothing.
class ListBox : public QListWidget, public TwipsPlaced {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent);

    /// Replaces the entries without running Click; nothing is selected afterwards.
    void fill(const QStringList& entries);
    /// Selects entry index, as the program does; -1 selects nothing.
    void select(int index);
    int selectedIndex() const { return currentRow(); }

signals:
    void click();

private:
    bool filling_ = false;
};

} // namespace cantorel
