/*
 * Converts lengths between twips and pixels at 15 twips to the pixel, and picks a font scale from
 * the primary screen's width. Pixel results are rounded to the nearest whole pixel, with halves
 * rounded away from zero.
 */
#include "app/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace cantorel {

int twipsToPixels(float twips)
{
    // Example: 22.5 twips is 1.5 pixels and gives 2; 7 twips is about 0.47 and gives 0.
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

float pixelsToTwips(int pixels)
{
    return static_cast<float>(pixels) * kTwipsPerPixel;
}

QRect toPixels(const TwipsRect& rect)
{
    return {twipsToPixels(rect.left), twipsToPixels(rect.top), twipsToPixels(rect.width), twipsToPixels(rect.height)};
}

QSizeF screenSizeTwips()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the size is invalid, and its width matches no listed width, so the
    // scale is 1.
    if (!screen)
        return {};
    const QSize pixels = screen->size();
    return {pixelsToTwips(pixels.width()), pixelsToTwips(pixels.height())};
}

float screenScaleForWidth(float widthTwips)
{
    // The exact comparisons hold because pixel counts convert to exact multiples of 15: 640, 800,
    // 1024 and 1280 pixels give the four listed widths.
    if (widthTwips == 9600.0f)
        return 1.0f;
    if (widthTwips == 12000.0f)
        return 1.25f;
    if (widthTwips == 15360.0f)
        return 1.6f;
    if (widthTwips == 19200.0f)
        return 2.0f;
    return 1.0f;
}

float screenScale()
{
    return screenScaleForWidth(static_cast<float>(screenSizeTwips().width()));
}

} // namespace cantorel
