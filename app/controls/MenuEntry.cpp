#include "app/controls/MenuEntry.h"

namespace cantorel {

MenuEntry::MenuEntry(const QString& caption, QObject* parent)
    : QAction(caption, parent)
{
    connect(this, &QAction::triggered, this, [this] {
        // A checkable action flips its own mark when triggered; the mark is the program's to set.
        setCheckMark(checkMark_);
        emit click();
    });
}

void MenuEntry::setCheckMark(bool checked)
{
    checkMark_ = checked;
    setCheckable(checked);
    setChecked(checked);
}

} // namespace cantorel
