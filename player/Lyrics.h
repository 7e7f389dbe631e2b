#pragma once

#include "player/PlayerViews.h"

#include <QString>

#include <cstdint>
#include <string>

// The lyrics box: the song's title on its first line (line 0 of the box), then the song's lyric
// lines, Words line i on line i + 1 of the box. The line about to be sung is selected together
// with the line end after it.

namespace cantorel {

inline const QString kIdleText = QStringLiteral("CANTOREL");

/// The title, then each lyric line 0 to Lines, every line ending with CR LF.
QString buildLyricsText(const std::string& songPath);
/// Shows the song's words and selects the title line.
void showSongLyrics(LyricsBox& box, const std::string& songPath);
/// Shows "CANTOREL", selected whole.
void showIdleText(LyricsBox& box);
/// Selects lyric line `line` at its own place in the box; a line that is not in the box leaves
/// the selection where it is.
void selectLyricLine(LyricsBox& box, int16_t line);
/// At step n: when step n + 1 has a lyric entry, scrolls two lines and selects that entry's line.
void cueLyric(LyricsBox& box, const std::string& songPath, int16_t step);

} // namespace cantorel
