#pragma once

#include <QColor>

namespace cantorel {

/// The system colours the windows use, by their system colour index.
enum class SystemColor {
    MenuBackground = 4,
    WindowBackground = 5,
    MenuText = 7,
    WindowText = 8,
    HighlightText = 14,
};

/// The colour the desktop's palette gives a system colour.
QColor systemColor(SystemColor color);

} // namespace cantorel
