#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace cantorel {

/// The system's animated cursors and the small child windows that show one each. A handle is
/// never 0 for a live cursor or window, and 0 means none.
class CursorSprites {
public:
    virtual ~CursorSprites() = default;

    /// The user's private folder for temporary files, ending with '/'.
    virtual QString tempFolder() = 0;
    /// Loads an animated cursor (RIFF "ACON") from path; 0 when the file cannot be read as one.
    virtual uintptr_t loadCursorFromFile(const QString& path) = 0;
    /// Makes a visible, empty (0 x 0) child window of parent at (x, y) pixels; 0 on failure.
    virtual uintptr_t createCursorWindow(QWidget& parent, int x, int y) = 0;
    /// Gives window the cursor's image: it takes the cursor's size and shows its frames in turn.
    virtual void setCursorImage(uintptr_t window, uintptr_t cursor) = 0;
    /// True when it destroyed the cursor.
    virtual bool destroyCursor(uintptr_t cursor) = 0;
    virtual bool isWindow(uintptr_t window) const = 0;
    /// True when it destroyed the window.
    virtual bool destroyWindow(uintptr_t window) = 0;
};

} // namespace cantorel
