#pragma once

#include "platform/CursorSprites.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace cantorel {

/// The frames of an animated cursor and the order and times in which they are shown.
struct AnimatedCursor {
    struct Step {
        int frame = 0;
        uint32_t jiffies = 0; // sixtieths of a second
    };
    QList<QImage> frames;
    std::vector<Step> steps;

    /// The size of a window that shows it: that of its first frame.
    QSize size() const { return frames.isEmpty() ? QSize() : frames.first().size(); }
};

/// Reads a RIFF "ACON" animated cursor whose frames are icons or cursors ("icon" chunks); nothing
/// when the bytes are not a complete, well-formed one of sensible size.
std::optional<AnimatedCursor> readAnimatedCursor(const QByteArray& bytes);

/// Animated cursors read from files, shown by small label windows that run their frames.
class QtCursorSprites final : public CursorSprites {
public:
    /// tempFolder is where the program keeps its temporary files; "" when it has none.
    explicit QtCursorSprites(QString tempFolder);

    QString tempFolder() override;
    uintptr_t loadCursorFromFile(const QString& path) override;
    uintptr_t createCursorWindow(QWidget& parent, int x, int y) override;
    void setCursorImage(uintptr_t window, uintptr_t cursor) override;
    bool destroyCursor(uintptr_t cursor) override;
    bool isWindow(uintptr_t window) const override;
    bool destroyWindow(uintptr_t window) override;

    /// The widget of a live window, or null.
    QWidget* widget(uintptr_t window) const;
    /// The cursor of a live handle, or null.
    const AnimatedCursor* cursor(uintptr_t cursor) const;

private:
    QString tempFolder_;
    // One counter for both kinds, so that a cursor handle is never taken for a window.
    uintptr_t nextHandle_ = 1;
    // Windows share their cursor, so a copy keeps running after its handle is destroyed.
    std::map<uintptr_t, std::shared_ptr<const AnimatedCursor>> cursors_;
    // The parent deletes a window with itself; QPointer notices.
    std::map<uintptr_t, QPointer<QLabel>> windows_;
};

} // namespace cantorel
