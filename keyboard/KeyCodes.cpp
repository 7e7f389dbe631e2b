/*
 * Turns Qt key events into Windows virtual-key codes, the codes that key map key names are built
 * from. One fixed sequence of checks decides the code. Letters pass through unchanged. Keypad keys
 * come next, then the digit row and punctuation by their physical xkb keycode, when it is known.
 * Digits, function keys and control keys follow, and shifted US symbols come last. Each table is a
 * list of pairs searched in order by lookUp, and -1 means that no table knew the key. The event
 * overload supplies the xkb keycode only on the X11 and Wayland platforms.
 */
#include "keyboard/KeyCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace cantorel {

namespace {

// Virtual-key codes of the keys that have no letter or digit of their own.
enum VirtualKey : int {
    kBack = 8,
    kTab = 9,
    kClear = 12,
    kReturn = 13,
    kShift = 16,
    kControl = 17,
    kMenu = 18,
    kPause = 19,
    kCapital = 20,
    kEscape = 27,
    kSpace = 32,
    kPrior = 33,
    kNext = 34,
    kEnd = 35,
    kHome = 36,
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
    kSnapshot = 44,
    kInsert = 45,
    kDelete = 46,
    kLeftWindows = 91,
    kApps = 93,
    kNumpad0 = 96,
    kMultiply = 106,
    kAdd = 107,
    kSubtract = 109,
    kDecimal = 110,
    kDivide = 111,
    kF1 = 112,
    kNumLock = 144,
    kScroll = 145,
    kSemicolon = 186,
    kEqual = 187,
    kComma = 188,
    kHyphen = 189,
    kPeriod = 190,
    kSlash = 191,
    kGrave = 192,
    kLeftBracket = 219,
    kBackslash = 220,
    kRightBracket = 221,
    kQuote = 222,
    kIsoExtra = 226, // the key between the left Shift and Z on ISO keyboards
};

// One pair of a table: a Qt key or xkb keycode, and the virtual-key code it gives.
struct Mapping {
    int from;
    int to;
};

// xkb keycodes (the Linux input code + 8) of the digit row and the punctuation keys.
constexpr Mapping kByPlace[] = {
    {49, kGrave},   {10, '1'},         {11, '2'},          {12, '3'},       {13, '4'},    {14, '5'},
    {15, '6'},      {16, '7'},         {17, '8'},          {18, '9'},       {19, '0'},    {20, kHyphen},
    {21, kEqual},   {34, kLeftBracket}, {35, kRightBracket}, {51, kBackslash}, {47, kSemicolon},
    {48, kQuote},   {59, kComma},      {60, kPeriod},      {61, kSlash},    {94, kIsoExtra},
};

// Used only while Qt::KeypadModifier is set. The keypad's period and comma both give the decimal
// key, and its Enter gives Return.
constexpr Mapping kKeypad[] = {
    {Qt::Key_Asterisk, kMultiply}, {Qt::Key_Plus, kAdd},      {Qt::Key_Minus, kSubtract},
    {Qt::Key_Slash, kDivide},      {Qt::Key_Period, kDecimal}, {Qt::Key_Comma, kDecimal},
    {Qt::Key_Enter, kReturn},
};

// The US keyboard's symbols, unshifted and shifted, by the key that carries them.
constexpr Mapping kSymbols[] = {
    {Qt::Key_QuoteLeft, kGrave},       {Qt::Key_AsciiTilde, kGrave},     {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},                 {Qt::Key_NumberSign, '3'},        {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},            {Qt::Key_AsciiCircum, '6'},       {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},           {Qt::Key_ParenLeft, '9'},         {Qt::Key_ParenRight, '0'},
    {Qt::Key_Minus, kHyphen},          {Qt::Key_Underscore, kHyphen},    {Qt::Key_Equal, kEqual},
    {Qt::Key_Plus, kEqual},            {Qt::Key_BracketLeft, kLeftBracket}, {Qt::Key_BraceLeft, kLeftBracket},
    {Qt::Key_BracketRight, kRightBracket}, {Qt::Key_BraceRight, kRightBracket}, {Qt::Key_Backslash, kBackslash},
    {Qt::Key_Bar, kBackslash},         {Qt::Key_Semicolon, kSemicolon},  {Qt::Key_Colon, kSemicolon},
    {Qt::Key_Apostrophe, kQuote},      {Qt::Key_QuoteDbl, kQuote},       {Qt::Key_Comma, kComma},
    {Qt::Key_Less, kComma},            {Qt::Key_Period, kPeriod},        {Qt::Key_Greater, kPeriod},
    {Qt::Key_Slash, kSlash},           {Qt::Key_Question, kSlash},
};

// Backtab (Shift+Tab) is still the Tab key, and Meta and Super_L are both the left Windows key.
constexpr Mapping kControlKeys[] = {
    {Qt::Key_Backspace, kBack},   {Qt::Key_Tab, kTab},           {Qt::Key_Backtab, kTab},
    {Qt::Key_Clear, kClear},      {Qt::Key_Return, kReturn},     {Qt::Key_Enter, kReturn},
    {Qt::Key_Shift, kShift},      {Qt::Key_Control, kControl},   {Qt::Key_Alt, kMenu},
    {Qt::Key_AltGr, kMenu},       {Qt::Key_Pause, kPause},       {Qt::Key_CapsLock, kCapital},
    {Qt::Key_Escape, kEscape},    {Qt::Key_Space, kSpace},       {Qt::Key_PageUp, kPrior},
    {Qt::Key_PageDown, kNext},    {Qt::Key_End, kEnd},           {Qt::Key_Home, kHome},
    {Qt::Key_Left, kLeft},        {Qt::Key_Up, kUp},             {Qt::Key_Right, kRight},
    {Qt::Key_Down, kDown},        {Qt::Key_Print, kSnapshot},    {Qt::Key_Insert, kInsert},
    {Qt::Key_Delete, kDelete},    {Qt::Key_Meta, kLeftWindows},  {Qt::Key_Super_L, kLeftWindows},
    {Qt::Key_Menu, kApps},        {Qt::Key_NumLock, kNumLock},   {Qt::Key_ScrollLock, kScroll},
};

// Linear search that returns the first pair whose from matches, or -1 when none does.
template <size_t N>
int lookUp(const Mapping (&table)[N], int from)
{
    for (const Mapping& mapping : table) {
        if (mapping.from == from)
            return mapping.to;
    }
    return -1;
}

bool platformHasXkbKeycodes()
{
    const QString platform = QGuiApplication::platformName();
    // Wayland platform names may carry a suffix after "wayland", so a prefix match is used.
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

} // namespace

int windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 xkbKeycode)
{
    // Letters follow the layout, as they do on Windows: the A of a French keyboard is 65 too.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    // A keypad 5 gives 96 + 5 = 101. A keypad key found in neither check falls through to the
    // general checks below.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return kNumpad0 + (qtKey - Qt::Key_0);
        if (const int code = lookUp(kKeypad, qtKey); code != -1)
            return code;
        // Without Num Lock the keypad gives the navigation keys, and their codes.
    } else if (xkbKeycode != 0) {
        // The key's place wins over the Qt key, so Shift+1, which Qt reports as "!", still gives
        // '1' through keycode 10.
        if (const int code = lookUp(kByPlace, static_cast<int>(xkbKeycode)); code != -1)
            return code;
    }
    // Reached without a keycode, or for a key that is not in kByPlace.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    // F1 gives 112, and F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return kF1 + (qtKey - Qt::Key_F1);
    if (const int code = lookUp(kControlKeys, qtKey); code != -1)
        return code;
    // Also returns -1 when the symbol is unknown.
    return lookUp(kSymbols, qtKey);
}

int windowsKeyCode(const QKeyEvent& event)
{
    // Elsewhere the native scan code is no xkb keycode, so 0 sends the lookup down the Qt key
    // path.
    const quint32 xkbKeycode = platformHasXkbKeycodes() ? event.nativeScanCode() : 0;
    return windowsKeyCode(event.key(), event.modifiers(), xkbKeycode);
}

} // namespace cantorel
