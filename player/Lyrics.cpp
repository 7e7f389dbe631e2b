#include "player/Lyrics.h"

#include "files/SongFile.h"
#include "files/TextEncoding.h"

namespace cantorel {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

QString buildLyricsText(const std::string& songPath)
{
    const int16_t lines = song::readLines(songPath);
    QString text = decodeFileText(song::readTitle(songPath)) + kLineEnd;
    for (int line = 0; line <= lines; ++line)
        text += decodeFileText(song::readLyricLine(songPath, static_cast<int16_t>(line))) + kLineEnd;
    return text;
}

void showSongLyrics(LyricsBox& box, const std::string& songPath)
{
    box.setText(buildLyricsText(songPath));
    box.setSelection(0, static_cast<int>(decodeFileText(song::readTitle(songPath)).size()) + 1);
}

void showIdleText(LyricsBox& box)
{
    box.setText(kIdleText);
    box.setSelection(0, static_cast<int>(kIdleText.size()) + 1);
}

void selectLyricLine(LyricsBox& box, int16_t line)
{
    // The title is line 0 of the box, so lyric line i stands on box line i + 1. A repeated
    // chorus is selected where it is sung, not at its first occurrence.
    if (line < 0)
        return;
    const QString text = box.text();
    qsizetype start = 0;
    for (int boxLine = 0; boxLine <= line; ++boxLine) {
        const qsizetype end = text.indexOf(kLineEnd, start);
        if (end < 0)
            return;
        start = end + kLineEnd.size();
    }
    const qsizetype end = text.indexOf(kLineEnd, start);
    if (end < 0)
        return;
    box.setSelection(static_cast<int>(start), static_cast<int>(end - start) + 1);
}

void cueLyric(LyricsBox& box, const std::string& songPath, int16_t step)
{
    const auto next = static_cast<int16_t>(step + 1);
    if (!song::hasLyricAt(songPath, next))
        return;
    box.scrollLines(2);
    selectLyricLine(box, song::readLyricIndex(songPath, next));
}

} // namespace cantorel
