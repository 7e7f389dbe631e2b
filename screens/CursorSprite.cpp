/*
 * Puts the program's animated cursor on screen. The resource is read into PlayerState, written
 * whole to a temporary folder, loaded from there and set on a new child window. The handles live
 * in PlayerState. The two free functions release the last cursor and the last window, clearing
 * each handle only when its destroy succeeds.
 */
#include "screens/CursorSprite.h"

#include <QFile>
#include <QSaveFile>

namespace cantorel {

namespace {

std::vector<uint8_t> readResource(const QString& path)
{
    QFile file(path);
    // A resource that cannot be opened gives an empty vector, and that empty content is what gets
    // written.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

/// Writes bytes as the whole of the file at path, replacing what was there only once all is written.
bool replaceFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto size = qint64(bytes.size());
    // A short write skips commit, so the target file is left as it was; commit puts the new
    // content in place.
    return file.write(reinterpret_cast<const char*>(bytes.data()), size) == size && file.commit();
}

} // namespace

std::string writeCursorFile(PlayerState& state, CursorSprites& sprites, const QString& programFolder)
{
    state.cursorData = readResource(programFolder + QLatin1Char('/') + kCursorResource);
    const QString folder = sprites.tempFolder();
    state.tempDir = folder.toStdString();
    // Without a folder of our own, or when it cannot be written, this tick shows no copy.
    if (folder.isEmpty())
        return {};
    const QString path = folder + kCursorFileName;
    if (!replaceFile(path, state.cursorData))
        return {};
    return path.toStdString();
}

bool showCursorSprite(PlayerState& state, CursorSprites& sprites, const std::string& path, QWidget& parent, int x,
                      int y)
{
    state.cursorHandle = sprites.loadCursorFromFile(QString::fromStdString(path));
    if (state.cursorHandle == 0)
        return false;
    state.cursorWindow = sprites.createCursorWindow(parent, x, y);
    if (state.cursorWindow != 0) {
        sprites.setCursorImage(state.cursorWindow, state.cursorHandle);
        return true;
    }
    // Without a window, the loaded cursor is destroyed again.
    sprites.destroyCursor(state.cursorHandle);
    return false;
}

Flag freeCursor(PlayerState& state, CursorSprites& sprites)
{
    // A failed destroy keeps the handle, so a later call can try again.
    if (state.cursorHandle != 0 && sprites.destroyCursor(state.cursorHandle)) {
        state.cursorHandle = 0;
        return kTrue;
    }
    return kFalse;
}

Flag freeCursorWindow(PlayerState& state, CursorSprites& sprites)
{
    if (sprites.isWindow(state.cursorWindow) && sprites.destroyWindow(state.cursorWindow)) {
        state.cursorWindow = 0;
        return kTrue;
    }
    return kFalse;
}

} // namespace cantorel
