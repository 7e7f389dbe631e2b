#pragma once

#include <QtGlobal>
#include <Qt>

class QKeyEvent;

namespace cantorel {

/// The Windows virtual-key code of a key event, the codes the key map's key names are made for
/// (65 for A, 112 for F1, 186 for the semicolon key); -1 for a key that has none.
///
/// Letters follow the layout. Digits and punctuation are taken from where the key stands when its
/// X keyboard (xkb) keycode is known (xkbKeycode, 0 when not), so that a key gives the same code
/// with or without Shift and the digit row gives its digits on any layout. Otherwise the Qt key
/// decides, shifted US symbols included ("!" is the 1 key). Keypad keys carry Qt::KeypadModifier.
int windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 xkbKeycode);

/// The code of a key event; its native scan code counts on the X11 and Wayland platforms, where it
/// is the xkb keycode.
int windowsKeyCode(const QKeyEvent& event);

} // namespace cantorel
