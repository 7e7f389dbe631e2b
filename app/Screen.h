#pragma once

#include <QRect>
#include <QSizeF>

// Places and sizes are computed in twips, 15 to a pixel, in single precision, and turned into
// pixels only when applied to a widget.

namespace cantorel {

constexpr float kTwipsPerPixel = 15.0f;

/// A place and size in twips.
struct TwipsRect {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// The nearest whole pixel of a length in twips.
int twipsToPixels(float twips);
float pixelsToTwips(int pixels);
QRect toPixels(const TwipsRect& rect);

/// The primary screen's size in twips.
QSizeF screenSizeTwips();

/// The scale of fonts for a screen width in twips: 1 at 9600, 1.25 at 12000, 1.6 at 15360,
/// 2 at 19200, and 1 for every other width.
float screenScaleForWidth(float widthTwips);
/// The scale for the primary screen, asked afresh on every call.
float screenScale();

} // namespace cantorel
