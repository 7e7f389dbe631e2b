#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace cantorel {

/// A window's Activate: raised when the window first becomes the program's active window, and
/// each time the focus moves to it from another window of the program. Coming back from a message
/// box, an input box or the file dialog, or from another application, does not count.
class WindowActivation final : public QObject {
    Q_OBJECT
public:
    explicit WindowActivation(QWidget& window);

    /// The focus moved from `from` (null when no window of the program had it) to `to`.
    void focusMoved(QWindow* from, QWindow* to);

signals:
    void activated();

private:
    bool countsAsActivation(QWindow* from) const;

    QWidget& window_;
    QPointer<QWindow> focusWindow_;
    bool activatedBefore_ = false;
};

} // namespace cantorel
