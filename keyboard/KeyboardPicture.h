#pragma once

#include "app/Screen.h"

#include <QString>

#include <span>

namespace cantorel {

/// One key of the key map editor's keyboard picture, as designed for a 640 x 480 screen.
struct PictureKey {
    int code;         // the key's virtual-key code
    QString caption;
    TwipsRect place;
    QString font;     // "MS Serif" or "MS Sans Serif"
    float fontSize;
};

/// The 86 keys of the picture, row by row from the top, left to right.
std::span<const PictureKey> keyboardPicture();

} // namespace cantorel
