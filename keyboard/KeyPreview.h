#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace cantorel {

/// A window's key preview: every key press and release of the window, whatever control has the
/// focus, as Windows virtual-key codes, before the focused control sees it (the control still
/// does). As on Windows, an auto-repeated key gives presses only: the release that the window
/// system sends between two repeats is dropped. The window holds it as a member declared after
/// everything its handlers use, so that no signal reaches a window being destroyed.
class KeyPreview final : public QObject {
    Q_OBJECT
public:
    explicit KeyPreview(QWidget& window);

signals:
    void keyDown(int keyCode);
    void keyUp(int keyCode);
    /// The window stopped being the active window: releases of keys held now go elsewhere.
    void deactivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindowHandle();

    QWidget& window_;
    QPointer<QWindow> watchedHandle_;
};

} // namespace cantorel
