#pragma once

#include "app/Screen.h"

#include <QWidget>

namespace cantorel {

/// A control's place and size in twips, kept exactly as set and applied to the widget in pixels.
class TwipsPlaced {
public:
    explicit TwipsPlaced(QWidget& widget)
        : widget_(widget)
    {
    }

    void setTwipsGeometry(const TwipsRect& rect)
    {
        twips_ = rect;
        widget_.setGeometry(toPixels(rect));
    }
    void moveTwips(float left, float top)
    {
        twips_.left = left;
        twips_.top = top;
        widget_.move(twipsToPixels(left), twipsToPixels(top));
    }
    void setTwipsHeight(float height)
    {
        twips_.height = height;
        widget_.resize(widget_.width(), twipsToPixels(height));
    }
    TwipsRect twipsGeometry() const { return twips_; }

protected:
    /// Takes the size from the widget, for a control that sizes itself to its content.
    void takeSizeFromWidget()
    {
        twips_.width = pixelsToTwips(widget_.width());
        twips_.height = pixelsToTwips(widget_.height());
    }

private:
    QWidget& widget_;
    TwipsRect twips_;
};

} // namespace cantorel
