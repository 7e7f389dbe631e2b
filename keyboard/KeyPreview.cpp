#include "keyboard/KeyPreview.h"

#include "keyboard/KeyCodes.h"

#include <QKeyEvent>
#include <QWidget>

namespace cantorel {

KeyPreview::KeyPreview(QWidget& window)
    : QObject(nullptr)
    , window_(window)
{
    window_.installEventFilter(this);
    watchWindowHandle();
}

// Key events reach the window's native window before any of its widgets; the native window
// exists once the widget is shown (or asked for its id), and may be made again.
void KeyPreview::watchWindowHandle()
{
    QWindow* handle = window_.windowHandle();
    if (!handle || handle == watchedHandle_)
        return;
    if (watchedHandle_)
        watchedHandle_->removeEventFilter(this);
    watchedHandle_ = handle;
    handle->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::Show:
            watchWindowHandle();
            break;
        case QEvent::WindowDeactivate:
            emit deactivated();
            break;
        default:
            break;
        }
        return false;
    }
    if (watched != watchedHandle_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        emit keyDown(windowsKeyCode(*static_cast<QKeyEvent*>(event)));
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            emit keyUp(windowsKeyCode(*key));
    }
    return false;
}

} // namespace cantorel
