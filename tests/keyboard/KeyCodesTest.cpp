/*
 * Checks `windowsKeyCode()`, which turns a Qt key, its modifiers and a hardware keycode into the
 * code a US keyboard would give. Letters follow the Qt key, so a French A on the Q place still
 * gives 65. Digits and punctuation can instead follow the key's place when a nonzero hardware
 * keycode is given. The keypad gives its own codes only where the row shows them; keypad Enter
 * gives 13, like Return, and without Num Lock the keypad gives the navigation codes. One table
 * drives the first test. The second checks that each name in `keyCodeToKeyName()`'s table is
 * reached from some key.
 */
#include "keyboard/KeyCodes.h"
#include "sound/Tables.h"

#include <gtest/gtest.h>

namespace cantorel::test {
namespace {

// One case: a label for the failure message, the Qt key, the modifiers, the hardware keycode (0
// where the case names no place) and the expected code, or -1 for a key with no code.
struct KeyCodeRow {
    const char* what;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    quint32 xkbKeycode;
    int code;
};

// Short names that keep the table's columns aligned.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

// Shift never changes a code: shifted 1 gives 49 and tilde gives 192, the same as their unshifted
// keys. The keypad gives codes such as 106 for asterisk only with `kKeypad` and a keypad place.
// Keypad decimal comma and point both give 110. Qt keys with no US key, such as an umlaut letter
// or volume up, give -1.
const KeyCodeRow kKeyCodeRows[] = {
    // Letters, with or without Shift, and on a layout that puts them elsewhere.
    {"A", Qt::Key_A, kNone, 0, 65},
    {"shifted Z", Qt::Key_Z, kShift, 0, 90},
    {"French A on the Q place", Qt::Key_A, kNone, 24, 65},
    {"French M on the semicolon place", Qt::Key_M, kNone, 47, 77},
    // The digit row: its digits, and the US symbols above them when Shift is held.
    {"1", Qt::Key_1, kNone, 0, 49},
    {"0", Qt::Key_0, kNone, 0, 48},
    {"shifted 1", Qt::Key_Exclam, kShift, 0, 49},
    {"shifted 2", Qt::Key_At, kShift, 0, 50},
    {"shifted 9", Qt::Key_ParenLeft, kShift, 0, 57},
    {"shifted 0", Qt::Key_ParenRight, kShift, 0, 48},
    {"French 1 by place", Qt::Key_Ampersand, kNone, 10, 49},
    {"French 0 by place", Qt::Key_Agrave, kNone, 19, 48},
    // Punctuation by the Qt key, unshifted and shifted.
    {"grave", Qt::Key_QuoteLeft, kNone, 0, 192},
    {"tilde", Qt::Key_AsciiTilde, kShift, 0, 192},
    {"hyphen", Qt::Key_Minus, kNone, 0, 189},
    {"underscore", Qt::Key_Underscore, kShift, 0, 189},
    {"equals", Qt::Key_Equal, kNone, 0, 187},
    {"plus on the equals key", Qt::Key_Plus, kShift, 0, 187},
    {"left bracket", Qt::Key_BracketLeft, kNone, 0, 219},
    {"left brace", Qt::Key_BraceLeft, kShift, 0, 219},
    {"right bracket", Qt::Key_BracketRight, kNone, 0, 221},
    {"backslash", Qt::Key_Backslash, kNone, 0, 220},
    {"bar", Qt::Key_Bar, kShift, 0, 220},
    {"semicolon", Qt::Key_Semicolon, kNone, 0, 186},
    {"colon", Qt::Key_Colon, kShift, 0, 186},
    {"apostrophe", Qt::Key_Apostrophe, kNone, 0, 222},
    {"double quote", Qt::Key_QuoteDbl, kShift, 0, 222},
    {"comma", Qt::Key_Comma, kNone, 0, 188},
    {"less", Qt::Key_Less, kShift, 0, 188},
    {"full stop", Qt::Key_Period, kNone, 0, 190},
    {"slash", Qt::Key_Slash, kNone, 0, 191},
    {"question mark", Qt::Key_Question, kShift, 0, 191},
    // Punctuation by place: a German keyboard's keys give the codes of the US keys there.
    {"German sharp s on the hyphen place", Qt::Key_ssharp, kNone, 20, 189},
    {"German o umlaut on the semicolon place", Qt::Key_Odiaeresis, kNone, 47, 186},
    {"dead grave on the grave place", Qt::Key_Dead_Grave, kNone, 49, 192},
    {"US semicolon by place", Qt::Key_Colon, kShift, 47, 186},
    {"US apostrophe by place", Qt::Key_QuoteDbl, kShift, 48, 222},
    {"US slash by place", Qt::Key_Question, kShift, 61, 191},
    {"the ISO key beside the left Shift", Qt::Key_Less, kNone, 94, 226},
    // The keypad, with and without Num Lock.
    {"keypad 0", Qt::Key_0, kKeypad, 90, 96},
    {"keypad 9", Qt::Key_9, kKeypad, 81, 105},
    {"keypad asterisk", Qt::Key_Asterisk, kKeypad, 63, 106},
    {"keypad plus", Qt::Key_Plus, kKeypad, 86, 107},
    {"keypad minus", Qt::Key_Minus, kKeypad, 82, 109},
    {"keypad decimal point", Qt::Key_Period, kKeypad, 91, 110},
    {"keypad decimal comma", Qt::Key_Comma, kKeypad, 91, 110},
    {"keypad slash", Qt::Key_Slash, kKeypad, 106, 111},
    {"keypad Enter", Qt::Key_Enter, kKeypad, 104, 13},
    {"keypad 7 without Num Lock", Qt::Key_Home, kKeypad, 79, 36},
    {"keypad 5 without Num Lock", Qt::Key_Clear, kKeypad, 84, 12},
    {"keypad decimal point without Num Lock", Qt::Key_Delete, kKeypad, 91, 46},
    // Function keys and the keys that name no character.
    {"F1", Qt::Key_F1, kNone, 0, 112},
    {"F12", Qt::Key_F12, kNone, 0, 123},
    {"F24", Qt::Key_F24, kNone, 0, 135},
    {"Backspace", Qt::Key_Backspace, kNone, 0, 8},
    {"Tab", Qt::Key_Tab, kNone, 0, 9},
    {"Shift Tab", Qt::Key_Backtab, kShift, 0, 9},
    {"Return", Qt::Key_Return, kNone, 0, 13},
    {"Shift", Qt::Key_Shift, kShift, 0, 16},
    {"Ctrl", Qt::Key_Control, Qt::ControlModifier, 0, 17},
    {"Alt", Qt::Key_Alt, Qt::AltModifier, 0, 18},
    {"Pause", Qt::Key_Pause, kNone, 0, 19},
    {"Caps Lock", Qt::Key_CapsLock, kNone, 0, 20},
    {"Esc", Qt::Key_Escape, kNone, 0, 27},
    {"Space", Qt::Key_Space, kNone, 65, 32},
    {"Page Up", Qt::Key_PageUp, kNone, 0, 33},
    {"Page Down", Qt::Key_PageDown, kNone, 0, 34},
    {"End", Qt::Key_End, kNone, 0, 35},
    {"Home", Qt::Key_Home, kNone, 0, 36},
    {"Left", Qt::Key_Left, kNone, 0, 37},
    {"Down", Qt::Key_Down, kNone, 0, 40},
    {"Insert", Qt::Key_Insert, kNone, 0, 45},
    {"Delete", Qt::Key_Delete, kNone, 0, 46},
    {"Menu", Qt::Key_Menu, kNone, 0, 93},
    {"Num Lock", Qt::Key_NumLock, kNone, 0, 144},
    {"Scroll Lock", Qt::Key_ScrollLock, kNone, 0, 145},
    // Keys that have no code.
    {"a letter of no English key", Qt::Key_Adiaeresis, kNone, 0, -1},
    {"volume up", Qt::Key_VolumeUp, kNone, 0, -1},
    {"unknown", Qt::Key_unknown, kNone, 0, -1},
};

TEST(KeyCodes, QtKeysGiveTheCodesOfAUsKeyboard)
{
    // Every row is checked even after a failure, and the row's label names the case that failed.
    for (const KeyCodeRow& row : kKeyCodeRows)
        EXPECT_EQ(windowsKeyCode(row.qtKey, row.modifiers, row.xkbKeycode), row.code) << row.what;
}

// Every key that the key map names is reachable from the keyboard, with the name the table gives.
TEST(KeyCodes, EveryNamedCodeComesFromSomeKey)
{
    struct NamedKey {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    // Each entry is a key paired with the name the table must give its code. Keypad 5 is named "5"
    // and the digit-row 5 "Five", so the two keys must give different codes. The semicolon key is
    // named "Colon" and the slash key "Question".
    const NamedKey keys[] = {
        {Qt::Key_Backspace, kNone, "Back"},   {Qt::Key_Shift, kShift, "Shift"},     {Qt::Key_Pause, kNone, "Pause"},
        {Qt::Key_CapsLock, kNone, "CapL"},    {Qt::Key_Escape, kNone, "ESC"},       {Qt::Key_Space, kNone, "Space"},
        {Qt::Key_PageUp, kNone, "PageUp"},    {Qt::Key_PageDown, kNone, "PageDn"},  {Qt::Key_End, kNone, "End"},
        {Qt::Key_Home, kNone, "Home"},        {Qt::Key_Insert, kNone, "Insert"},    {Qt::Key_Delete, kNone, "Delete"},
        {Qt::Key_Asterisk, kKeypad, "Multiply"}, {Qt::Key_Plus, kKeypad, "Plus"},   {Qt::Key_Minus, kKeypad, "Minus"},
        {Qt::Key_Slash, kKeypad, "Divide"},   {Qt::Key_ScrollLock, kNone, "Scroll"}, {Qt::Key_Semicolon, kNone, "Colon"},
        {Qt::Key_Equal, kNone, "Equal"},      {Qt::Key_Comma, kNone, "Comma"},      {Qt::Key_Minus, kNone, "Hyphen"},
        {Qt::Key_Period, kNone, "Period"},    {Qt::Key_Slash, kNone, "Question"},   {Qt::Key_QuoteLeft, kNone, "Tilde"},
        {Qt::Key_BracketLeft, kNone, "LBrk"}, {Qt::Key_Backslash, kNone, "Pipe"},   {Qt::Key_BracketRight, kNone, "RBrk"},
        {Qt::Key_Apostrophe, kNone, "Quote"}, {Qt::Key_5, kKeypad, "5"},            {Qt::Key_5, kNone, "Five"},
        {Qt::Key_Q, kNone, "Q"},              {Qt::Key_F7, kNone, "F7"},
    };
    for (const NamedKey& key : keys) {
        // No hardware keycode is given, so each code here comes from the Qt key and modifiers
        // alone. The name table is then looked up with that code.
        const int code = windowsKeyCode(key.qtKey, key.modifiers, 0);
        EXPECT_EQ(keyCodeToKeyName(static_cast<int16_t>(code)), key.name) << code;
    }
}

} // namespace
} // namespace cantorel::test
