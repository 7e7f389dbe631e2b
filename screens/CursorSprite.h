#pragma once

#include "app/PlayerState.h"
#include "platform/CursorSprites.h"

#include <QString>

#include <string>

class QWidget;

namespace cantorel {

/// The animated piano cursor the program carries, in the program folder.
inline const QString kCursorResource = QStringLiteral("pictures/Piano.ani");
/// The name of its copy in the temporary folder.
inline const QString kCursorFileName = QStringLiteral("Piano.ani");

/// Reads the cursor into state.cursorData, notes the temporary folder in state.tempDir and
/// writes the cursor there, replacing any earlier file whole. Returns the file's path, or ""
/// when it could not be written.
std::string writeCursorFile(PlayerState& state, CursorSprites& sprites, const QString& programFolder);

/// Loads the cursor from path and shows it in a new child window of parent at (x, y), keeping
/// both handles in state (the previous ones stay with their copies). False when nothing is shown.
bool showCursorSprite(PlayerState& state, CursorSprites& sprites, const std::string& path, QWidget& parent,
                      int x, int y);

/// Destroys the last cursor loaded; kTrue when it did.
Flag freeCursor(PlayerState& state, CursorSprites& sprites);
/// Destroys the last cursor window made; kTrue when it did.
Flag freeCursorWindow(PlayerState& state, CursorSprites& sprites);

} // namespace cantorel
