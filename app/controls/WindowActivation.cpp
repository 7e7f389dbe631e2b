/*
 * Follows the application's focus window through focusWindowChanged, remembering the previous one
 * in focusWindow_. Each move goes to focusMoved, which raises activated only when the move lands
 * on this window and countsAsActivation accepts where it came from.
 */
#include "app/controls/WindowActivation.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

namespace cantorel {

WindowActivation::WindowActivation(QWidget& window)
    : QObject(&window)
    , window_(window)
    , focusWindow_(QGuiApplication::focusWindow())
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        QWindow* before = focusWindow_;
        focusWindow_ = now;
        focusMoved(before, now);
    });
}

void WindowActivation::focusMoved(QWindow* from, QWindow* to)
{
    if (!to || to != window_.windowHandle() || !countsAsActivation(from))
        return;
    activatedBefore_ = true;
    emit activated();
}

bool WindowActivation::countsAsActivation(QWindow* from) const
{
    // The first arrival counts whatever window the focus left.
    if (!activatedBefore_)
        return true;
    if (!from || from == window_.windowHandle())
        return false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() != from)
            continue;
        // A move from another top-level window counts unless that window is a message box, file
        // dialog or input dialog. A window not found among them does not count.
        return !qobject_cast<QMessageBox*>(widget) && !qobject_cast<QFileDialog*>(widget)
            && !qobject_cast<QInputDialog*>(widget);
    }
    return false;
}

} // namespace cantorel
