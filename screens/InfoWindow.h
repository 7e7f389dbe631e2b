#pragma once

#include "app/controls/TwipsPlaced.h"

#include <QTextEdit>
#include <QWidget>

namespace cantorel {

/// A multi-line text box of the exit and information screens, placed in twips. Its text is kept
/// with CR LF line ends and shown with each one as a line break.
class ScreenTextBox final : public QTextEdit, public TwipsPlaced {
    Q_OBJECT
public:
    explicit ScreenTextBox(QWidget* parent);

    void setText(const QString& text);
    /// Every line centred in the box.
    void setCentred(bool centred);
    void setFontSize(float points);
};

/// A window's inside, in twips.
struct TwipsSize {
    float width = 0.0f;
    float height = 0.0f;
};

/// Gives a top-level window its outer place and size in twips: the frame goes to (left, top)
/// and the inside gets what the frame the window system draws leaves. Returns the inside's size
/// in twips. The frame is known only once the window has been shown, so before then (and on the
/// offscreen platform) the inside is the whole outer size.
TwipsSize placeWindowTwips(QWidget& window, const TwipsRect& outer);

/// An information screen: a window with a title bar, a close box and no minimize or maximize
/// button, left out of the taskbar, sized to the screen and deleted when it is closed.
class InfoWindow : public QWidget {
    Q_OBJECT
public:
    enum class Border { Tool, Dialog };

    /// The window's outer place and size as set at load, in twips.
    TwipsRect twipsGeometry() const { return outer_; }
    /// Its inside, without border and title bar, in twips.
    TwipsSize clientTwips() const { return client_; }

protected:
    InfoWindow(const QString& title, Border border);

    /// Sizes the window to the screen: the outer size is the screen's.
    void fitToScreen();

private:
    TwipsRect outer_;
    TwipsSize client_;
};

} // namespace cantorel
