#pragma once

#include "app/controls/TwipsPlaced.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>

namespace cantorel {

/// A text or picture label with the behaviour the windows rely on: Click, MouseDown, MouseUp and
/// MouseMove with the button; auto-size to the caption; a transparent or filled background; border
/// style 0 (none) or 1 (single); a greyed look while disabled, when it also takes no mouse events.
/// Mouse events never pass through a label to the window behind it.
class Label : public QLabel, public TwipsPlaced {
    Q_OBJECT
public:
    explicit Label(QWidget* parent, const QString& caption = {});

    void setCaption(const QString& caption);
    QString caption() const { return text(); }

    /// Sizes the label to its caption now and whenever the caption or the font changes.
    void setAutoSize(bool autoSize);
    bool autoSize() const { return autoSize_; }

    /// Transparent: the window shows through; otherwise the back colour fills the label.
    void setTransparent(bool transparent);
    void setBackColor(const QColor& color);
    QColor backColor() const { return backColor_; }

    void setForeColor(const QColor& color);
    QColor foreColor() const { return foreColor_; }

    void setBorderStyle(int style);
    int borderStyle() const { return borderStyle_; }

    void setFontSize(float points);

    /// A picture stretched to the label's box.
    void setPicture(const QPixmap& picture);

signals:
    void clicked();
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);
    void mouseMoved(Qt::MouseButtons buttons);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToCaption();

    bool autoSize_ = false;
    int borderStyle_ = 0;
    QColor backColor_;
    QColor foreColor_;
    bool leftPressed_ = false;
};

} // namespace cantorel
