/*
 * Maps each SystemColor to a role of the application palette's active group, reading the palette
 * afresh on every call.
 */
#include "app/controls/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace cantorel {

QColor systemColor(SystemColor color)
{
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
    case SystemColor::MenuBackground:
        return palette.color(QPalette::Active, QPalette::Window);
    case SystemColor::WindowBackground:
        return palette.color(QPalette::Active, QPalette::Base);
    case SystemColor::MenuText:
    // Menu text and window text share the WindowText role.
    case SystemColor::WindowText:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case SystemColor::HighlightText:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    // A value outside the enum falls back to window text.
    return palette.color(QPalette::Active, QPalette::WindowText);
}

} // namespace cantorel
