/*
 * Wraps QListWidget so that its Click follows currentRowChanged, with filling_ muting Click while
 * fill replaces the entries.
 */
#include "app/controls/ListBox.h"

#include <QSignalBlocker>

namespace cantorel {

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
    , TwipsPlaced(static_cast<QWidget&>(*this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 means nothing is selected, and that runs no Click.
        if (!filling_ && row >= 0)
            emit click();
    });
}

void ListBox::fill(const QStringList& entries)
{
    filling_ = true;
    clear();
    addItems(entries);
    setCurrentRow(-1);
    filling_ = false;
}

void ListBox::select(int index)
{
    setCurrentRow(index);
}

} // namespace cantorel
